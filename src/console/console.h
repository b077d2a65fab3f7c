// The Console: the program's only path to screen, keyboard, clock and sound.
//
// One raster of 200 lines of 640 bits shown in mode 1 (320x200, four colours,
// 40 text columns) or mode 2 (640x200, two colours, 80 text columns); a text
// grid of 8x18 cells printing GB2312 and ASCII; lines, boxes, circles, fill;
// image capture and XOR put; key polling, number entry, clock, beep and tunes.
// It knows nothing of lessons and reaches the host only through Platform.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/image.h"
#include "console/text_catalogue.h"
#include "console/tune.h"
#include "platform/keys.h"  // the key strings PollKey returns
#include "platform/platform.h"

namespace qm {

// A call outside the Console's limits. The message is one of
// "Illegal function call", "Overflow", "Subscript out of range".
class ConsoleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class LineKind { Line = 0, Box = 1, FilledBox = 2 };
enum class ClearKind { WholeScreen = 0, TextWindow = 1 };

struct Point {
  int x = 0;
  int y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// Where a print leaves the cursor: PrintText("...", kNewLine) ends the line.
enum class AfterPrint { kStay, kNewLine };
inline constexpr AfterPrint kNewLine = AfterPrint::kNewLine;

// Rounds a real coordinate to the nearest integer, halves to even, saturating
// at the 16-bit range (coordinates beyond it are never meaningful).
int RoundCoord(double v);

class Console {
 public:
  explicit Console(Platform& platform);

  // --- display and text -------------------------------------------------
  void SetMode(int mode);
  int Mode() const { return mode_; }
  void ClearScreen(ClearKind kind);
  void SetTextWindow(int top, int bottom);
  // Either value may be omitted; an omitted one keeps the current one.
  void Locate(std::optional<int> row, std::optional<int> col = std::nullopt);
  // s is GB2312 bytes (use the _gb literal for Chinese text in the source).
  // The cursor stays behind the text, or with kNewLine moves to the start of
  // the next line (scrolling the text window at its bottom).
  // With a catalogue set, a text holding Chinese that the catalogue knows is
  // printed in its translation instead.
  void PrintText(std::string_view s, AfterPrint after = AfterPrint::kStay);
  void PrintNumber(float x, AfterPrint after = AfterPrint::kStay);
  int CursorColumn() const;
  int CursorRow() const { return row_; }
  int Columns() const { return TextColumns(mode_); }

  // The language of the texts: none (the program's own Chinese) or a
  // catalogue of translations, which must outlive the Console.
  void SetCatalogue(const TextCatalogue* catalogue) { catalogue_ = catalogue; }
  const TextCatalogue* Catalogue() const { return catalogue_; }
  // `gb` in the catalogue's language (itself without one, or when unknown).
  std::string_view Translate(std::string_view gb) const;

  // --- drawing (clipped silently) ----------------------------------------
  void DrawLine(double x1, double y1, double x2, double y2, int colour = -1,
                LineKind kind = LineKind::Line);
  // The first point omitted: the line starts at LastPoint.
  void DrawLineTo(double x2, double y2, int colour = -1, LineKind kind = LineKind::Line);
  void DrawCircle(double x, double y, double r, int colour = -1,
                  std::optional<double> aspect = std::nullopt);
  void SetPixel(double x, double y);
  // border -1 means the paint colour.
  void PaintRegion(double x, double y, int paint = -1, int border = -1);
  Point LastPoint() const { return last_point_; }
  // The colour of a pixel in the current mode's coordinates (0 off screen).
  int PixelAt(int x, int y) const;

  // --- images --------------------------------------------------------------
  void CaptureImage(double x1, double y1, double x2, double y2, ImageArray& image);
  void PutImageXor(double x, double y, const ImageArray& image);

  // --- keyboard, entry, clock, sound ---------------------------------------
  // The oldest buffered key, or "" at once. Extended keys are "\0" + scan code.
  std::string PollKey();
  float InputNumber();
  float ReadTimer();
  void Beep();
  void PlayTune(std::string_view music);

  // --- faults ---------------------------------------------------------------
  // Names the procedure now running, for the report of a fatal error.
  void SetFaultMark(std::string mark) {
    fault_mark_ = std::move(mark);
    platform_.SetScene(fault_mark_);
  }
  const std::string& FaultMark() const { return fault_mark_; }

  // --- what comes out besides pixels ----------------------------------------
  // Hands a lesson's computed values to the host; nothing on the screen or
  // in the timing changes.
  void Publish(const Publication& item) { platform_.Publish(item); }
  // Shows a fatal error as the program's last screen: the message, the mark,
  // "Hit any key to return to system", and waits for one key.
  void ShowFatalReport(std::string_view message);

  // --- inspection (tests, the headless driver) ---------------------------
  const Plane& Raster() const { return plane_; }
  // The text shadow as UTF-8 lines, trailing blanks removed.
  std::vector<std::string> TextLines() const;

 private:
  void RequireMode() const;
  int Foreground() const { return mode_ == 1 ? 3 : 1; }
  int MapColour(int colour) const;
  int Width() const { return mode_ == 1 ? 320 : 640; }
  void Plot(int x, int y, int colour);
  void Touch() {
    dirty_ = true;
    changed_ = true;
  }
  void LineEnd();
  void WrapLine();
  void ClearShadow();
  void SetCell(int row, int col, unsigned char b, std::uint8_t kind);
  void WriteByte(unsigned char b);
  void DrawCell(int row, int col, const std::uint8_t* glyph_rows, int glyph_width,
                int glyph_x_offset);
  void ClearRows(int top_row, int bottom_row);
  void ClearShadowRows(int top_row, int bottom_row);
  void PollPlatform(Reading reading);
  void DrawLineClipped(int x1, int y1, int x2, int y2, int colour);
  void FillBox(int x1, int y1, int x2, int y2, int colour);
  void ScrollWindow();
  void PlaceEntry(int& row0, int col0, std::size_t len);
  void DrawEntry(int row0, int col0, const std::string& text, std::size_t old_len);
  std::string EditEntry();
  void ReportEntryCursor(int row0, int col0, std::size_t pos, bool insert, bool wrap_first);
  void WaitForTones();
  [[noreturn]] void Fail(const char* message) const;

  Platform& platform_;
  Plane plane_{};
  int mode_ = 0;
  int win_top_ = 1;
  int win_bottom_ = kTextRows;
  int row_ = 1;
  int col_ = 1;
  bool pending_ = false;  // past the last column: next output breaks the line
  int lead_byte_ = -1;    // first byte of a GB2312 pair awaiting its second
  int lead_row_ = 0;
  int lead_col_ = 0;
  Point last_point_{};
  // The text shadow: the byte last printed in each cell and what it is
  // (a single-byte character, the first or second half of a Chinese one, or
  // a half standing alone). It records what was printed, never drawn.
  enum : std::uint8_t { kSingle, kLead, kTrail, kHalf };
  std::array<std::array<char, kMaxTextColumns>, kTextRows> shadow_{};
  std::array<std::array<std::uint8_t, kMaxTextColumns>, kTextRows> kinds_{};
  std::deque<std::string> keys_;
  bool dirty_ = true;    // plane changed since the backend last saw it
  bool changed_ = true;  // anything happened since the last poll
  std::uint32_t last_tick_ = 0xFFFFFFFF;
  TuneState music_;
  std::string fault_mark_ = "MainProgram";
  std::optional<EntryCursor> entry_cursor_;  // as last told to the platform
  const TextCatalogue* catalogue_ = nullptr;
};

}  // namespace qm
