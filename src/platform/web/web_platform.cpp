// The browser backend. The program busy-polls the keyboard and the clock;
// the page only runs between those polls, so an idle poll hands control back
// to the page (an ASYNCIFY sleep) until the program's next clock step, a key
// or a due animation frame, and a long busy stretch yields now and then so
// that the page can draw and take keys. Everything the page does is in
// web/page.js; the calls into it are the Module.qmPage functions below.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/entry_cursor.h"
#include "platform/host/interactive_session.h"
#include "platform/host/pacing.h"
#include "platform/host/palette.h"
#include "platform/host/program_clock.h"
#include "platform/host/scaler.h"
#include "platform/host/screenshot_path.h"
#include "platform/host/time_of_day.h"
#include "platform/host/tone_synth.h"
#include "platform/web/web_keys.h"

// clang-format off
// --- the page's side ------------------------------------------------------------

// The next key event: the browser's name of the key, modifier bits and
// whether it is an auto-repeat; returns 0 when there is none.
EM_JS(int, qm_page_next_key, (char* name, int name_cap, int* mods, int* repeat), {
  const e = Module.qmPage.nextKey();
  if (!e) return 0;
  stringToUTF8(e.name, name, name_cap);
  HEAP32[mods >> 2] = e.mods;
  HEAP32[repeat >> 2] = e.repeat ? 1 : 0;
  return 1;
});

// The settings in the page's address: speed divisor, paper, mute.
EM_JS(void, qm_page_settings, (int* divisor, int* paper, int* muted), {
  const s = Module.qmPage.settings();
  HEAP32[divisor >> 2] = s.divisor;
  HEAP32[paper >> 2] = s.paper ? 1 : 0;
  HEAP32[muted >> 2] = s.muted ? 1 : 0;
});

// The picture's size on the screen in device pixels; returns 1 when it
// changed since the last call.
EM_JS(int, qm_page_picture_size, (int* w, int* h), {
  const s = Module.qmPage.pictureSize();
  HEAP32[w >> 2] = s.w;
  HEAP32[h >> 2] = s.h;
  return s.changed ? 1 : 0;
});

// 1 when an animation frame has begun since the last picture was drawn.
EM_JS(int, qm_page_frame_ready, (), { return Module.qmPage.frameReady() ? 1 : 0; });

// Draws the w x h RGBA picture at `pixels`, only its part x, y, dw, dh.
EM_JS(void, qm_page_draw,
      (const void* pixels, int w, int h, int x, int y, int dw, int dh, int first), {
  Module.qmPage.draw(pixels, w, h, x, y, dw, dh, first != 0);
});

// Where the 640 x 200 RGBA picture of the screen lives, for screenshot().
EM_JS(void, qm_page_screen_pixels, (const void* pixels), {
  Module.qmPage.screenPixels(pixels);
});

// Offers `len` bytes at `bytes` as a download named `name` of type `type`.
EM_JS(void, qm_page_save_file, (const void* bytes, int len, const char* name, const char* type), {
  Module.qmPage.saveFile(bytes, len, UTF8ToString(name), UTF8ToString(type));
});

// Offers the w x h RGBA picture at `pixels` as a PNG download named `name`.
EM_JS(void, qm_page_save_picture, (const void* pixels, int w, int h, const char* name), {
  Module.qmPage.savePicture(pixels, w, h, UTF8ToString(name));
});

EM_JS(void, qm_page_title, (const char* title), {
  Module.qmPage.title(UTF8ToString(title));
});

// Sleeps at most `ms` milliseconds, less when a key arrives, the picture's
// size changes or (if `for_frame`) an animation frame begins.
EM_ASYNC_JS(void, qm_page_wait, (double ms, int for_frame), {
  await Module.qmPage.wait(ms, for_frame != 0);
});

// A note `delay_s` after the notes queued before it, or the bell now.
EM_JS(void, qm_page_tone, (double freq_hz, double duration_s), {
  Module.qmPage.tone(freq_hz, duration_s);
});
EM_JS(void, qm_page_bell, (double freq_hz, double duration_s), {
  Module.qmPage.bell(freq_hz, duration_s);
});
// Frozen notes wait, and a mute silences them, as the program's clock says.
EM_JS(void, qm_page_sound_state, (int frozen, int muted), {
  Module.qmPage.soundState(frozen != 0, muted != 0);
});

EM_JS(void, qm_page_exit, (int status), { Module.qmPage.exited(status); });
// clang-format on

namespace qm {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// A busy poll looks for keys no more often than this.
constexpr auto kPumpInterval = milliseconds(1);
// A program that computes without waiting hands the page a turn this often,
// so that it can still draw and take keys.
constexpr auto kBusyTurn = milliseconds(12);
// The notes are timed here in steps this fine; the page plays them.
constexpr int kTimingRate = 1000;

// The page's colours are RGBA bytes; the scaler mixes the outer two
// channels alike, so the colours can be swapped before it.
std::uint32_t ToRgbaBytes(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

class WebPlatform final : public Platform, private host::InteractiveSession {
 public:
  explicit WebPlatform(const WebOptions& options);

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override;
  std::uint32_t ClockTicks() override;
  void ShowPlane(const Plane& plane, int mode) override { ShowScreen(plane, mode); }
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override {
    MoveEntryCursor(cursor);
  }
  void SetScene(std::string_view mark) override { scene_mark_ = mark; }

 private:
  // What the classroom controls ask of the page.
  std::int64_t RealMicros() const override;
  void ApplyPace() override;
  void ShowTitle(const std::string& title) override;
  void WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) override;
  std::string SaveScreenshot() override;
  std::string SaveRecording(const std::string& scene, const std::tm& started,
                            const std::string& gif) override;
  void CatchUpNotes() override { CatchUpTones(); }

  bool TakeKeys(std::deque<std::string>& keys);
  bool Resized();
  void PresentIfDue() override;
  void Present();
  // Plane lines y0..y1-1 into `out` (640 x 200) in the page's byte order.
  void ConvertLines(const Plane& plane, int y0, int y1, std::vector<std::uint32_t>& out,
                    host::PaletteKind palette) const;
  void CatchUpTones();

  host::PollPace pace_;
  SteadyClock::time_point start_;

  host::SharpScaler scaler_;
  std::vector<std::uint32_t> screen_;  // the screen shown, in RGBA, 640 x 200
  Plane screen_plane_{};               // what screen_ shows
  std::vector<std::uint32_t> view_;    // the same with the entry cursor
  Plane view_plane_{};                 // what view_ shows, if valid
  bool view_valid_ = false;
  std::vector<std::uint32_t> picture_;  // scaled, as the canvas shows it
  int picture_w_ = 0, picture_h_ = 0;

  Plane shown_{};  // the plane with the cursor, as last drawn
  int shown_mode_ = -1;
  host::PaletteKind shown_palette_ = host::PaletteKind::Classic;
  bool first_frame_ = true;

  SteadyClock::time_point last_pump_{};
  SteadyClock::time_point last_turn_{};

  // The notes are timed here against the real clock, at the program's
  // pace; the page plays them.
  host::ToneSynth timing_{kTimingRate};
  std::int64_t timing_us_ = 0;  // real time the timing has reached
};

WebPlatform::WebPlatform(const WebOptions& options)
    : host::InteractiveSession({.controls = options.controls,
                                .lesson_letter = options.lesson_letter,
                                .start_tod_us = host::LocalMicrosSinceMidnight(),
                                .shown_title = "",
                                .hold_clock_while_saving = false}),
      start_(SteadyClock::now()),
      screen_(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight, 0xFF000000u),
      view_(screen_.size(), 0xFF000000u) {
  qm_page_screen_pixels(screen_.data());
  last_turn_ = start_;
  Resized();
  ApplyPace();
  UpdateTitle();
}

std::int64_t WebPlatform::RealMicros() const {
  return std::chrono::duration_cast<microseconds>(SteadyClock::now() - start_).count();
}

bool WebPlatform::TakeKeys(std::deque<std::string>& keys) {
  bool any = false;
  char name[32];
  int mods = 0, repeat = 0;
  while (qm_page_next_key(name, sizeof name, &mods, &repeat)) {
    web::KeyPress press = web::TranslateBrowserKey(name, mods, repeat != 0);
    if (press.control) {
      ApplyControl(*press.control);
      any = true;
    }
    for (std::string& key : press.keys) {
      controls_.Deliver(std::move(key), keys);
      any = true;
    }
  }
  last_pump_ = SteadyClock::now();
  return any;
}

bool WebPlatform::Resized() {
  int w = 0, h = 0;
  if (!qm_page_picture_size(&w, &h) && w == picture_w_ && h == picture_h_) return false;
  picture_w_ = std::max(1, w);
  picture_h_ = std::max(1, h);
  scaler_.Resize(picture_w_, picture_h_);
  picture_.assign(static_cast<std::size_t>(picture_w_) * picture_h_, 0xFF000000u);
  redraw_all_ = true;
  present_pending_ = true;
  return true;
}

void WebPlatform::Poll(bool idle, Reading reading, std::deque<std::string>& keys) {
  if (recorder_) recorder_->Tick(ProgramMicros());
  // Only a poll that shows the program nothing new may sleep (see pacing.h).
  const bool may_sleep = host::MaySleep(pace_, idle, reading);
  auto now = SteadyClock::now();
  if (!idle) {
    if (now - last_turn_ >= kBusyTurn) {
      qm_page_wait(0, 0);
      last_turn_ = SteadyClock::now();
    } else if (now - last_pump_ < kPumpInterval) {
      PresentIfDue();
      return;
    }
  }
  bool woke = TakeKeys(keys);
  woke |= Resized();
  // After a freeze the program gets the keys held back at once.
  woke |= HoldWhileFrozen(keys);
  UpdateCursorBlink();
  UpdateTitle();
  PresentIfDue();
  if (!may_sleep || woke) return;

  // Sleep until the program's clock steps on, the next animation frame when
  // a picture waits for one, the end of the notes, the cursor's blink, the
  // title's next change or a key.
  const std::int64_t real_us = RealMicros();
  CatchUpTones();
  // The notes' end, in real time at the program's pace.
  std::optional<std::int64_t> tones_left_us;
  const double tones_left_s = timing_.TonesSecondsLeft() * controls_.SpeedDivisor();
  if (tones_left_s > 0 && !controls_.Frozen()) {
    tones_left_us = static_cast<std::int64_t>(tones_left_s * 1e6) + 1;
  }
  const std::int64_t wait_us = MicrosToWake(real_us, tones_left_us);
  qm_page_wait(static_cast<double>(std::max<std::int64_t>(wait_us, 0)) / 1000.0,
               present_pending_ ? 1 : 0);
  last_turn_ = SteadyClock::now();
  TakeKeys(keys);
  Resized();
  HoldWhileFrozen(keys);
  UpdateCursorBlink();
  UpdateTitle();
  PresentIfDue();
}

std::uint32_t WebPlatform::ClockTicks() { return ProgramTicks(); }

// --- classroom controls ---------------------------------------------------

void WebPlatform::ApplyPace() {
  timing_.SetPace(controls_.SpeedDivisor(), controls_.Frozen());
  timing_.SetMuted(controls_.Muted());
  qm_page_sound_state(controls_.Frozen() ? 1 : 0, controls_.Muted() ? 1 : 0);
}

// While frozen the page still draws, changes size and takes pictures.
void WebPlatform::WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) {
  qm_page_wait(static_cast<double>(std::max<std::int64_t>(wait_us, 0)) / 1000.0,
               present_pending_ ? 1 : 0);
  TakeKeys(keys);
  Resized();
}

// F12: the screen at 4:3 (1280 x 960), as sharp as the window shows it,
// handed to the browser as a download.
std::string WebPlatform::SaveScreenshot() {
  constexpr int kW = 1280, kH = 960;
  Plane view = plane_;
  if (cursor_ && cursor_lit_) host::DrawEntryCursor(view, mode_, *cursor_);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight);
  host::PlaneToPixels(view, mode_, pixels.data(), kPlaneWidthBits, Palette());
  for (std::uint32_t& p : pixels) p = ToRgbaBytes(p);
  host::SharpScaler scaler;
  scaler.Resize(kW, kH);
  std::vector<std::uint32_t> big(static_cast<std::size_t>(kW) * kH);
  scaler.Draw(pixels.data(), big.data(), kW);
  const std::string name = host::PictureName(Scene(), LocalTimeNow(), ".png");
  qm_page_save_picture(big.data(), kW, kH, name.c_str());
  return "saved " + name;
}

// Shift+F12: an animated GIF of the screen at 640 x 480 on the program's
// clock, handed to the browser as a download when it stops.
std::string WebPlatform::SaveRecording(const std::string& scene, const std::tm& started,
                                       const std::string& gif) {
  if (gif.empty()) return "recording not saved";
  const std::string name = host::PictureName(scene, started, ".gif");
  qm_page_save_file(gif.data(), static_cast<int>(gif.size()), name.c_str(), "image/gif");
  return "saved " + name;
}

void WebPlatform::ShowTitle(const std::string& title) { qm_page_title(title.c_str()); }

// --- screen -----------------------------------------------------------------

void WebPlatform::PresentIfDue() {
  if (present_pending_ && qm_page_frame_ready()) Present();
}

void WebPlatform::ConvertLines(const Plane& plane, int y0, int y1, std::vector<std::uint32_t>& out,
                               host::PaletteKind palette) const {
  host::PlaneLinesToPixels(plane, mode_, y0, y1, out.data(), kPlaneWidthBits, palette);
  const auto first = out.begin() + static_cast<long>(y0) * kPlaneWidthBits;
  const auto last = out.begin() + static_cast<long>(y1) * kPlaneWidthBits;
  for (auto p = first; p != last; ++p) *p = ToRgbaBytes(*p);
}

void WebPlatform::Present() {
  present_pending_ = false;
  const host::PaletteKind palette = Palette();
  if (mode_ != shown_mode_ || palette != shown_palette_) redraw_all_ = true;
  if (redraw_all_) view_valid_ = false;
  const host::Rect whole{0, 0, kPlaneWidthBits, kPlaneHeight};
  // Only the lines that changed are turned into colours again, and only
  // what they reach is scaled and drawn: a swinging pendulum or a blinking
  // name is a small part of the screen.
  auto convert = [&](const Plane& plane, const std::optional<host::Rect>& lines,
                     std::vector<std::uint32_t>& out) {
    if (lines) ConvertLines(plane, lines->y, lines->y + lines->h, out, palette);
  };
  // screenshot() takes the screen without the cursor, as the headless
  // driver writes it.
  convert(plane_, redraw_all_ ? whole : host::ChangedArea(plane_, screen_plane_), screen_);
  screen_plane_ = plane_;
  // The entry cursor is drawn over the picture here, never into the plane.
  Plane view = plane_;
  if (cursor_ && cursor_lit_) host::DrawEntryCursor(view, mode_, *cursor_);
  const std::optional<host::Rect> changed =
      redraw_all_ ? std::optional<host::Rect>(whole) : host::ChangedArea(view, shown_);
  if (!changed) return;
  const std::uint32_t* source = screen_.data();
  if (view != plane_) {
    convert(view, view_valid_ ? host::ChangedArea(view, view_plane_) : whole, view_);
    view_plane_ = view;
    view_valid_ = true;
    source = view_.data();
  }
  host::Rect area{0, 0, picture_w_, picture_h_};
  if (!redraw_all_) {
    area = scaler_.Reach(changed->x, changed->y, changed->x + changed->w - 1,
                         changed->y + changed->h - 1);
    if (area.w <= 0 || area.h <= 0) return;
  }
  scaler_.Draw(source, picture_.data(), picture_w_, area);
  qm_page_draw(picture_.data(), picture_w_, picture_h_, area.x, area.y, area.w, area.h,
               first_frame_ ? 1 : 0);
  first_frame_ = false;
  shown_ = view;
  shown_mode_ = mode_;
  shown_palette_ = palette;
  redraw_all_ = false;
}

// --- sound ------------------------------------------------------------------

void WebPlatform::CatchUpTones() {
  const std::int64_t now_us = RealMicros();
  const std::int64_t from = timing_us_ * kTimingRate / 1000000;
  const std::int64_t to = now_us * kTimingRate / 1000000;
  timing_.Skip(to - from);
  timing_us_ = now_us;
}

void WebPlatform::QueueTones(std::span<const Tone> tones) {
  CatchUpTones();
  timing_.Queue(tones);
  // The notes stretch with the program's clock; their pitch stays.
  const double stretch = controls_.SpeedDivisor();
  for (const Tone& t : tones) qm_page_tone(t.freq_hz, t.duration_s * stretch);
}

bool WebPlatform::TonesPlaying() {
  CatchUpTones();
  return timing_.TonesPlaying();
}

void WebPlatform::Bell() {
  if (!controls_.Muted()) qm_page_bell(host::kBellHz, host::kBellSeconds);
}

}  // namespace

std::unique_ptr<Platform> MakeWebPlatform(const WebOptions& options) {
  return std::make_unique<WebPlatform>(options);
}

host::ControlSettings PageSettings() {
  int divisor = 1, paper = 0, muted = 0;
  qm_page_settings(&divisor, &paper, &muted);
  host::ControlSettings s;
  s.speed_divisor = host::ValidDivisor(divisor) ? divisor : 1;
  s.paper = paper != 0;
  s.muted = muted != 0;
  return s;
}

void ReportWebExit(int status) { qm_page_exit(status); }

}  // namespace qm
