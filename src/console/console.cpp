/*
 * Keeps a text and graphics screen as one packed bitmap, beside a record of the characters
 * printed, from which the text can be read back. Text goes from PrintText through WriteByte to
 * DrawCell for the pixels and SetCell for the record. A full row only marks the cursor pending,
 * and the break comes with the next text. Text and drawing need mode 1 or 2, which SetMode sets.
 * Changes reach the platform when PollPlatform runs, so reading a key or the clock, or waiting for
 * tones, is also what shows them.
 */
#include "console/console.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/entry_editor.h"
#include "console/glyphs.h"
#include "console/number_entry.h"
#include "console/number_format.h"

namespace qm {

namespace {

constexpr const char* kIllegal = "Illegal function call";
constexpr const char* kOverflow = "Overflow";
constexpr const char* kSubscript = "Subscript out of range";

// Glyphs sit on lines 1..16 of their 18-line row (kGlyphTop, platform.h):
// the 17-line highlight bar covers them and a clear line stays above and
// below.

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  // Integer division cuts toward zero, so a quotient with a remainder and unlike signs goes one
  // down: -7 / 2 is -3, and this returns -4. b must not be 0.
  std::int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

// Both bytes of a GB2312 pair lie in this range, so the value cannot tell a first byte from a
// second; lead_byte_ does that.
bool IsGbByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

}  // namespace

// NaN becomes 0 and larger values are clamped to 16 bits, which keeps the cast defined and the
// later int arithmetic on coordinates from overflowing. In the default rounding mode halves go to
// the even number: 2.5 gives 2 and 3.5 gives 4.
int RoundCoord(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::nearbyint(v);
  if (r < -32768.0) return -32768;
  if (r > 32767.0) return 32767;
  return static_cast<int>(r);
}

Console::Console(Platform& platform) : platform_(platform) { ClearShadow(); }

void Console::Fail(const char* message) const { throw ConsoleError(message); }

void Console::RequireMode() const {
  if (mode_ != 1 && mode_ != 2) Fail(kIllegal);
}

int Console::MapColour(int colour) const {
  // A negative colour asks for the foreground. Otherwise mode 2 knows only 0 and 1, and mode 1
  // cuts at 3, so colour 7 becomes 1 or 3.
  if (colour < 0) return Foreground();
  if (mode_ == 2) return colour ? 1 : 0;
  return colour > 3 ? 3 : colour;
}

// --- pixels -------------------------------------------------------------------

void Console::Plot(int x, int y, int colour) {
  // Points off the screen are dropped without an error, which callers rely on. The row must be
  // tested before the address of its line is formed.
  if (y < 0 || y >= kPlaneHeight) return;
  std::uint8_t* line = &plane_[static_cast<std::size_t>(y) * kPlaneBytesPerLine];
  if (mode_ == 2) {
    if (x < 0 || x >= 640) return;
    // Eight pixels a byte, leftmost in the high bit: x = 10 is bit 0x20 of byte 1.
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x & 7));
    if (colour)
      line[x >> 3] |= bit;
    else
      line[x >> 3] &= static_cast<std::uint8_t>(~bit);
  } else {
    if (x < 0 || x >= 320) return;
    // Four pixels a byte, leftmost in the high bits: x = 5 has shift 4 in byte 1, so 0x30 is
    // cleared before the colour goes in.
    const int shift = 6 - 2 * (x & 3);
    std::uint8_t& b = line[x >> 2];
    b = static_cast<std::uint8_t>((b & ~(3 << shift)) | ((colour & 3) << shift));
  }
}

int Console::PixelAt(int x, int y) const { return PlaneColourAt(plane_, mode_, x, y); }

// --- modes, window, cursor ----------------------------------------------------

void Console::SetMode(int mode) {
  if (mode != 1 && mode != 2) Fail(kIllegal);
  // Set before Width() is asked below, so that the last point becomes the middle of the new mode's
  // screen.
  mode_ = mode;
  plane_.fill(0);
  ClearShadow();
  win_top_ = 1;
  win_bottom_ = kTextRows;
  row_ = 1;
  col_ = 1;
  pending_ = false;
  lead_byte_ = -1;
  last_point_ = {Width() / 2, 100};
  Touch();
}

void Console::ClearRows(int top_row, int bottom_row) {
  const int y0 = kTextRowPitch * (top_row - 1);
  const int y1 = std::min(kTextRowPitch * bottom_row, kPlaneHeight);
  if (y1 > y0)
    std::fill(plane_.begin() + y0 * kPlaneBytesPerLine, plane_.begin() + y1 * kPlaneBytesPerLine,
              0);
  ClearShadowRows(top_row, bottom_row);
  Touch();
}

void Console::ClearShadowRows(int top_row, int bottom_row) {
  for (int r = top_row; r <= bottom_row && r <= kTextRows; ++r) {
    shadow_[r - 1].fill(' ');
    kinds_[r - 1].fill(kSingle);
  }
}

void Console::ClearScreen(ClearKind kind) {
  RequireMode();
  if (kind == ClearKind::WholeScreen) {
    plane_.fill(0);
    ClearShadow();
    // Only clearing the whole screen moves the last drawn point back to the middle; clearing the
    // text window leaves it where it was.
    last_point_ = {Width() / 2, 100};
    Touch();
  } else if (kind == ClearKind::TextWindow) {
    ClearRows(win_top_, win_bottom_);
  } else {
    Fail(kIllegal);
  }
  row_ = win_top_;
  col_ = 1;
  pending_ = false;
  lead_byte_ = -1;
}

// Leaves the screen's contents alone and changes only where text scrolls. The cursor goes to the
// window's first cell, and a Chinese character still waiting for its second byte is forgotten.
void Console::SetTextWindow(int top, int bottom) {
  if (top < 1 || bottom < top || bottom > kTextRows) Fail(kIllegal);
  win_top_ = top;
  win_bottom_ = bottom;
  row_ = top;
  col_ = 1;
  pending_ = false;
  lead_byte_ = -1;
}

void Console::Locate(std::optional<int> row, std::optional<int> col) {
  RequireMode();
  const int r = row.value_or(row_);
  // A part left out keeps its present value, and a pending cursor counts as standing in the last
  // column. Since pending_ is cleared below, the next byte then overwrites that column instead of
  // breaking the line.
  const int c = col.value_or(pending_ ? Columns() : col_);
  if (r < win_top_ || r > win_bottom_ || c < 1 || c > Columns()) Fail(kIllegal);
  row_ = r;
  col_ = c;
  pending_ = false;
  lead_byte_ = -1;
}

// A pending cursor is reported as column 1, where the next character will land.
int Console::CursorColumn() const { return pending_ ? 1 : col_; }

// --- text -----------------------------------------------------------------------

void Console::ScrollWindow() {
  const int y_top = kTextRowPitch * (win_top_ - 1);
  const int y_end = std::min(kTextRowPitch * win_bottom_, kPlaneHeight);
  const int y_src = y_top + kTextRowPitch;
  // In a window of one row y_end is not beyond y_src, and there is nothing to move. Otherwise the
  // ranges overlap, which std::copy allows here because the destination starts before the source.
  if (y_end > y_src) {
    std::copy(plane_.begin() + y_src * kPlaneBytesPerLine,
              plane_.begin() + y_end * kPlaneBytesPerLine,
              plane_.begin() + y_top * kPlaneBytesPerLine);
  }
  // The record must scroll with the pixels. r counts from 1, so index r - 1 is the row itself and
  // index r the one below it.
  for (int r = win_top_; r < win_bottom_; ++r) {
    shadow_[r - 1] = shadow_[r];
    kinds_[r - 1] = kinds_[r];
  }
  ClearRows(win_bottom_, win_bottom_);
}

// Ends the line for good: a waiting first byte is dropped along with the pending break, which is
// why WrapLine saves it around this call.
void Console::LineEnd() {
  if (row_ < win_bottom_) {
    ++row_;
  } else {
    ScrollWindow();
    row_ = win_bottom_;
  }
  col_ = 1;
  pending_ = false;
  lead_byte_ = -1;
}

// The line break text makes by itself (a full row, an item that does not
// fit) keeps a GB2312 first byte waiting for its second: the pair is still
// one character, drawn in halves across the break.
void Console::WrapLine() {
  // Both values are taken first, because LineEnd clears lead_byte_ and may change row_.
  const int lead = lead_byte_;
  const bool scrolls = row_ >= win_bottom_;
  LineEnd();
  if (lead < 0) return;
  lead_byte_ = lead;
  if (scrolls) {
    // The scroll carried the waiting half up by one row, and lead_row_ must follow it for the pair
    // to be drawn in the right place.
    --lead_row_;
    if (lead_row_ < win_top_) lead_row_ = 0;  // scrolled out of the window: not drawn
  }
}

// glyph_x_offset picks the half of a 16-wide glyph, 0 for the left and 8 for the right. A null
// glyph just clears the cell.
void Console::DrawCell(int row, int col, const std::uint8_t* glyph_rows, int glyph_width,
                       int glyph_x_offset) {
  // The cell is cleared to the background, then the glyph's 8 columns that
  // fall in it are drawn in the foreground.
  const int fg = Foreground();
  const int x0 = 8 * (col - 1);
  const int y0 = kTextRowPitch * (row - 1);
  // Clears the full height of the row, so that graphics above and below the 16 glyph lines go too.
  for (int dy = 0; dy < kTextRowPitch; ++dy)
    for (int dx = 0; dx < 8; ++dx) Plot(x0 + dx, y0 + dy, 0);
  if (glyph_rows) {
    const int bytes_per_row = glyph_width / 8;
    for (int gy = 0; gy < 16; ++gy) {
      for (int dx = 0; dx < 8; ++dx) {
        const int gx = glyph_x_offset + dx;
        const std::uint8_t b = glyph_rows[gy * bytes_per_row + gx / 8];
        if (b & (0x80 >> (gx & 7))) Plot(x0 + dx, y0 + kGlyphTop + gy, fg);
      }
    }
  }
  Touch();
}

void Console::ClearShadow() {
  for (auto& row : shadow_) row.fill(' ');
  for (auto& row : kinds_) row.fill(kSingle);
}

// Records what was printed in a cell. Overwriting one half of a Chinese
// character leaves its other half standing alone on the screen.
void Console::SetCell(int row, int col, unsigned char b, std::uint8_t kind) {
  if (row < 1 || row > kTextRows || col < 1 || col > Columns()) return;
  const int cols = Columns();
  std::uint8_t& old = kinds_[row - 1][col - 1];
  if (old == kLead || old == kTrail) {
    // The other half is normally the next cell to the right or left. A character split by a line
    // break has it on the neighbouring row: a first half in the last column belongs to column 1 of
    // the row below.
    int pr = row, pc = col + (old == kLead ? 1 : -1);
    if (pc > cols) pr = row + 1, pc = 1;
    if (pc < 1) pr = row - 1, pc = cols;
    if (pr >= 1 && pr <= kTextRows) {
      std::uint8_t& partner = kinds_[pr - 1][pc - 1];
      // Marked only while it is still the matching half; whatever else stands there now is left
      // alone.
      if (partner == (old == kLead ? kTrail : kLead)) partner = kHalf;
    }
  }
  shadow_[row - 1][col - 1] = static_cast<char>(b);
  old = kind;
}

void Console::WriteByte(unsigned char b) {
  // The break waits for a further byte, so text that exactly fills the bottom row does not scroll
  // the window by itself.
  if (pending_) WrapLine();
  // The second byte completes the code, and only now can the glyph be found; both halves are
  // drawn, the first in the cell kept for it.
  if (lead_byte_ >= 0 && IsGbByte(b)) {
    const std::uint16_t code = static_cast<std::uint16_t>((lead_byte_ << 8) | b);
    const std::uint8_t* glyph = Gb2312Glyph(code);
    DrawCell(lead_row_, lead_col_, glyph, 16, 0);
    DrawCell(row_, col_, glyph, 16, 8);
    // Row 0 means that the first half has scrolled away. DrawCell then worked above the plane,
    // where Plot drops the pixels, and kinds_ has no such row, so the second half is recorded as
    // standing alone.
    const bool lead_shown = lead_row_ >= 1;
    SetCell(row_, col_, b, lead_shown ? kTrail : kHalf);
    if (lead_shown) kinds_[lead_row_ - 1][lead_col_ - 1] = kLead;
    lead_byte_ = -1;
  } else if (IsGbByte(b)) {
    // A first byte holds its cell as a blank half. If an ordinary character follows, the blank
    // simply stays.
    DrawCell(row_, col_, nullptr, 8, 0);
    SetCell(row_, col_, b, kHalf);
    lead_byte_ = b;
    lead_row_ = row_;
    lead_col_ = col_;
  } else {
    lead_byte_ = -1;
    DrawCell(row_, col_, AsciiGlyph(b), 8, 0);
    SetCell(row_, col_, b, kSingle);
  }
  if (col_ >= Columns()) {
    // col_ stays on the last column until the break is made.
    pending_ = true;
  } else {
    ++col_;
  }
}

std::string_view Console::Translate(std::string_view gb) const {
  if (catalogue_ == nullptr) return gb;
  bool chinese = false;
  // Only text with a byte of 0x80 or above is looked up, so numbers and plain ASCII pass
  // unchanged. A text missing from the catalogue is printed as it came.
  for (const char c : gb) chinese = chinese || static_cast<unsigned char>(c) >= 0x80;
  if (!chinese) return gb;
  return catalogue_->Find(gb).value_or(gb);
}

void Console::PrintText(std::string_view s, AfterPrint after) {
  RequireMode();
  s = Translate(s);
  // An item too long for the rest of the row starts on the next one, unless it is at column 1,
  // where a break would only waste a row. In 80 columns at column 78, three bytes fit and a fourth
  // moves the whole item. An empty text never breaks the row.
  const int left = pending_ ? 0 : Columns() - col_ + 1;
  if (static_cast<int>(std::min<std::size_t>(s.size(), 100000)) > left && (pending_ || col_ != 1))
    WrapLine();
  for (char c : s) WriteByte(static_cast<unsigned char>(c));
  if (after == AfterPrint::kNewLine) LineEnd();
}

void Console::PrintNumber(float x, AfterPrint after) { PrintText(FormatNumber(x), after); }

std::vector<std::string> Console::TextLines() const {
  // Each cell shows what was last printed there; a Chinese character shows
  // at its first half (also when a line break split it), and a half whose
  // partner was overwritten shows as a blank, as its lone half glyph does.
  const int cols = Columns();
  std::vector<std::string> out;
  // Set when a character split by a line break was shown at the end of the row above; its second
  // half then shows as a blank in column 1.
  bool skip_first = false;
  for (int r = 0; r < kTextRows; ++r) {
    std::string row;
    for (int c = 0; c < cols; ++c) {
      const std::uint8_t kind = kinds_[r][c];
      const unsigned char b = static_cast<unsigned char>(shadow_[r][c]);
      if (c == 0 && skip_first) {
        skip_first = false;
        if (kind == kTrail) {
          row += ' ';
          continue;
        }
      }
      if (kind == kLead) {
        const bool split = c + 1 == cols;
        if (split && r + 1 < kTextRows && kinds_[r + 1][0] == kTrail) {
          row += std::string{shadow_[r][c], shadow_[r + 1][0]};
          skip_first = true;
        } else if (!split && kinds_[r][c + 1] == kTrail) {
          row += std::string{shadow_[r][c], shadow_[r][c + 1]};
          // The pair has used two cells and added two bytes, so the columns behind it stay aligned
          // until the conversion at the end of the row.
          ++c;
        } else {
          row += ' ';
        }
      } else if (kind == kSingle && b >= 0x20 && b <= 0x7E) {
        row += static_cast<char>(b);
      } else {
        row += ' ';
      }
    }
    const auto end = row.find_last_not_of(' ');
    row.resize(end == std::string::npos ? 0 : end + 1);
    // Converted only when the row is complete, because the two bytes of a character must stand
    // together.
    out.push_back(Gb2312ToUtf8(row));
  }
  return out;
}

// --- lines, circles, fill -------------------------------------------------------

void Console::DrawLineClipped(int x1, int y1, int x2, int y2, int colour) {
  const int w = Width();
  // Trivially off-screen lines cost nothing.
  if ((x1 < 0 && x2 < 0) || (x1 >= w && x2 >= w) || (y1 < 0 && y2 < 0) ||
      (y1 >= kPlaneHeight && y2 >= kPlaneHeight))
    return;
  const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
  int x = x1, y = y1;
  if (dx >= dy) {
    int err = dx / 2;
    for (int i = 0; i <= dx; ++i) {
      Plot(x, y, colour);
      x += sx;
      err -= dy;
      if (err < 0) {
        y += sy;
        err += dx;
      }
    }
  } else {
    int err = dy / 2;
    for (int i = 0; i <= dy; ++i) {
      Plot(x, y, colour);
      y += sy;
      err -= dx;
      if (err < 0) {
        x += sx;
        err += dy;
      }
    }
  }
}

void Console::FillBox(int x1, int y1, int x2, int y2, int colour) {
  // The corners may come in either order. Clipping here, not in Plot, saves looping over pixels
  // off the screen, and a box wholly outside leaves an empty range.
  const int xa = std::max(std::min(x1, x2), 0), xb = std::min(std::max(x1, x2), Width() - 1);
  const int ya = std::max(std::min(y1, y2), 0), yb = std::min(std::max(y1, y2), kPlaneHeight - 1);
  for (int y = ya; y <= yb; ++y)
    for (int x = xa; x <= xb; ++x) Plot(x, y, colour);
}

void Console::DrawLine(double x1d, double y1d, double x2d, double y2d, int colour, LineKind kind) {
  RequireMode();
  if (kind != LineKind::Line && kind != LineKind::Box && kind != LineKind::FilledBox)
    Fail(kIllegal);
  const int x1 = RoundCoord(x1d), y1 = RoundCoord(y1d), x2 = RoundCoord(x2d), y2 = RoundCoord(y2d);
  const int c = MapColour(colour);
  switch (kind) {
    case LineKind::Line:
      DrawLineClipped(x1, y1, x2, y2, c);
      break;
    case LineKind::Box:
      // The sides share their corner pixels. Plotting one twice does no harm, because Plot sets a
      // colour and does not invert it.
      DrawLineClipped(x1, y1, x2, y1, c);
      DrawLineClipped(x1, y2, x2, y2, c);
      DrawLineClipped(x1, y1, x1, y2, c);
      DrawLineClipped(x2, y1, x2, y2, c);
      break;
    case LineKind::FilledBox:
      FillBox(x1, y1, x2, y2, c);
      break;
  }
  // The unclipped end point is kept, even off the screen, so a DrawLineTo that follows starts
  // where this line was meant to end.
  last_point_ = {x2, y2};
  Touch();
}

void Console::DrawLineTo(double x2, double y2, int colour, LineKind kind) {
  DrawLine(last_point_.x, last_point_.y, x2, y2, colour, kind);
}

void Console::DrawCircle(double xd, double yd, double rd, int colour,
                         std::optional<double> aspect) {
  RequireMode();
  if (colour < -1) Fail(kIllegal);
  if (std::isnan(rd)) Fail(kIllegal);
  const double rr = std::nearbyint(rd);
  // The sign is tested after rounding, so -0.4 counts as 0; a radius of 0 plots only the centre.
  if (rr < 0) Fail(kIllegal);
  if (rr >= 32768) Fail(kOverflow);
  const int r = static_cast<int>(rr);
  const int cx = RoundCoord(xd), cy = RoundCoord(yd);
  const int c = MapColour(colour);

  // The aspect as a factor in 256ths, applied to the vertical offsets unless
  // the ellipse is taller than wide.
  std::int64_t a = mode_ == 1 ? 214 : 107;
  // Without an aspect, a radius of 100 reaches 84 lines up and down in mode 1 and 42 in mode 2,
  // where the pixels are half as wide.
  bool scale_vertical = true;
  if (aspect) {
    const double asp = *aspect;
    double f;
    if (std::isnan(asp)) {
      f = 0;
    } else if (asp <= 1) {
      f = std::nearbyint(256.0 * asp);
    } else {
      // Above 1 the width shrinks instead of the height: an aspect of 2 gives a = 128, as tall as
      // the radius says and half as wide.
      f = std::nearbyint(256.0 / asp);
      scale_vertical = false;
    }
    // Clamped before the cast, since an infinite or huge factor has no defined integer value. The
    // limit also keeps v * a within 64 bits.
    a = static_cast<std::int64_t>(std::clamp(f, -1e9, 1e9));
  }
  // Adding 128, half of 256, rounds to the nearest: with a = 214, s(5) is FloorDiv(1198, 256) = 4.
  auto s = [a](std::int64_t v) { return FloorDiv(v * a + 128, 256); };
  auto put = [&](std::int64_t px, std::int64_t py) {
    // Tested while still 64 bits wide, because a scaled offset can be too large for the int that
    // Plot takes.
    if (px < 0 || py < 0 || px >= Width() || py >= kPlaneHeight) return;
    Plot(static_cast<int>(px), static_cast<int>(py), c);
  };

  auto put4 = [&](std::int64_t dx, std::int64_t dy) {
    put(cx + dx, cy + dy);
    put(cx - dx, cy + dy);
    put(cx + dx, cy - dy);
    put(cx - dx, cy - dy);
  };
  // Walks an eighth of the circle from (0, r) until p meets q, mirroring each point. d tells when
  // q has to shrink. For r = 3 it starts at -2 and the points are (0,3), (1,3) and (2,2).
  std::int64_t p = 0, q = r, d = 1 - r;
  for (;;) {
    // The eight symmetric points of the octant point (p, q).
    if (scale_vertical) {
      put4(q, s(p));
      put4(p, s(q));
    } else {
      put4(s(q), p);
      put4(s(p), q);
    }
    if (p >= q) break;
    if (d >= 0) {
      d = d - 2 * q + 2;
      --q;
    }
    d = d + 2 * p + 3;
    ++p;
  }
  // The next relative line starts from the centre, not from the rim.
  last_point_ = {cx, cy};
  Touch();
}

void Console::SetPixel(double xd, double yd) {
  RequireMode();
  const int x = RoundCoord(xd), y = RoundCoord(yd);
  Plot(x, y, Foreground());
  last_point_ = {x, y};
  Touch();
}

void Console::PaintRegion(double xd, double yd, int paint, int border) {
  RequireMode();
  const int x0 = RoundCoord(xd), y0 = RoundCoord(yd);
  // Set before the returns below, so the start point counts as the last point even when nothing is
  // painted.
  last_point_ = {x0, y0};
  const int w = Width();
  if (x0 < 0 || x0 >= w || y0 < 0 || y0 >= kPlaneHeight) return;
  const int pc = MapColour(paint);
  // Without a border colour, the paint colour itself is the border. A start point already of the
  // border colour paints nothing.
  const int bc = border < 0 ? pc : MapColour(border);
  if (PixelAt(x0, y0) == bc) return;

  // Scan-line fill over the pixels not of the border colour; `seen` keeps
  // already painted spans from being queued again when paint != border.
  std::vector<std::uint8_t> seen(static_cast<std::size_t>(w) * kPlaneHeight, 0);
  auto open = [&](int x, int y) {
    return !seen[static_cast<std::size_t>(y) * w + x] && PixelAt(x, y) != bc;
  };
  std::vector<Point> stack{{x0, y0}};
  while (!stack.empty()) {
    const Point pt = stack.back();
    stack.pop_back();
    // A span can be queued from above and from below; by the time the second seed is taken, the
    // span may be done.
    if (!open(pt.x, pt.y)) continue;
    int l = pt.x, r = pt.x;
    while (l > 0 && open(l - 1, pt.y)) --l;
    while (r < w - 1 && open(r + 1, pt.y)) ++r;
    for (int x = l; x <= r; ++x) {
      seen[static_cast<std::size_t>(pt.y) * w + x] = 1;
      Plot(x, pt.y, pc);
    }
    // Queues one seed for each open run touching this span, at the run's first pixel within l to
    // r: runs at 3 to 5 and 8 to 9 give seeds 3 and 8. When a seed is taken it grows both ways, so
    // parts beyond the span are found too.
    for (int ny : {pt.y - 1, pt.y + 1}) {
      if (ny < 0 || ny >= kPlaneHeight) continue;
      bool in_run = false;
      for (int x = l; x <= r; ++x) {
        const bool o = open(x, ny);
        if (o && !in_run) stack.push_back({x, ny});
        in_run = o;
      }
    }
  }
  Touch();
}

// --- images -------------------------------------------------------------------------

void Console::CaptureImage(double x1d, double y1d, double x2d, double y2d, ImageArray& image) {
  RequireMode();
  int x1 = RoundCoord(x1d), y1 = RoundCoord(y1d), x2 = RoundCoord(x2d), y2 = RoundCoord(y2d);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  // Unlike drawing, a capture is not clipped: a rectangle partly off the screen is an error.
  if (x1 < 0 || y1 < 0 || x2 >= Width() || y2 >= kPlaneHeight) Fail(kIllegal);
  const int bpp = mode_ == 1 ? 2 : 1;
  // The stored width is in bits, not pixels: 10 pixels in mode 1 make 20 bits, and each row then
  // takes 3 whole bytes.
  const int w_bits = (x2 - x1 + 1) * bpp;
  const int h = y2 - y1 + 1;
  // Checked before the first write, so a capture that does not fit leaves the array as it was.
  if (ImageArray::WordsFor(w_bits, h) > image.size()) Fail(kSubscript);
  image[0] = static_cast<std::uint16_t>(w_bits);
  image[1] = static_cast<std::uint16_t>(h);
  const std::size_t row_bytes = (static_cast<std::size_t>(w_bits) + 7) / 8;
  const std::size_t total = row_bytes * h;
  // The copy below only sets bits, so old contents must be cleared first. An odd total has one
  // more byte cleared to fill the last word: 3 rows of 3 bytes also clear byte 9.
  for (std::size_t i = 0; i < total; ++i) image.set_byte(i, 0);
  if (total & 1) image.set_byte(total, 0);
  for (int i = 0; i < h; ++i) {
    const std::uint8_t* line = &plane_[static_cast<std::size_t>(y1 + i) * kPlaneBytesPerLine];
    for (int j = 0; j < w_bits; ++j) {
      const int src = x1 * bpp + j;
      if (line[src >> 3] & (0x80 >> (src & 7))) {
        const std::size_t bi = i * row_bytes + j / 8;
        image.set_byte(bi, static_cast<std::uint8_t>(image.byte(bi) | (0x80 >> (j & 7))));
      }
    }
  }
}

void Console::PutImageXor(double xd, double yd, const ImageArray& image) {
  RequireMode();
  const int x = RoundCoord(xd), y = RoundCoord(yd);
  const int w_bits = image.width_bits(), h = image.height();
  if (image.size() < 2) Fail(kIllegal);
  const int bpp = mode_ == 1 ? 2 : 1;
  const int w_px = (w_bits + bpp - 1) / bpp;
  if (x < 0 || y < 0 || x + w_px - 1 > Width() - 1 || y + h - 1 > kPlaneHeight - 1) Fail(kIllegal);
  const std::size_t row_bytes = image.row_bytes();
  // The size comes from the array's own first words, so it is compared with what the array can
  // hold before the bytes are read: 20 bits by 8 rows needs 24.
  if (row_bytes * h > image.capacity_bytes()) Fail(kSubscript);
  for (int i = 0; i < h; ++i) {
    std::uint8_t* line = &plane_[static_cast<std::size_t>(y + i) * kPlaneBytesPerLine];
    for (int j = 0; j < w_bits; ++j) {
      if (image.byte(i * row_bytes + j / 8) & (0x80 >> (j & 7))) {
        const int dst = x * bpp + j;
        // Exclusive or: putting the same image at the same place again restores what was under it.
        line[dst >> 3] ^= static_cast<std::uint8_t>(0x80 >> (dst & 7));
      }
    }
  }
  Touch();
}

// --- keyboard, clock, sound ------------------------------------------------------------

void Console::PollPlatform(Reading reading) {
  // Tells the platform whether nothing has happened since the last poll: no key arrived or taken,
  // no clock tick. The flag is cleared before Poll, so what happens now counts for the next call.
  const bool idle = !changed_;
  changed_ = false;
  // Shown before Poll, so the newest picture is out before the platform gets control.
  if (dirty_) {
    platform_.ShowPlane(plane_, mode_);
    dirty_ = false;
  }
  const std::size_t before = keys_.size();
  platform_.Poll(idle, reading, keys_);
  if (keys_.size() != before) changed_ = true;
  const std::uint32_t tick = platform_.ClockTicks();
  if (tick != last_tick_) {
    last_tick_ = tick;
    changed_ = true;
  }
}

std::string Console::PollKey() {
  PollPlatform(Reading::Keys);
  if (keys_.empty()) return {};
  // Gives out one key a call and leaves the rest queued. An empty string means that no key was
  // there; this does not wait.
  std::string k = std::move(keys_.front());
  keys_.pop_front();
  changed_ = true;
  return k;
}

float Console::ReadTimer() {
  PollPlatform(Reading::Clock);
  // Uses the tick that the poll has just read. Multiplying in 64 bits before dividing keeps the
  // fraction, and the result is cut to whole hundredths of a second.
  const std::int64_t hundredths =
      static_cast<std::int64_t>(last_tick_) * ClockStep::num * 100 / ClockStep::den;
  return static_cast<float>(static_cast<double>(hundredths) / 100.0);
}

void Console::WaitForTones() {
  while (platform_.TonesPlaying()) PollPlatform(Reading::Tones);
}

void Console::Beep() {
  // Queued notes end first, so the bell does not sound in the middle of a tune. Polling goes on
  // meanwhile and collects the keys typed.
  WaitForTones();
  platform_.Bell();
}

void Console::PlayTune(std::string_view music) {
  std::vector<Tone> tones;
  ParseTune(music, music_, tones);
  if (!tones.empty()) platform_.QueueTones(tones);
  // In the foreground the call returns when the notes have ended; in the background it returns
  // with them still queued.
  if (!music_.background) WaitForTones();
}

// --- number entry -----------------------------------------------------------------------

// Makes room on screen for an entry of `len` characters starting at
// (row0, col0), scrolling the window when it would run past its bottom.
void Console::PlaceEntry(int& row0, int col0, std::size_t len) {
  const int cols = Columns();
  for (;;) {
    // Cells are counted from column 1 of row0: in 80 columns, 5 characters from column 79 end at
    // cell 82, one row further down.
    const std::size_t last = static_cast<std::size_t>(col0 - 1) + (len ? len - 1 : 0);
    const int last_row = row0 + static_cast<int>(last / cols);
    // Also stops once the entry starts at the window's top, as more scrolling would push its
    // beginning out.
    if (last_row <= win_bottom_ || row0 <= win_top_) return;
    ScrollWindow();
    --row0;
  }
}

void Console::DrawEntry(int row0, int col0, const std::string& text, std::size_t old_len) {
  const int cols = Columns();
  // Goes to the longer of the two lengths, so that an entry made shorter has its old tail blanked.
  const std::size_t n = std::max(text.size(), old_len);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t lin = static_cast<std::size_t>(col0 - 1) + i;
    const int r = row0 + static_cast<int>(lin / cols);
    const int c = static_cast<int>(lin % cols) + 1;
    if (r > win_bottom_) break;
    const unsigned char b = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
    SetCell(r, c, b, kSingle);
    DrawCell(r, c, AsciiGlyph(b), 8, 0);
  }
}

std::string Console::EditEntry() {
  EntryEditor editor;
  // When "? " filled the row the cursor is pending: the entry moves to the
  // next row with its first character, and Enter alone breaks the line once.
  bool wrap_first = pending_;
  int row0 = row_;
  int col0 = col_;
  for (;;) {
    // Reported before each poll, so the cursor is in place while the program waits for a key.
    ReportEntryCursor(row0, col0, editor.cursor(), editor.inserting(), wrap_first);
    const std::string key = PollKey();
    if (key.empty()) continue;
    if (ScanCodeOf(key) < 0 && key[0] == kEnterChar) break;
    // Taken before Apply changes the text; DrawEntry needs it to erase what the key removed.
    const std::size_t old_len = editor.text().size();
    const bool ok = editor.Apply(key);
    if (!ok) Beep();
    const std::string& buf = editor.text();
    if (wrap_first) {
      // The key left the entry empty, so the move to the next row still waits.
      if (buf.empty()) continue;
      WrapLine();
      row0 = row_;
      col0 = col_;
      wrap_first = false;
    }
    PlaceEntry(row0, col0, std::max(buf.size(), old_len));
    DrawEntry(row0, col0, buf, old_len);
  }
  entry_cursor_.reset();
  platform_.ShowEntryCursor(std::nullopt);
  // Enter alone on a full prompt row: this is its single line break, and the steps below do not
  // apply.
  if (wrap_first) {
    LineEnd();
    return editor.text();
  }
  // The cursor goes behind the entry, then the line end.
  const std::string& buf = editor.text();
  const int cols = Columns();
  const std::size_t lin = static_cast<std::size_t>(col0 - 1) + buf.size();
  if (buf.empty()) {
    row_ = row0;
    col_ = col0;
    pending_ = false;
  } else {
    // The cell of the last character. LineEnd below clears pending_, so an entry that ends in the
    // last column breaks the line once, not twice.
    const std::size_t last = lin - 1;
    row_ = std::min(row0 + static_cast<int>(last / cols), win_bottom_);
    col_ = static_cast<int>(last % cols) + 1;
    pending_ = false;
    if (col_ >= cols)
      pending_ = true;
    else
      ++col_;
  }
  lead_byte_ = -1;
  LineEnd();
  return editor.text();
}

// Tells the platform where the next typed character goes: the cell after
// the entry's first `pos` characters, or the start of the next row while
// the entry waits to move there. A cell below the text window (the window
// scrolls only once a character goes there) shows as the last cell above.
void Console::ReportEntryCursor(int row0, int col0, std::size_t pos, bool insert, bool wrap_first) {
  const int cols = Columns();
  EntryCursor c;
  c.insert = insert;
  if (wrap_first) {
    c.row = row0 + 1;
    c.col = 1;
  } else {
    const std::size_t lin = static_cast<std::size_t>(col0 - 1) + pos;
    c.row = row0 + static_cast<int>(lin / cols);
    c.col = static_cast<int>(lin % cols) + 1;
  }
  if (c.row > win_bottom_) {
    c.row = std::min(c.row - 1, win_bottom_);
    c.col = cols;
  }
  // The editing loop comes here on every pass; a cursor that has not moved is not reported again.
  if (entry_cursor_ == c) return;
  entry_cursor_ = c;
  platform_.ShowEntryCursor(c);
}

float Console::InputNumber() {
  RequireMode();
  for (;;) {
    PrintText("? ");
    const std::string entry = EditEntry();
    const EntryValue v = ConvertEntry(entry);
    if (v.status == EntryValue::Status::Ok) {
      platform_.NumberEntered(entry);
      return v.value;
    }
    // EditEntry has already ended the line, so this leaves a blank row above the message. The loop
    // then asks again until an entry converts.
    LineEnd();
    if (v.status == EntryValue::Status::Overflow) {
      PrintText("Overflow");
      LineEnd();
    }
    PrintText("Redo from start");
    LineEnd();
  }
}

// --- faults -------------------------------------------------------------------------------

void Console::ShowFatalReport(std::string_view message) {
  // The fault may have come in the middle of a number entry, whose cursor would otherwise stay on
  // the report.
  if (entry_cursor_) {
    entry_cursor_.reset();
    platform_.ShowEntryCursor(std::nullopt);
  }
  // A fault may come before a mode is set, and PrintText would then throw again from RequireMode.
  if (mode_ != 1 && mode_ != 2) SetMode(2);
  if (pending_ || col_ != 1) LineEnd();
  PrintText(message, kNewLine);
  PrintText("in " + fault_mark_, kNewLine);
  PrintText("Hit any key to return to system");
  // The report reaches the screen through the first PollKey, which hands the changed plane to the
  // platform.
  while (PollKey().empty()) {
  }
}

}  // namespace qm
