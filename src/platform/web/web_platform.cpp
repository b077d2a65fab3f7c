// The browser backend. The program busy-polls the keyboard and the clock;
// the page only runs between those polls, so an idle poll hands control back
// to the page (an ASYNCIFY sleep) until the next clock step, a key or a due
// animation frame, and a long busy stretch yields now and then so that the
// page can draw and take keys. Everything the page does is in web/page.js;
// the calls into it are the Module.qmPage functions below.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/palette.h"
#include "platform/host/scaler.h"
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
      (const void* pixels, int w, int h, int x, int y, int dw, int dh, int first),
      { Module.qmPage.draw(pixels, w, h, x, y, dw, dh, first != 0); });

// Where the 640 x 200 RGBA picture of the screen lives, for screenshot().
EM_JS(void, qm_page_screen_pixels, (const void* pixels), { Module.qmPage.screenPixels(pixels); });

// Sleeps at most `ms` milliseconds, less when a key arrives, the picture's
// size changes or (if `for_frame`) an animation frame begins.
EM_ASYNC_JS(void, qm_page_wait, (double ms, int for_frame),
            { await Module.qmPage.wait(ms, for_frame != 0); });

EM_JS(void, qm_page_tone, (double freq_hz, double duration_s),
      { Module.qmPage.tone(freq_hz, duration_s); });

EM_JS(void, qm_page_bell, (double freq_hz, double duration_s),
      { Module.qmPage.bell(freq_hz, duration_s); });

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

// The page's colours are RGBA bytes; the scaler mixes the outer two
// channels alike, so the colours can be swapped before it.
std::uint32_t ToRgbaBytes(std::uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb & 0xFFu) << 16) | ((argb >> 16) & 0xFFu);
}

class WebPlatform final : public Platform {
 public:
  WebPlatform();

  void Poll(bool idle, std::deque<std::string>& keys) override;
  std::uint32_t ClockTicks() override;
  void ShowPlane(const Plane& plane, int mode) override;
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;

 private:
  bool TakeKeys(std::deque<std::string>& keys);
  bool Resized();
  void PresentIfDue();
  void Present();
  void CatchUpTones();

  host::SharpScaler scaler_;
  std::vector<std::uint32_t> screen_;   // the plane in RGBA, 640 x 200
  std::vector<std::uint32_t> picture_;  // scaled, as the canvas shows it
  int picture_w_ = 0, picture_h_ = 0;

  Plane plane_{};
  int mode_ = 0;
  Plane shown_{};
  int shown_mode_ = -1;
  bool redraw_all_ = true;
  bool present_pending_ = true;
  bool first_frame_ = true;

  SteadyClock::time_point last_pump_{};
  SteadyClock::time_point last_turn_{};

  // The notes are timed here against the steady clock; the page plays them.
  host::ToneSynth timing_{1000};
  SteadyClock::time_point tones_start_{};
  std::int64_t tones_frames_ = 0;
};

WebPlatform::WebPlatform()
    : screen_(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight, 0xFF000000u) {
  qm_page_screen_pixels(screen_.data());
  tones_start_ = last_turn_ = SteadyClock::now();
  Resized();
}

bool WebPlatform::TakeKeys(std::deque<std::string>& keys) {
  bool any = false;
  char name[32];
  int mods = 0, repeat = 0;
  while (qm_page_next_key(name, sizeof name, &mods, &repeat)) {
    if (web::AppendKeys(name, mods, repeat != 0, keys) > 0) any = true;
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

void WebPlatform::Poll(bool idle, std::deque<std::string>& keys) {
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
  PresentIfDue();
  if (!idle || woke) return;

  // Sleep until the next clock step, the next animation frame when a
  // picture waits for one, the end of the notes or a key.
  double wait_ms =
      static_cast<double>(host::MicrosToNextTick(host::LocalMicrosSinceMidnight())) / 1000.0;
  CatchUpTones();
  const double tones_left_ms = timing_.TonesSecondsLeft() * 1000.0;
  if (tones_left_ms > 0) wait_ms = std::min(wait_ms, tones_left_ms);
  qm_page_wait(wait_ms, present_pending_ ? 1 : 0);
  last_turn_ = SteadyClock::now();
  TakeKeys(keys);
  Resized();
  PresentIfDue();
}

std::uint32_t WebPlatform::ClockTicks() { return host::TicksAt(host::LocalMicrosSinceMidnight()); }

void WebPlatform::ShowPlane(const Plane& plane, int mode) {
  plane_ = plane;
  mode_ = mode;
  present_pending_ = true;
  PresentIfDue();
}

void WebPlatform::PresentIfDue() {
  if (present_pending_ && qm_page_frame_ready()) Present();
}

void WebPlatform::Present() {
  present_pending_ = false;
  if (mode_ != shown_mode_) redraw_all_ = true;
  host::Rect area{0, 0, picture_w_, picture_h_};
  if (!redraw_all_) {
    // Only what changed is scaled and drawn again: a swinging pendulum or
    // a blinking name is a small part of the screen.
    const std::optional<host::Rect> changed = host::ChangedArea(plane_, shown_);
    if (!changed) return;
    area = scaler_.Reach(changed->x, changed->y, changed->x + changed->w - 1,
                         changed->y + changed->h - 1);
    if (area.w <= 0 || area.h <= 0) return;
  }
  host::PlaneToPixels(plane_, mode_, screen_.data(), kPlaneWidthBits);
  for (std::uint32_t& p : screen_) p = ToRgbaBytes(p);
  scaler_.Draw(screen_.data(), picture_.data(), picture_w_, area);
  qm_page_draw(picture_.data(), picture_w_, picture_h_, area.x, area.y, area.w, area.h,
               first_frame_ ? 1 : 0);
  first_frame_ = false;
  shown_ = plane_;
  shown_mode_ = mode_;
  redraw_all_ = false;
}

// --- sound ------------------------------------------------------------------

void WebPlatform::CatchUpTones() {
  const auto since = SteadyClock::now() - tones_start_;
  const std::int64_t due =
      std::chrono::duration_cast<microseconds>(since).count() * timing_.SampleRate() / 1000000;
  timing_.Skip(due - tones_frames_);
  tones_frames_ = due;
}

void WebPlatform::QueueTones(std::span<const Tone> tones) {
  CatchUpTones();
  timing_.Queue(tones);
  for (const Tone& t : tones) qm_page_tone(t.freq_hz, t.duration_s);
}

bool WebPlatform::TonesPlaying() {
  CatchUpTones();
  return timing_.TonesPlaying();
}

void WebPlatform::Bell() { qm_page_bell(host::kBellHz, host::kBellSeconds); }

}  // namespace

std::unique_ptr<Platform> MakeWebPlatform() { return std::make_unique<WebPlatform>(); }

void ReportWebExit(int status) { qm_page_exit(status); }

}  // namespace qm
