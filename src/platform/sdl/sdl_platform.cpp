// The window backend. The program busy-polls the keyboard and the clock; an
// idle poll here sleeps in the event wait until the next clock step, a key,
// or a due screen update, so a waiting lesson costs next to no processor.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/host/key_table.h"
#include "platform/host/palette.h"
#include "platform/host/scaler.h"
#include "platform/host/time_of_day.h"
#include "platform/host/tone_synth.h"
#include "platform/sdl/window_icon.h"

namespace qm {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr char kTitle[] = "Quillmere";
#ifndef QUILLMERE_APP_ID
#error "the build sets QUILLMERE_APP_ID, the name of the program's menu entry"
#endif
constexpr char kAppId[] = QUILLMERE_APP_ID;
constexpr int kAudioRate = 48000;
// A busy poll looks at the event queue no more often than this: keys still
// arrive at once for a person, and a drawing loop is not slowed by it.
constexpr auto kPumpInterval = milliseconds(1);
// The sound device is paused after this long with nothing to play.
constexpr auto kAudioIdleGrace = milliseconds(1000);

// True when the user named this video driver in SDL_VIDEODRIVER (a comma
// separated list), which is the only way the no-window drivers are welcome.
bool VideoDriverAskedFor(const char* driver) {
  const char* env = std::getenv("SDL_VIDEODRIVER");
  if (env == nullptr) return false;
  std::string list(env);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (strcasecmp(list.substr(start, end - start).c_str(), driver) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// The display and sound libraries report what they fail to find on standard
// error; the program says it in one line itself, or runs silent.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void DiscardLog(void*, int, SDL_LogPriority, const char*) {}

// The library's keys in the terms of the key table.
constexpr std::pair<SDL_Keycode, host::KeyName> kKeyNames[] = {
    {SDLK_RETURN, host::KeyName::Enter},
    {SDLK_KP_ENTER, host::KeyName::KeypadEnter},
    {SDLK_ESCAPE, host::KeyName::Escape},
    {SDLK_BACKSPACE, host::KeyName::Backspace},
    {SDLK_TAB, host::KeyName::Tab},
    {SDLK_UP, host::KeyName::Up},
    {SDLK_DOWN, host::KeyName::Down},
    {SDLK_LEFT, host::KeyName::Left},
    {SDLK_RIGHT, host::KeyName::Right},
    {SDLK_HOME, host::KeyName::Home},
    {SDLK_END, host::KeyName::End},
    {SDLK_PAGEUP, host::KeyName::PageUp},
    {SDLK_PAGEDOWN, host::KeyName::PageDown},
    {SDLK_INSERT, host::KeyName::Insert},
    {SDLK_DELETE, host::KeyName::Delete},
    {SDLK_F1, host::KeyName::F1},
    {SDLK_F2, host::KeyName::F2},
    {SDLK_F3, host::KeyName::F3},
    {SDLK_F4, host::KeyName::F4},
    {SDLK_F5, host::KeyName::F5},
    {SDLK_F6, host::KeyName::F6},
    {SDLK_F7, host::KeyName::F7},
    {SDLK_F8, host::KeyName::F8},
    {SDLK_F9, host::KeyName::F9},
    {SDLK_F10, host::KeyName::F10},
    {SDLK_F11, host::KeyName::F11},
    {SDLK_F12, host::KeyName::F12},
    {SDLK_KP_0, host::KeyName::Keypad0},
    {SDLK_KP_1, host::KeyName::Keypad1},
    {SDLK_KP_2, host::KeyName::Keypad2},
    {SDLK_KP_3, host::KeyName::Keypad3},
    {SDLK_KP_4, host::KeyName::Keypad4},
    {SDLK_KP_5, host::KeyName::Keypad5},
    {SDLK_KP_6, host::KeyName::Keypad6},
    {SDLK_KP_7, host::KeyName::Keypad7},
    {SDLK_KP_8, host::KeyName::Keypad8},
    {SDLK_KP_9, host::KeyName::Keypad9},
    {SDLK_KP_PERIOD, host::KeyName::KeypadPeriod},
};

host::KeyMods ModsOf(Uint16 mod) {
  host::KeyMods m;
  m.shift = (mod & KMOD_SHIFT) != 0;
  m.ctrl = (mod & KMOD_CTRL) != 0;
  m.alt = (mod & KMOD_ALT) != 0;
  m.num_lock = (mod & KMOD_NUM) != 0;
  return m;
}

host::KeyEvent NeutralKeyEvent(const SDL_KeyboardEvent& k) {
  host::KeyEvent e;
  e.mods = ModsOf(k.keysym.mod);
  e.repeat = k.repeat != 0;
  const SDL_Keycode sym = k.keysym.sym;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    e.name = host::KeyName::Letter;
    e.letter = static_cast<char>('a' + (sym - SDLK_a));
    return e;
  }
  for (const auto& [code, name] : kKeyNames) {
    if (sym == code) e.name = name;
  }
  return e;
}

class SdlPlatform final : public Platform {
 public:
  static std::unique_ptr<Platform> Make(std::string& error);
  ~SdlPlatform() override;

  void Poll(bool idle, std::deque<std::string>& keys) override;
  std::uint32_t ClockTicks() override;
  void ShowPlane(const Plane& plane, int mode) override;
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;

 private:
  SdlPlatform() = default;
  bool OpenWindow(std::string& error);
  void OpenAudio();
  void CloseAudio();
  static void AudioCallback(void* self, Uint8* stream, int len);

  // Returns true when the event should end an idle sleep.
  bool HandleEvent(const SDL_Event& e, std::deque<std::string>& keys);
  bool HandleKeyDown(const SDL_KeyboardEvent& k, std::deque<std::string>& keys);
  bool DrainEvents(std::deque<std::string>& keys);
  void ToggleFullscreen();
  void UpdateRefresh();

  bool PresentDue(SteadyClock::time_point now) const;
  void PresentIfDue();
  void Present();

  void CatchUpSilence();
  void WakeAudio();
  void RestAudioWhenQuiet();
  std::optional<SteadyClock::duration> TonesLeft();

  SDL_Window* window_ = nullptr;
  host::SharpScaler scaler_;
  std::vector<std::uint32_t> pixels_;   // the plane in colour, 640 x 200
  std::vector<std::uint32_t> staging_;  // for a window of another format

  Plane plane_{};
  int mode_ = 0;
  bool plane_stale_ = true;  // pixels_ lags plane_
  // What the window shows now, so that a new picture redraws only changes.
  Plane shown_{};
  int shown_mode_ = -1;
  SDL_Surface* shown_surface_ = nullptr;
  int shown_w_ = 0, shown_h_ = 0;
  bool redraw_all_ = true;
  bool present_pending_ = true;
  SteadyClock::time_point last_present_{};
  SteadyClock::duration refresh_ = microseconds(1000000 / 60);
  SteadyClock::time_point last_pump_{};
  bool quit_ = false;

  SDL_AudioDeviceID audio_ = 0;
  bool audio_paused_ = true;
  std::optional<SteadyClock::time_point> quiet_since_;
  std::unique_ptr<host::ToneSynth> synth_;
  // Without a device the notes are timed against the clock instead.
  SteadyClock::time_point silence_start_{};
  std::int64_t silence_frames_ = 0;
};

std::unique_ptr<Platform> SdlPlatform::Make(std::string& error) {
  SDL_LogSetOutputFunction(DiscardLog, nullptr);
  SDL_SetHint(SDL_HINT_APP_NAME, kTitle);
  SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, kTitle);
  // The window's class (X11) and app id (Wayland) name the menu entry, so
  // docks and task bars show its name and icon for the window. The video
  // drivers read these from the environment, not as hints.
  setenv("SDL_VIDEO_X11_WMCLASS", kAppId, 1);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kAppId, 1);
  int init = 0;
  {
    // Probing for a display that is not there makes the display libraries
    // complain on standard error; the one line below says it better.
    QuietStderr quiet;
    init = SDL_Init(SDL_INIT_VIDEO);
  }
  if (init != 0) {
    error = std::string("no display to open a window on (") + SDL_GetError() +
            "); --headless runs without one";
    SDL_Quit();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr ||
      ((strcasecmp(driver, "offscreen") == 0 || strcasecmp(driver, "dummy") == 0) &&
       !VideoDriverAskedFor(driver))) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0')) {
      error =
          "no display to open a window on (DISPLAY is not set); "
          "--headless runs without one";
    } else {
      error = std::string("cannot open a window on display ") +
              (x11 != nullptr && *x11 != '\0' ? x11 : wayland) + "; --headless runs without one";
    }
    SDL_Quit();
    return nullptr;
  }
  // The window's own shared-memory image is cheap everywhere; a window
  // surface drawn through OpenGL costs threads, memory and processor time
  // wherever OpenGL is emulated in software.
  if (strcasecmp(driver, "x11") == 0) {
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }
  std::unique_ptr<SdlPlatform> p(new SdlPlatform());
  if (!p->OpenWindow(error)) return nullptr;  // the destructor quits SDL
  p->OpenAudio();
  return p;
}

SdlPlatform::~SdlPlatform() {
  CloseAudio();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlPlatform::OpenWindow(std::string& error) {
  // The largest 320 x 240 multiple that leaves room around it on the desktop.
  int w = 640, h = 480;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    const int k = std::min(usable.w * 85 / 100 / 320, usable.h * 85 / 100 / 240);
    if (k > 2) {
      w = 320 * k;
      h = 240 * k;
    }
  }
  window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")";
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 160, 120);
  // SDL only reads the pixels while it copies them to the window.
  if (SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<std::uint8_t*>(sdl::kWindowIconRgba), sdl::kWindowIconSize,
          sdl::kWindowIconSize, 32, sdl::kWindowIconSize * 4, SDL_PIXELFORMAT_RGBA32)) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  if (SDL_GetWindowSurface(window_) == nullptr) {
    error = std::string("cannot draw in the window (") + SDL_GetError() + ")";
    return false;
  }
  pixels_.assign(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight, 0);
  UpdateRefresh();
  SDL_StartTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  Present();
  return true;
}

void SdlPlatform::OpenAudio() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlPlatform::AudioCallback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_ != 0) {
      synth_ = std::make_unique<host::ToneSynth>(have.freq);
      return;  // opened paused; woken by the first note or bell
    }
    // Without a device the sound system's watch for new ones only costs.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  synth_ = std::make_unique<host::ToneSynth>(kAudioRate);
  silence_start_ = SteadyClock::now();
}

void SdlPlatform::CloseAudio() {
  if (audio_ == 0) return;
  SDL_CloseAudioDevice(audio_);
  audio_ = 0;
}

void SdlPlatform::AudioCallback(void* self, Uint8* stream, int len) {
  auto* p = static_cast<SdlPlatform*>(self);
  p->synth_->Render(reinterpret_cast<std::int16_t*>(stream),
                    len / static_cast<int>(sizeof(std::int16_t)));
}

void SdlPlatform::UpdateRefresh() {
  SDL_DisplayMode m;
  int hz = 60;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &m) == 0 && m.refresh_rate > 0) {
    hz = std::clamp(m.refresh_rate, 20, 500);
  }
  refresh_ = microseconds(1000000 / hz);
}

// --- input ------------------------------------------------------------------

bool SdlPlatform::HandleKeyDown(const SDL_KeyboardEvent& k, std::deque<std::string>& keys) {
  host::KeyAction action = host::TranslateKeyDown(NeutralKeyEvent(k));
  if (action.toggle_fullscreen) ToggleFullscreen();
  if (action.key.empty()) return false;
  keys.push_back(std::move(action.key));
  return true;
}

bool SdlPlatform::HandleEvent(const SDL_Event& e, std::deque<std::string>& keys) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return true;
    case SDL_KEYDOWN:
      return HandleKeyDown(e.key, keys);
    case SDL_TEXTINPUT:
      return host::AppendTextKeys(e.text.text, ModsOf(SDL_GetModState()), keys) > 0;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          quit_ = true;
          return true;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          UpdateRefresh();
          present_pending_ = true;
          redraw_all_ = true;
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          present_pending_ = true;
          redraw_all_ = true;
          return true;
        default:
          return false;
      }
    case SDL_AUDIODEVICEREMOVED:
      if (audio_ != 0 && e.adevice.iscapture == 0 && e.adevice.which == audio_) {
        // Go on silent, the notes still timed.
        CloseAudio();
        silence_start_ = SteadyClock::now();
        silence_frames_ = 0;
      }
      return false;
    default:
      return false;
  }
}

bool SdlPlatform::DrainEvents(std::deque<std::string>& keys) {
  bool woke = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) woke |= HandleEvent(e, keys);
  last_pump_ = SteadyClock::now();
  return woke;
}

void SdlPlatform::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  present_pending_ = true;
  redraw_all_ = true;
}

void SdlPlatform::Poll(bool idle, std::deque<std::string>& keys) {
  if (quit_) throw StopRequested{};
  auto now = SteadyClock::now();
  if (!idle && now - last_pump_ < kPumpInterval) {
    PresentIfDue();
    return;
  }
  bool woke = DrainEvents(keys);
  if (quit_) throw StopRequested{};
  RestAudioWhenQuiet();
  PresentIfDue();
  if (!idle || woke) return;

  // Sleep until the next clock step, a due picture, the end of the notes
  // or an event that matters, whichever is first.
  now = SteadyClock::now();
  auto deadline = now + microseconds(host::MicrosToNextTick(host::LocalMicrosSinceMidnight()));
  if (present_pending_) deadline = std::min(deadline, last_present_ + refresh_);
  if (const auto left = TonesLeft()) deadline = std::min(deadline, now + *left);
  while (now < deadline) {
    const auto wait = std::chrono::ceil<milliseconds>(deadline - now);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long>(1, wait.count())))) {
      woke = HandleEvent(e, keys);
      woke |= DrainEvents(keys);
      if (quit_) throw StopRequested{};
      if (woke) break;
    }
    now = SteadyClock::now();
  }
  last_pump_ = SteadyClock::now();
  PresentIfDue();
}

std::uint32_t SdlPlatform::ClockTicks() { return host::TicksAt(host::LocalMicrosSinceMidnight()); }

// --- screen -----------------------------------------------------------------

void SdlPlatform::ShowPlane(const Plane& plane, int mode) {
  plane_ = plane;
  mode_ = mode;
  plane_stale_ = true;
  present_pending_ = true;
  PresentIfDue();
}

bool SdlPlatform::PresentDue(SteadyClock::time_point now) const {
  return present_pending_ && now - last_present_ >= refresh_;
}

void SdlPlatform::PresentIfDue() {
  if (PresentDue(SteadyClock::now())) Present();
}

void SdlPlatform::Present() {
  present_pending_ = false;
  last_present_ = SteadyClock::now();
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    redraw_all_ = true;  // on restore
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const host::Rect pic = host::FitPicture(surface->w, surface->h);
  if (scaler_.Width() != pic.w || scaler_.Height() != pic.h) scaler_.Resize(pic.w, pic.h);
  if (surface != shown_surface_ || surface->w != shown_w_ || surface->h != shown_h_ ||
      mode_ != shown_mode_) {
    redraw_all_ = true;
  }
  // Only what changed since the last picture is drawn and sent again: a
  // swinging pendulum or a blinking name is a small part of the screen.
  host::Rect area{0, 0, pic.w, pic.h};
  if (!redraw_all_) {
    const std::optional<host::Rect> changed = host::ChangedArea(plane_, shown_);
    if (!changed) return;  // the window shows this picture already
    area = scaler_.Reach(changed->x, changed->y, changed->x + changed->w - 1,
                         changed->y + changed->h - 1);
    if (area.w <= 0 || area.h <= 0) return;
  }
  if (plane_stale_) {
    host::PlaneToPixels(plane_, mode_, pixels_.data(), kPlaneWidthBits);
    plane_stale_ = false;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (redraw_all_) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const SDL_Rect bars[4] = {{0, 0, surface->w, pic.y},
                              {0, pic.y + pic.h, surface->w, surface->h - pic.y - pic.h},
                              {0, pic.y, pic.x, pic.h},
                              {pic.x + pic.w, pic.y, surface->w - pic.x - pic.w, pic.h}};
    for (const SDL_Rect& bar : bars) {
      if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
    }
  }
  const int bpp = surface->format->BytesPerPixel;
  auto* corner = static_cast<Uint8*>(surface->pixels) + static_cast<long>(pic.y) * surface->pitch +
                 static_cast<long>(pic.x) * bpp;
  const Uint32 format = surface->format->format;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    scaler_.Draw(pixels_.data(), reinterpret_cast<std::uint32_t*>(corner), surface->pitch / 4,
                 area);
  } else {
    staging_.resize(static_cast<std::size_t>(pic.w) * pic.h);
    scaler_.Draw(pixels_.data(), staging_.data(), pic.w, area);
    SDL_ConvertPixels(
        area.w, area.h, SDL_PIXELFORMAT_ARGB8888,
        staging_.data() + static_cast<long>(area.y) * pic.w + area.x, pic.w * 4, format,
        corner + static_cast<long>(area.y) * surface->pitch + static_cast<long>(area.x) * bpp,
        surface->pitch);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (redraw_all_) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect sent{pic.x + area.x, pic.y + area.y, area.w, area.h};
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  }
  shown_ = plane_;
  shown_mode_ = mode_;
  shown_surface_ = surface;
  shown_w_ = surface->w;
  shown_h_ = surface->h;
  redraw_all_ = false;
}

// --- sound ------------------------------------------------------------------

void SdlPlatform::CatchUpSilence() {
  const auto since = SteadyClock::now() - silence_start_;
  const std::int64_t due =
      std::chrono::duration_cast<microseconds>(since).count() * synth_->SampleRate() / 1000000;
  synth_->Skip(due - silence_frames_);
  silence_frames_ = due;
}

void SdlPlatform::WakeAudio() {
  quiet_since_.reset();
  if (audio_ != 0 && audio_paused_) {
    SDL_PauseAudioDevice(audio_, 0);
    audio_paused_ = false;
  }
}

void SdlPlatform::RestAudioWhenQuiet() {
  if (audio_ == 0 || audio_paused_) return;
  SDL_LockAudioDevice(audio_);
  const bool quiet = synth_->Quiet();
  SDL_UnlockAudioDevice(audio_);
  const auto now = SteadyClock::now();
  if (!quiet) {
    quiet_since_.reset();
  } else if (!quiet_since_) {
    quiet_since_ = now;
  } else if (now - *quiet_since_ >= kAudioIdleGrace) {
    SDL_PauseAudioDevice(audio_, 1);
    audio_paused_ = true;
  }
}

std::optional<SteadyClock::duration> SdlPlatform::TonesLeft() {
  double left_s = 0;
  if (audio_ != 0) {
    SDL_LockAudioDevice(audio_);
    left_s = synth_->TonesSecondsLeft();
    SDL_UnlockAudioDevice(audio_);
  } else {
    CatchUpSilence();
    left_s = synth_->TonesSecondsLeft();
  }
  if (left_s <= 0) return std::nullopt;
  return std::chrono::ceil<microseconds>(std::chrono::duration<double>(left_s));
}

void SdlPlatform::QueueTones(std::span<const Tone> tones) {
  if (audio_ != 0) {
    SDL_LockAudioDevice(audio_);
    synth_->Queue(tones);
    SDL_UnlockAudioDevice(audio_);
    WakeAudio();
  } else {
    CatchUpSilence();
    synth_->Queue(tones);
  }
}

bool SdlPlatform::TonesPlaying() {
  if (audio_ != 0) {
    SDL_LockAudioDevice(audio_);
    const bool playing = synth_->TonesPlaying();
    SDL_UnlockAudioDevice(audio_);
    return playing;
  }
  CatchUpSilence();
  return synth_->TonesPlaying();
}

void SdlPlatform::Bell() {
  if (audio_ == 0) return;
  SDL_LockAudioDevice(audio_);
  synth_->Bell();
  SDL_UnlockAudioDevice(audio_);
  WakeAudio();
}

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform(std::string& error) { return SdlPlatform::Make(error); }

}  // namespace qm
