// The window backend. The program busy-polls the keyboard and the clock; an
// idle poll here sleeps in the event wait until the next clock step, a key,
// or a due screen update, so a waiting lesson costs next to no processor.
// The classroom controls (host/controls.h) sit between the window and the
// program: the clock and the keys the program sees pass through them.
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

#include "platform/host/controls.h"
#include "platform/host/entry_cursor.h"
#include "platform/host/interactive_session.h"
#include "platform/host/key_table.h"
#include "platform/host/pacing.h"
#include "platform/host/palette.h"
#include "platform/host/program_clock.h"
#include "platform/host/scaler.h"
#include "platform/host/screenshot.h"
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
    {SDLK_PAUSE, host::KeyName::Pause},
    {SDLK_SCROLLLOCK, host::KeyName::ScrollLock},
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

class SdlPlatform final : public Platform, private host::InteractiveSession {
 public:
  static std::unique_ptr<Platform> Make(const WindowOptions& options, std::string& error);
  ~SdlPlatform() override;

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
  explicit SdlPlatform(const WindowOptions& options);
  // What the classroom controls ask of the window.
  std::int64_t RealMicros() const override;
  void ApplyPace() override;
  void ShowTitle(const std::string& title) override;
  void WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) override;
  std::string SaveScreenshot() override;
  std::string SaveRecording(const std::string& scene, const std::tm& started,
                            const std::string& gif) override;
  void ToggleFullScreen() override;
  void CatchUpNotes() override;

  bool OpenWindow(std::string& error);
  void OpenAudio();
  void CloseAudio();
  static void AudioCallback(void* self, Uint8* stream, int len);

  // Returns true when the event should end an idle sleep.
  bool HandleEvent(const SDL_Event& e, std::deque<std::string>& keys);
  bool HandleKeyDown(const SDL_KeyboardEvent& k, std::deque<std::string>& keys);
  bool DrainEvents(std::deque<std::string>& keys);
  void ApplyFullscreen();
  void UpdateRefresh();

  bool PresentDue(SteadyClock::time_point now) const;
  void PresentIfDue() override;
  void Present();

  void CatchUpSilence();
  void WakeAudio();
  void RestAudioWhenQuiet();
  std::optional<SteadyClock::duration> TonesLeft();

  host::PollPace pace_;
  bool want_fullscreen_ = false;
  SteadyClock::time_point start_;

  SDL_Window* window_ = nullptr;
  host::SharpScaler scaler_;
  std::vector<std::uint32_t> pixels_;   // the view in colour, 640 x 200
  std::vector<std::uint32_t> staging_;  // for a window of another format

  // The plane with the entry cursor over it, as last turned into pixels_.
  Plane view_{};
  bool pixels_stale_ = true;
  host::PaletteKind pixels_palette_ = host::PaletteKind::Classic;
  // What the window shows now, so that a new picture redraws only changes.
  Plane shown_{};
  int shown_mode_ = -1;
  host::PaletteKind shown_palette_ = host::PaletteKind::Classic;
  SDL_Surface* shown_surface_ = nullptr;
  int shown_w_ = 0, shown_h_ = 0;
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

SdlPlatform::SdlPlatform(const WindowOptions& options)
    : host::InteractiveSession({.controls = options.controls,
                                .lesson_letter = options.lesson_letter,
                                .start_tod_us = host::LocalMicrosSinceMidnight(),
                                .shown_title = kTitle,
                                .hold_clock_while_saving = true}),
      start_(SteadyClock::now()) {}

std::int64_t SdlPlatform::RealMicros() const {
  return std::chrono::duration_cast<microseconds>(SteadyClock::now() - start_).count();
}

std::unique_ptr<Platform> SdlPlatform::Make(const WindowOptions& options, std::string& error) {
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
  std::unique_ptr<SdlPlatform> p(new SdlPlatform(options));
  if (!p->OpenWindow(error)) return nullptr;  // the destructor quits SDL
  p->OpenAudio();
  p->ApplyPace();
  p->UpdateTitle();
  return p;
}

SdlPlatform::~SdlPlatform() {
  // Closing the window while recording keeps the recording.
  if (recorder_) ToggleRecording();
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
  if (action.control) {
    ApplyControl(*action.control);
    return true;
  }
  if (action.key.empty()) return false;
  controls_.Deliver(std::move(action.key), keys);
  return true;
}

bool SdlPlatform::HandleEvent(const SDL_Event& e, std::deque<std::string>& keys) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      return true;
    case SDL_KEYDOWN:
      return HandleKeyDown(e.key, keys);
    case SDL_TEXTINPUT: {
      std::deque<std::string> typed;
      if (host::AppendTextKeys(e.text.text, ModsOf(SDL_GetModState()), typed) == 0) return false;
      for (std::string& key : typed) controls_.Deliver(std::move(key), keys);
      return true;
    }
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

// A switch of full screen can take a tenth of a second (without a window
// manager), and keys pressed meanwhile queue up. So a toggle only says what
// is wanted; once the queue is drained the window switches at most once,
// and a close found in the queue ends the program first.
void SdlPlatform::ToggleFullScreen() { want_fullscreen_ = !want_fullscreen_; }

void SdlPlatform::ApplyFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (full == want_fullscreen_) return;
  SDL_SetWindowFullscreen(window_, want_fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(want_fullscreen_ ? SDL_DISABLE : SDL_ENABLE);
  present_pending_ = true;
  redraw_all_ = true;
}

void SdlPlatform::Poll(bool idle, Reading reading, std::deque<std::string>& keys) {
  if (quit_) throw StopRequested{};
  // Only a poll that shows the program nothing new may sleep (see pacing.h).
  const bool may_sleep = host::MaySleep(pace_, idle, reading);
  auto now = SteadyClock::now();
  if (recorder_) recorder_->Tick(ProgramMicros());
  if (!idle && now - last_pump_ < kPumpInterval) {
    PresentIfDue();
    return;
  }
  bool woke = DrainEvents(keys);
  if (quit_) throw StopRequested{};
  ApplyFullscreen();
  woke |= HoldWhileFrozen(keys);
  RestAudioWhenQuiet();
  UpdateCursorBlink();
  UpdateTitle();
  PresentIfDue();
  if (!may_sleep || woke) return;

  // Sleep until the program's clock steps on, a due picture, the end of
  // the notes, the cursor's blink, the title's next change or an event that
  // matters, whichever is first.
  now = SteadyClock::now();
  const std::int64_t real_us = RealMicros();
  std::optional<std::int64_t> tones_left_us;
  if (const auto left = TonesLeft()) {
    tones_left_us = std::chrono::duration_cast<microseconds>(*left).count();
  }
  auto deadline = now + microseconds(MicrosToWake(real_us, tones_left_us));
  if (present_pending_) deadline = std::min(deadline, last_present_ + refresh_);
  while (now < deadline) {
    const auto wait = std::chrono::ceil<milliseconds>(deadline - now);
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long>(1, wait.count())))) {
      woke = HandleEvent(e, keys);
      woke |= DrainEvents(keys);
      if (quit_) throw StopRequested{};
      ApplyFullscreen();
      if (woke) break;
    }
    now = SteadyClock::now();
  }
  last_pump_ = SteadyClock::now();
  HoldWhileFrozen(keys);
  UpdateCursorBlink();
  UpdateTitle();
  PresentIfDue();
}

std::uint32_t SdlPlatform::ClockTicks() { return ProgramTicks(); }

// --- classroom controls ---------------------------------------------------

void SdlPlatform::CatchUpNotes() {
  // Notes timed without a device are brought up to now at the old pace.
  if (audio_ == 0 && synth_) CatchUpSilence();
}

// The notes follow the program's clock: its pace, its freeze; and the mute.
void SdlPlatform::ApplyPace() {
  if (!synth_) return;
  if (audio_ != 0) SDL_LockAudioDevice(audio_);
  synth_->SetPace(controls_.SpeedDivisor(), controls_.Frozen());
  synth_->SetMuted(controls_.Muted());
  const bool sounding = !synth_->Quiet();
  if (audio_ != 0) SDL_UnlockAudioDevice(audio_);
  if (sounding) WakeAudio();
}

// While frozen the window still redraws, changes size, takes pictures and
// closes.
void SdlPlatform::WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) {
  RestAudioWhenQuiet();
  const auto now = SteadyClock::now();
  auto deadline = now + microseconds(wait_us);
  if (present_pending_) deadline = std::min(deadline, last_present_ + refresh_);
  if (!audio_paused_) deadline = std::min(deadline, now + kAudioIdleGrace);
  const auto wait = std::chrono::ceil<milliseconds>(deadline - now);
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long>(1, wait.count())))) {
    HandleEvent(e, keys);
    DrainEvents(keys);
    if (quit_) throw StopRequested{};
    ApplyFullscreen();
  }
}

// Where a picture went, and why not to the pictures folder if it did not.
static std::string SavedLine(const std::string& path, const std::string& passed) {
  return "saved " + path + (passed.empty() ? "" : " (" + passed + ")");
}

std::string SdlPlatform::SaveScreenshot() {
  std::string error, passed;
  const std::string path =
      host::SavePicture(Scene(), LocalTimeNow(), ".png", host::ScreenPng(plane_, mode_, Palette()),
                        host::ProcessEnv(), error, &passed);
  return path.empty() ? error : SavedLine(path, passed);
}

std::string SdlPlatform::SaveRecording(const std::string& scene, const std::tm& started,
                                       const std::string& gif) {
  std::string error, passed;
  const std::string path =
      host::SavePicture(scene, started, ".gif", gif, host::ProcessEnv(), error, &passed);
  return path.empty() ? "recording not saved: " + error : SavedLine(path, passed);
}

void SdlPlatform::ShowTitle(const std::string& title) {
  if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

// --- screen -----------------------------------------------------------------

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
  const host::PaletteKind palette = Palette();
  if (surface != shown_surface_ || surface->w != shown_w_ || surface->h != shown_h_ ||
      mode_ != shown_mode_ || palette != shown_palette_) {
    redraw_all_ = true;
  }
  // The entry cursor is drawn over the picture here, never into the plane.
  Plane view = plane_;
  if (cursor_ && cursor_lit_) host::DrawEntryCursor(view, mode_, *cursor_);
  if (view != view_ || palette != pixels_palette_) pixels_stale_ = true;
  // Only what changed since the last picture is drawn and sent again: a
  // swinging pendulum or a blinking name is a small part of the screen.
  host::Rect area{0, 0, pic.w, pic.h};
  if (!redraw_all_) {
    const std::optional<host::Rect> changed = host::ChangedArea(view, shown_);
    if (!changed) return;  // the window shows this picture already
    area = scaler_.Reach(changed->x, changed->y, changed->x + changed->w - 1,
                         changed->y + changed->h - 1);
    if (area.w <= 0 || area.h <= 0) return;
  }
  if (pixels_stale_) {
    view_ = view;
    pixels_palette_ = palette;
    host::PlaneToPixels(view_, mode_, pixels_.data(), kPlaneWidthBits, palette);
    pixels_stale_ = false;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (redraw_all_) {
    // The bars take the picture's background: black, or white on paper.
    const std::uint32_t bg = host::PaletteColour(mode_, 0, palette);
    const Uint32 black = SDL_MapRGB(surface->format, static_cast<Uint8>(bg >> 16),
                                    static_cast<Uint8>(bg >> 8), static_cast<Uint8>(bg));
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
  shown_ = view;
  shown_mode_ = mode_;
  shown_palette_ = palette;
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
  // The notes keep the program's clock: frozen they never end, slowed they
  // take longer.
  if (left_s <= 0 || controls_.Frozen()) return std::nullopt;
  return std::chrono::ceil<microseconds>(
      std::chrono::duration<double>(left_s * controls_.SpeedDivisor()));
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

std::unique_ptr<Platform> MakeSdlPlatform(const WindowOptions& options, std::string& error) {
  return SdlPlatform::Make(options, error);
}

}  // namespace qm
