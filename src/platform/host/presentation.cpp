/*
 * Turns a Screen into scaled pixels, redoing as little as it can. Update keeps two records:
 * converted_ is what the colour buffer holds, shown_ what the drawable holds. They are separate
 * because a resize or RedrawAll makes the drawable stale but leaves the buffer good, so only the
 * scaling is repeated.
 */
#include "platform/host/presentation.h"

#include "platform/host/entry_cursor.h"

namespace qm::host {
namespace {

// The scaler mixes the outer two channels alike, so the colours can be
// swapped before it.
void ToRgbaBytes(std::uint32_t* first, std::uint32_t* last) {
  // Swaps red and blue and keeps green and alpha: 0xFF112233 becomes 0xFF332211, which a
  // little-endian machine stores as bytes 11 22 33 FF.
  for (std::uint32_t* p = first; p != last; ++p) {
    *p = (*p & 0xFF00FF00u) | ((*p & 0xFFu) << 16) | ((*p >> 16) & 0xFFu);
  }
}

}  // namespace

Plane Screen::View() const {
  Plane view = plane;
  if (cursor) DrawEntryCursor(view, mode, *cursor);
  return view;
}

Presentation::Presentation(PixelOrder order)
    : order_(order), pixels_(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight) {}

void Presentation::Resize(int w, int h) {
  if (w == Width() && h == Height()) return;
  scaler_.Resize(w, h);
  whole_ = true;
}

std::optional<Presentation::Drawn> Presentation::Update(const Screen& screen, std::uint32_t* dst,
                                                        int pitch_px) {
  // The cursor is part of the compared view, so its blinking counts as a change.
  const Plane view = screen.View();
  // The same plane bytes mean other colours in another mode or palette, so comparing planes alone
  // would miss the change.
  const bool whole = whole_ || screen.mode != shown_mode_ || screen.palette != shown_palette_;
  const Rect picture{0, 0, Width(), Height()};
  Rect area = picture;
  if (!whole) {
    const std::optional<Rect> changed = ChangedArea(view, shown_);
    if (!changed) return std::nullopt;  // the drawable shows this picture already
    area = scaler_.Reach(changed->x, changed->y, changed->x + changed->w - 1,
                         changed->y + changed->h - 1);
    if (area.w <= 0 || area.h <= 0) return std::nullopt;
  }
  std::optional<Rect> lines;
  if (screen.mode != converted_mode_ || screen.palette != converted_palette_) {
    lines = Rect{0, 0, kPlaneWidthBits, kPlaneHeight};
  } else {
    lines = ChangedArea(view, converted_);
  }
  if (lines) {
    PlaneLinesToPixels(view, screen.mode, lines->y, lines->y + lines->h, pixels_.data(),
                       kPlaneWidthBits, screen.palette);
    if (order_ == PixelOrder::RgbaBytes) {
      // Only lines just converted are swapped; a second swap would undo the first.
      ToRgbaBytes(pixels_.data() + static_cast<long>(lines->y) * kPlaneWidthBits,
                  pixels_.data() + static_cast<long>(lines->y + lines->h) * kPlaneWidthBits);
    }
    converted_ = view;
    converted_mode_ = screen.mode;
    converted_palette_ = screen.palette;
  }
  scaler_.Draw(pixels_.data(), dst, pitch_px, area);
  shown_ = view;
  shown_mode_ = screen.mode;
  shown_palette_ = screen.palette;
  whole_ = false;
  return Drawn{area, whole};
}

std::vector<std::uint32_t> ScreenPicture(const Screen& screen, int w, int h) {
  Presentation presentation;
  presentation.Resize(w, h);
  std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h);
  presentation.Update(screen, picture.data(), w);
  return picture;
}

}  // namespace qm::host
