// The one way the screen becomes a picture: the window, the page, the
// recordings and every saved picture go through here, so what a picture
// holds is decided once. The program's screen (the plane in its mode and
// palette) may carry the number entry's cursor over it; a presentation
// turns it into pixels, scales it sharp and says which part changed.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/palette.h"
#include "platform/host/scaler.h"
#include "platform/platform.h"

namespace qm::host {

// What is on the screen: the program's plane in its mode and colours, and
// the entry cursor when it is lit.
struct Screen {
  Plane plane{};
  int mode = 0;
  PaletteKind palette = PaletteKind::Classic;
  std::optional<EntryCursor> cursor;  // shown over the plane, never in it

  // The plane with the cursor drawn over it.
  Plane View() const;
  // The screen as a saved picture holds it: a picture, a recording or the
  // page's copy of the screen shows the lesson's own screen, without the
  // blinking entry cursor, so the same moment always makes the same picture.
  Screen Saved() const {
    Screen s = *this;
    s.cursor.reset();
    return s;
  }
};

// How the pixels' four bytes are laid out: 0xFFRRGGBB words (the window,
// the recorder, the encoders) or R, G, B, A bytes in memory (the page's
// canvas).
enum class PixelOrder { Argb, RgbaBytes };

// The pixels of one drawable that shows the screen at w x h: it remembers
// what the drawable holds, so each new screen redraws only what changed.
class Presentation {
 public:
  explicit Presentation(PixelOrder order = PixelOrder::Argb);

  // The picture is w x h pixels (at least 1 x 1); a new size redraws it all.
  void Resize(int w, int h);
  int Width() const { return scaler_.Width(); }
  int Height() const { return scaler_.Height(); }
  // The drawable lost its picture: the next update draws it all.
  void RedrawAll() { whole_ = true; }

  struct Drawn {
    Rect area;   // of the w x h picture, drawn at `dst`
    bool whole;  // the whole picture was drawn (the bars around it may need it too)
  };
  // Brings the w x h picture at `dst` (`pitch_px` apart from line to line)
  // up to `screen` and says what was drawn; nothing when it shows that
  // already. Only the plane lines that changed are turned into colours
  // again, and only what they reach is scaled.
  std::optional<Drawn> Update(const Screen& screen, std::uint32_t* dst, int pitch_px);

 private:
  PixelOrder order_;
  SharpScaler scaler_;
  std::vector<std::uint32_t> pixels_;  // the view in colour, 640 x 200
  Plane converted_{};                  // what pixels_ show
  int converted_mode_ = -1;
  PaletteKind converted_palette_ = PaletteKind::Classic;
  Plane shown_{};  // what the drawable shows
  int shown_mode_ = -1;
  PaletteKind shown_palette_ = PaletteKind::Classic;
  bool whole_ = true;
};

// The whole screen as one picture of w x h pixels (0xFFRRGGBB).
std::vector<std::uint32_t> ScreenPicture(const Screen& screen, int w, int h);

}  // namespace qm::host
