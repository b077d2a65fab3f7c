// A sequence of Console calls with arbitrary arguments, on the headless
// backend, as a lesson could make them. The input is read front to back:
//
//   keys:  a count byte, then two bytes per scripted key or wait
//   calls: an opcode byte, then the call's arguments (see Run below)
//
// A call may end the run only with ConsoleError (one of its three messages;
// the fatal report is then shown, as the program does) or StopRequested (the
// script and the virtual time budget are used up). Along the way the cheap
// promises are checked: the cursor stays on the grid, text stays inside the
// text window, a pixel set reads back, an image put twice leaves the screen
// as it was, an entry is finite.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"

namespace {

using qm::Console;
using qm::ScriptItem;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "console: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// Reads the input front to back; past its end every read is 0.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
  bool More() const { return n_ > 0; }
  std::uint8_t U8() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  std::uint16_t U16() { return static_cast<std::uint16_t>(U8() | (U8() << 8)); }
  std::uint32_t U32() { return U16() | (static_cast<std::uint32_t>(U16()) << 16); }
  int I8() { return static_cast<std::int8_t>(U8()); }
  int I16() { return static_cast<std::int16_t>(U16()); }
  std::string Bytes(std::size_t k) {
    std::string s;
    while (k-- > 0 && n_ > 0) s += static_cast<char>(U8());
    return s;
  }
  // Mostly short strings, now and then a long one.
  std::string Text() {
    const std::uint8_t len = U8();
    return Bytes(len == 255 ? U16() % 4096 : len);
  }
  double F64() {
    std::uint64_t bits = U32() | (static_cast<std::uint64_t>(U32()) << 32);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  float F32() {
    const std::uint32_t bits = U32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // A coordinate: near the screen, anywhere in 16 bits, a half (rounding to
  // even), or any double at all (NaN, infinities, 1e300).
  double Coord() {
    switch (U8() & 3) {
      case 0:
        return static_cast<double>(U16() % 720) - 40;
      case 1:
        return I16();
      case 2:
        return static_cast<double>(U16() % 720) - 40.5;
      default:
        return F64();
    }
  }
  int Colour() { return (U8() & 1) ? I8() : static_cast<std::int32_t>(U32()); }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
};

// The headless backend with a budget of polls, so that waiting for a tune
// or for keys that never come ends every run quickly.
class BudgetPlatform : public qm::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void Poll(bool idle, qm::Reading reading, std::deque<std::string>& keys) override {
    if (++polls_ > kBudget) throw qm::StopRequested{};
    HeadlessPlatform::Poll(idle, reading, keys);
  }

 private:
  static constexpr int kBudget = 30000;  // 30 virtual seconds
  int polls_ = 0;
};

std::vector<ScriptItem> ReadScript(Reader& in) {
  static const std::string kNamed[] = {std::string(qm::kEnterKey),
                                       std::string(qm::kBackspaceKey),
                                       std::string(qm::kEscKey),
                                       std::string(qm::kTabKey),
                                       qm::ExtendedKey(qm::scan::kLeft),
                                       qm::ExtendedKey(qm::scan::kRight),
                                       qm::ExtendedKey(qm::scan::kHome),
                                       qm::ExtendedKey(qm::scan::kEnd),
                                       qm::ExtendedKey(qm::scan::kInsert),
                                       qm::ExtendedKey(qm::scan::kDelete),
                                       qm::ExtendedKey(qm::scan::kCtrlLeft),
                                       qm::ExtendedKey(qm::scan::kCtrlRight),
                                       qm::ExtendedKey(qm::scan::kCtrlEnd),
                                       qm::ExtendedKey(qm::scan::kUp),
                                       qm::ExtendedKey(qm::scan::kDown),
                                       qm::ExtendedKey(qm::scan::kF1)};
  std::vector<ScriptItem> items;
  const int count = in.U8() % 64;
  for (int i = 0; i < count; ++i) {
    const std::uint8_t kind = in.U8(), v = in.U8();
    ScriptItem it;
    switch (kind % 8) {
      case 0:
      case 1:
      case 2:  // typed characters
        it.key = std::string(1, static_cast<char>(0x20 + v % 95));
        break;
      case 3:
        it.key = qm::kEnterKey;
        break;
      case 4:
        it.key = kNamed[v % 16];
        break;
      case 5:  // any character code
        it.key = std::string(1, static_cast<char>(v ? v : 1));
        break;
      case 6:  // any scan code
        it.key = std::string(1, '\0') + static_cast<char>(v);
        break;
      default:
        it.kind = ScriptItem::Kind::Wait;
        it.wait_s = (v % 32) * 0.05;
        break;
    }
    items.push_back(it);
  }
  return items;
}

int Expected(const Console& con, int colour) {
  const int fg = con.Mode() == 1 ? 3 : 1;
  if (colour < 0) return fg;
  if (con.Mode() == 2) return colour ? 1 : 0;
  return colour > 3 ? 3 : colour;
}

bool OnScreen(const Console& con, int x, int y) {
  return x >= 0 && y >= 0 && y < 200 && x < (con.Mode() == 1 ? 320 : 640);
}

void CheckCursor(const Console& con) {
  if (con.Mode() != 1 && con.Mode() != 2) return;
  Check(con.CursorRow() >= 1 && con.CursorRow() <= qm::kTextRows, "cursor row off the grid");
  Check(con.CursorColumn() >= 1 && con.CursorColumn() <= con.Columns(),
        "cursor column off the grid");
}

qm::ImageArray ArbitraryImage(Reader& in) {
  const std::size_t words = in.U16() % 2100;
  qm::ImageArray image(words);
  if (words >= 1) image[0] = in.U16();
  if (words >= 2) image[1] = in.U16();
  const std::uint16_t fill = in.U16();
  for (std::size_t i = 2; i < words; ++i)
    image[i] = static_cast<std::uint16_t>(fill * (i + 1) ^ (i << 7));
  return image;
}

struct Window {
  int top = 1, bottom = qm::kTextRows;
};

// Text output, entry and clearing of the window stay inside the window's
// rows: the lines above and below it (the bottom band) keep their pixels.
void CheckOutsideWindow(const qm::Plane& before, const Console& con, const Window& w) {
  const int y0 = qm::kTextRowPitch * (w.top - 1), y1 = std::min(qm::kTextRowPitch * w.bottom, 200);
  const std::size_t row = qm::kPlaneBytesPerLine;
  Check(std::equal(before.begin(), before.begin() + y0 * row, con.Raster().begin()) &&
            std::equal(before.begin() + y1 * row, before.end(), con.Raster().begin() + y1 * row),
        "text drawn outside the text window");
}

// One call; returns false when the sequence is over.
bool Step(Console& con, Reader& in, std::vector<qm::ImageArray>& captured, Window& window) {
  const std::uint8_t op = in.U8() % 22;
  bool text_op = op == 1 || op == 3 || op == 4 || op == 5 || op == 16;
  const qm::Plane before = con.Raster();
  switch (op) {
    case 0:
      con.SetMode(in.I8());
      window = Window{};
      break;
    case 1: {
      const auto kind = static_cast<qm::ClearKind>(in.I8());
      con.ClearScreen(kind);
      if (kind == qm::ClearKind::WholeScreen) text_op = false;  // clears outside the window too
      break;
    }
    case 2: {
      const int top = in.I8(), bottom = in.I8();
      con.SetTextWindow(top, bottom);
      window = Window{top, bottom};
      break;
    }
    case 3: {
      const std::uint8_t which = in.U8();
      std::optional<int> row, col;
      if (which & 1) row = in.I8();
      if (which & 2) col = in.I16();
      con.Locate(row, col);
      break;
    }
    case 4: {
      const std::string s = in.Text();
      con.PrintText(s, (in.U8() & 1) != 0 ? qm::AfterPrint::kNewLine : qm::AfterPrint::kStay);
      break;
    }
    case 5: {
      const float x = (in.U8() & 1) ? in.F32() : static_cast<float>(in.I16()) / 16.0f;
      con.PrintNumber(x, (in.U8() & 1) != 0 ? qm::AfterPrint::kNewLine : qm::AfterPrint::kStay);
      break;
    }
    case 6:
    case 7: {
      const double x1 = in.Coord(), y1 = in.Coord(), x2 = in.Coord(), y2 = in.Coord();
      const int colour = in.Colour();
      const auto kind = static_cast<qm::LineKind>(in.I8() % 4);
      con.DrawLine(x1, y1, x2, y2, colour, kind);
      const int ex = qm::RoundCoord(x2), ey = qm::RoundCoord(y2);
      Check(con.LastPoint() == qm::Point{ex, ey}, "a line left LastPoint elsewhere");
      if (OnScreen(con, ex, ey))
        Check(con.PixelAt(ex, ey) == Expected(con, colour), "a line's end point not drawn");
      break;
    }
    case 8: {
      const double x2 = in.Coord(), y2 = in.Coord();
      const int colour = in.Colour();
      con.DrawLineTo(x2, y2, colour, static_cast<qm::LineKind>(in.I8() % 4));
      break;
    }
    case 9: {
      const double x = in.Coord(), y = in.Coord();
      const double r = (in.U8() & 3) ? in.U16() % 400 : in.F64();
      const int colour = in.Colour();
      std::optional<double> aspect;
      switch (in.U8() % 3) {
        case 0:
          break;
        case 1:
          aspect = in.U8() / 32.0;
          break;
        default:
          aspect = in.F64();
      }
      con.DrawCircle(x, y, r, colour, aspect);
      break;
    }
    case 10: {
      const double x = in.Coord(), y = in.Coord();
      con.SetPixel(x, y);
      const int px = qm::RoundCoord(x), py = qm::RoundCoord(y);
      if (OnScreen(con, px, py)) Check(con.PixelAt(px, py) == Expected(con, -1), "pixel not set");
      break;
    }
    case 11: {
      const double x = in.Coord(), y = in.Coord();
      const int paint = in.Colour();
      const int border = in.Colour();
      const int px = qm::RoundCoord(x), py = qm::RoundCoord(y);
      const int bc = border < 0 ? Expected(con, paint) : Expected(con, border);
      const bool open = OnScreen(con, px, py) && con.PixelAt(px, py) != bc;
      con.PaintRegion(x, y, paint, border);
      if (open) Check(con.PixelAt(px, py) == Expected(con, paint), "fill missed its start");
      break;
    }
    case 12: {  // capture into storage of any size
      const double x1 = in.Coord(), y1 = in.Coord(), x2 = in.Coord(), y2 = in.Coord();
      qm::ImageArray image(in.U16() % 9000);
      con.CaptureImage(x1, y1, x2, y2, image);
      captured.push_back(std::move(image));
      if (captured.size() > 4) captured.erase(captured.begin());
      break;
    }
    case 13: {  // capture exactly, XOR back in place (clears), and again (restores)
      int x1 = qm::RoundCoord(in.Coord()), y1 = qm::RoundCoord(in.Coord());
      int x2 = qm::RoundCoord(in.Coord()), y2 = qm::RoundCoord(in.Coord());
      const int bpp = con.Mode() == 1 ? 2 : 1;
      const long w = std::labs(static_cast<long>(x2) - x1) + 1;
      const long h = std::labs(static_cast<long>(y2) - y1) + 1;
      // A rectangle off the screen fails before the storage is looked at.
      const bool fits = w <= 640 && h <= 200;
      qm::ImageArray image(
          fits ? qm::ImageArray::WordsFor(static_cast<int>(w) * bpp, static_cast<int>(h)) : 2);
      const qm::Plane screen = con.Raster();
      con.CaptureImage(x1, y1, x2, y2, image);
      const int left = std::min(x1, x2), top = std::min(y1, y2);
      con.PutImageXor(left, top, image);
      for (int y = top; y <= std::max(y1, y2); ++y)
        for (int x = left; x <= std::max(x1, x2); ++x)
          Check(con.PixelAt(x, y) == 0, "an image put on itself did not clear");
      con.PutImageXor(left, top, image);
      Check(con.Raster() == screen, "an image put twice changed the screen");
      break;
    }
    case 14:
    case 15: {  // put any image, or one captured earlier, twice
      const double x = in.Coord(), y = in.Coord();
      const qm::ImageArray image = (in.U8() & 1) && !captured.empty()
                                       ? captured[in.U8() % captured.size()]
                                       : ArbitraryImage(in);
      const qm::Plane screen = con.Raster();
      con.PutImageXor(x, y, image);
      con.PutImageXor(x, y, image);
      Check(con.Raster() == screen, "an image put twice changed the screen");
      break;
    }
    case 16: {
      const float v = con.InputNumber();
      Check(std::isfinite(v), "an entry that is not finite");
      Check(con.CursorColumn() == 1, "the entry did not end its line");
      break;
    }
    case 17: {
      const std::string k = con.PollKey();
      Check(k.size() <= 1 || (k.size() == 2 && k[0] == '\0'), "not a key string");
      break;
    }
    case 18: {
      const float t = con.ReadTimer();
      Check(t >= 0 && t < 86400, "time of day out of range");
      break;
    }
    case 19:
      con.Beep();
      break;
    case 20:
      con.PlayTune(in.Text());
      break;
    default: {
      Check(con.TextLines().size() == qm::kTextRows, "text grid of the wrong size");
      if (in.U8() == 0xFF) {  // the fatal report ends the program
        con.ShowFatalReport(in.Text());
        return false;
      }
      con.SetFaultMark(in.Text());
    }
  }
  CheckCursor(con);
  if (text_op) CheckOutsideWindow(before, con, window);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  BudgetPlatform platform(qm::KeyScript(ReadScript(in)), 10 * 3600 * 1000, 0.5);
  Console con(platform);
  std::vector<qm::ImageArray> captured;
  Window window;
  try {
    while (in.More() && Step(con, in, captured, window)) {
    }
  } catch (const qm::StopRequested&) {
    return 0;
  } catch (const qm::ConsoleError& e) {
    const std::string m = e.what();
    Check(m == "Illegal function call" || m == "Overflow" || m == "Subscript out of range",
          "a fault with an unknown message");
    try {
      con.ShowFatalReport(m);
    } catch (const qm::StopRequested&) {
    }
  }
  return 0;
}
