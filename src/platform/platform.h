// The platform side of the program: screen, keyboard, clock and tone
// generator. "Platform" is all of src/platform/ (this interface and the
// backends); "host" is only its shared folder, src/platform/host/.
//
// The Console is the only caller. Everything here is single-threaded from the
// Console's point of view; a backend may run audio beside it. A backend calls
// back into the Console in one place only: the headless driver's {shot} and
// {text} items read the screen and the text grid, which only the Console
// holds, from inside Poll (headless/headless_run.h). Nothing outside
// src/platform/ may block, sleep or start threads: every wait of the program
// goes through Poll(), which a backend can turn into a sleep (window) or a
// step of virtual time (headless).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <ratio>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// One bit plane of 200 lines of 640 bits, 80 bytes a line, most significant
// bit leftmost. Mode 1 reads aligned bit pairs as one colour 0..3.
inline constexpr int kPlaneWidthBits = 640;
inline constexpr int kPlaneHeight = 200;
inline constexpr int kPlaneBytesPerLine = kPlaneWidthBits / 8;
using Plane = std::array<std::uint8_t, kPlaneBytesPerLine * kPlaneHeight>;

// The colour index of pixel (x, y) of the plane in a mode's own coordinates:
// mode 1 is 320 pixels of two bits (0..3), mode 2 640 pixels of one bit.
// Pixels off the plane, and every pixel of mode 0 (text mode), are 0.
constexpr int PlaneColourAt(const Plane& plane, int mode, int x, int y) {
  if (y < 0 || y >= kPlaneHeight || x < 0) return 0;
  const std::uint8_t* line = plane.data() + y * kPlaneBytesPerLine;
  if (mode == 1) return x < kPlaneWidthBits / 2 ? (line[x >> 2] >> (6 - 2 * (x & 3))) & 3 : 0;
  if (mode == 2) return x < kPlaneWidthBits ? (line[x >> 3] >> (7 - (x & 7))) & 1 : 0;
  return 0;
}

// The clock runs in steps of this many seconds (about 18.2 a second) and
// wraps at midnight.
using ClockStep = std::ratio<65536, 1193180>;
// Whole steps in a day; the day's last sliver of a step stays on the last.
inline constexpr std::uint32_t kTicksPerDay =
    static_cast<std::uint32_t>(86400LL * ClockStep::den / ClockStep::num);
static_assert(kTicksPerDay == 1573040);

// A note handed to the tone generator; freq_hz == 0 is silence.
struct Tone {
  double freq_hz = 0;
  double duration_s = 0;
};

// Thrown by a backend from Poll() to end the program at once, from whatever
// it was doing: the user closed the window, or the headless key script is
// used up. The one run path turns it into a normal end (status 0, or 3 when
// it comes while a fatal report waits for its key).
struct StopRequested {};

// The text grid the Console prints in and the entry cursor marks: rows
// kTextRowPitch plane lines apart, each glyph on lines kGlyphTop ..
// kGlyphTop + kGlyphLines - 1 of its row (a clear line above and below),
// cells 8 pixels wide, 40 columns in mode 1 and 80 otherwise; kTextRows
// rows lie wholly on the screen.
inline constexpr int kTextRowPitch = 18;
inline constexpr int kGlyphTop = 1;
inline constexpr int kGlyphLines = 16;
inline constexpr int kTextRows = 11;
inline constexpr int kMaxTextColumns = 80;
constexpr int TextColumns(int mode) { return mode == 1 ? 40 : kMaxTextColumns; }

// The fault marks of the program's own procedures, outside the lessons.
inline constexpr char kMenuMark[] = "MainProgram";
inline constexpr char kTitleMark[] = "TitleSequence";

// Where the number entry edits: a text cell (row 1..11, column 1..40 or
// 1..80 in the mode's columns) and whether typing there inserts or
// overwrites.
struct EntryCursor {
  int row = 1;
  int col = 1;
  bool insert = false;
  friend bool operator==(const EntryCursor&, const EntryCursor&) = default;
};

// What a lesson computed, handed on beside the picture: it is never drawn,
// and nothing the program shows or waits for depends on it. Names are the
// lesson's symbols with their units ("L/cm", "T/s"); values are the lesson's
// own 32-bit numbers, NaN for a cell left empty.
struct Publication {
  enum class Kind {
    Run,     // a demonstration run of lesson `lesson` begins
    Entry,   // a value entered for this run: names[0] and values[0]
    Result,  // a result of this run: names[0] and values[0]
    Series,  // this run's series begins: `names` its columns, time first
    Step,    // one row of the series: `values` from column `column` on, in
             // row `row`, or (row < 0) in a new row after the last
  };
  Kind kind = Kind::Run;
  char lesson = 0;
  std::span<const std::string_view> names;
  std::span<const float> values;
  int row = -1;
  int column = 0;
};

// What the program reads right after a Poll: the keyboard (PollKey), the
// clock (ReadTimer) or whether notes still sound (waiting for a tune).
enum class Reading { Keys, Clock, Tones };

class Platform {
 public:
  virtual ~Platform() = default;

  // Called by the Console at every PollKey and ReadTimer, before it reads
  // keys or the clock. Appends keys that arrived since the last call to
  // `keys`, oldest first, as key strings (one character code, or a zero byte
  // and a scan code). `idle` is true when nothing happened since the previous
  // call: no drawing, no key delivered, the same clock step. An idle call may
  // sleep until the next clock step, the next input event or a due screen
  // presentation, whichever comes first; a busy call must return promptly.
  // `reading` says what the program looks at next, so a backend can tell a
  // loop that polls again from the first look after something happened.
  // May throw StopRequested.
  virtual void Poll(bool idle, Reading reading, std::deque<std::string>& keys) = 0;

  // Clock steps since midnight, 0 .. kTicksPerDay-1. Cheap; never blocks.
  virtual std::uint32_t ClockTicks() = 0;

  // The plane or the mode changed. Mode 0 is text mode (a blank screen),
  // 1 is 320x200 in four colours, 2 is 640x200 in two. The backend copies
  // what it needs; it should show the new picture within one display refresh
  // and at most once per refresh. Called at most once per Poll.
  virtual void ShowPlane(const Plane& plane, int mode) = 0;

  // Appends notes to the background tone queue and returns at once; they
  // play one after another beside the program.
  virtual void QueueTones(std::span<const Tone> tones) = 0;

  // True while queued notes are still sounding.
  virtual bool TonesPlaying() = 0;

  // Sounds the short bell once, beside the program (does not wait).
  virtual void Bell() = 0;

  // The number entry's edit position moved, or (nullopt) no entry is being
  // edited any more. A backend may show a cursor there over the picture;
  // the plane never holds it. Called only on a change; cheap.
  virtual void ShowEntryCursor(const std::optional<EntryCursor>& cursor) { (void)cursor; }

  // The number entry took `text` as a number (the lesson's own test of it
  // comes after). A backend may keep it, to say how the lesson was run.
  // Cheap.
  virtual void NumberEntered(std::string_view text) { (void)text; }

  // The procedure now running, as named in a fault report ("MainProgram",
  // "TitleSequence", a lesson's procedure): a backend may name the pictures
  // it saves after it. Cheap.
  virtual void SetScene(std::string_view mark) { (void)mark; }

  // A lesson published what it computed (see Publication). Never draws,
  // never waits; cheap enough to call at every step of an animation.
  virtual void Publish(const Publication& item) { (void)item; }
};

}  // namespace qm
