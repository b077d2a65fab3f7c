// The window backend: the window, its surface, the sound device and the
// events, in SDL's terms. The poll loop, its pacing, the classroom controls
// and what a picture holds are the session's (host/interactive_session.h),
// which this backend owns and feeds with its events; an idle poll sleeps in
// SDL's event wait until the next clock step, a key or a due picture.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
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
#include "platform/host/png_encoder.h"
#include "platform/host/prepared_start.h"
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

// A hang-up (the terminal the program was started from closed) ends the
// program as closing the window does, so a recording under way is saved.
// The window's library turns SIGINT and SIGTERM into a close by itself.
volatile std::sig_atomic_t g_hung_up = 0;
extern "C" void NoteHangUp(int) { g_hung_up = 1; }

class SdlPlatform;
// The open window, whose recording a lost display must not take with it:
// the display library ends the program through exit(), past every
// destructor, when its connection breaks.
SdlPlatform* g_open_window = nullptr;
void SaveRecordingAtExit();

class SdlPlatform final : public Platform {
 public:
  static std::unique_ptr<Platform> Make(const host::SessionOptions& options, std::string& error);
  ~SdlPlatform() override;
  // Finishes and saves a recording under way, as the program ends.
  void SaveRecordingNow();

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    session_.Poll(idle, reading, keys);
  }
  std::uint32_t ClockTicks() override { return session_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override { session_.ShowPlane(plane, mode); }
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override {
    session_.ShowEntryCursor(cursor);
  }
  void SetScene(std::string_view mark) override { session_.SetScene(mark); }
  void Publish(const Publication& item) override { session_.Publish(item); }
  void NumberEntered(std::string_view text) override { session_.NumberEntered(text); }

 private:
  explicit SdlPlatform(const host::SessionOptions& options);
  host::BackendCalls Calls();

  bool OpenWindow(std::string& error);
  void OpenAudio();
  void CloseAudio();
  static void AudioCallback(void* self, Uint8* stream, int len);

  // What the session asks of the window.
  std::int64_t RealMicros() const;
  void Pump(std::optional<std::int64_t> wait_us, bool for_frame);
  void HandleEvent(const SDL_Event& e);
  void ApplyFullscreen();
  void UpdateRefresh();
  bool FrameReady() const { return SteadyClock::now() - last_present_ >= refresh_; }
  void Present(const host::Screen& screen);
  void PaceNotes(int divisor, bool frozen, bool muted);
  double TonesSecondsLeft();
  std::optional<std::int64_t> TendSound();

  void CatchUpSilence();
  void WakeAudio();
  void RestAudioWhenQuiet();

  SteadyClock::time_point start_;
  bool english_ = false;  // a copied link keeps the course's language
  host::InteractiveSession session_;

  SDL_Window* window_ = nullptr;
  host::Presentation presentation_;
  std::vector<std::uint32_t> staging_;  // for a window of another format
  // What the window shows now, so that a new picture redraws only changes.
  SDL_Surface* shown_surface_ = nullptr;
  int shown_w_ = 0, shown_h_ = 0;
  SteadyClock::time_point last_present_{};
  SteadyClock::duration refresh_ = microseconds(1000000 / 60);

  SDL_AudioDeviceID audio_ = 0;
  bool audio_paused_ = true;
  std::optional<SteadyClock::time_point> quiet_since_;
  std::unique_ptr<host::ToneSynth> synth_;
  // Without a device the notes are timed against the clock instead.
  SteadyClock::time_point silence_start_{};
  std::int64_t silence_frames_ = 0;
};

SdlPlatform::SdlPlatform(const host::SessionOptions& options)
    : start_(SteadyClock::now()),
      english_(options.english),
      session_({.options = options,
                .start_tod_us = host::LocalMicrosSinceMidnight(),
                .shown_title = kTitle,
                .hold_clock_while_saving = true},
               Calls()) {}

// Saves `bytes` as pictures are saved and says where they went, and why
// not to the pictures folder if they did not; when nothing was saved,
// `failed` stands before the reason.
std::string SaveAsPicture(std::string_view scene, const std::tm& local, std::string_view extension,
                          std::string_view bytes, std::string_view failed) {
  std::string error, passed;
  const std::string path =
      host::SavePicture(scene, local, extension, bytes, host::ProcessEnv(), error, &passed);
  if (path.empty()) return std::string(failed) + error;
  return "saved " + path + (passed.empty() ? "" : " (" + passed + ")");
}

host::BackendCalls SdlPlatform::Calls() {
  return {
      .real_micros = [this] { return RealMicros(); },
      .pump = [this](std::optional<std::int64_t> wait_us,
                     bool for_frame) { Pump(wait_us, for_frame); },
      .frame_ready = [this] { return FrameReady(); },
      .present = [this](const host::Screen& screen) { Present(screen); },
      .show_title =
          [this](const std::string& title) {
            if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
          },
      .pace_notes = [this](int divisor, bool frozen,
                           bool muted) { PaceNotes(divisor, frozen, muted); },
      .catch_up_notes =
          [this] {
            // Notes timed without a device are brought up to now at the old pace.
            if (audio_ == 0 && synth_) CatchUpSilence();
          },
      .tones_seconds_left = [this] { return TonesSecondsLeft(); },
      .tend_sound = [this] { return TendSound(); },
      .save_picture =
          [](std::string_view scene, const std::tm& local, const std::vector<std::uint32_t>& pixels,
             int w, int h) {
            return SaveAsPicture(scene, local, ".png",
                                 host::EncodePng(pixels.data(), w, h, w, host::PngEffort::Fast),
                                 "");
          },
      .save_recording =
          [](std::string_view scene, const std::tm& started, const std::string& gif) {
            return SaveAsPicture(scene, started, ".gif", gif, "recording not saved: ");
          },
      .save_data =
          [](std::string_view scene, const std::tm& local, const std::string& table,
             const std::string& series) {
            return host::SaveTables(scene, local, table, series, host::ProcessEnv());
          },
      .recording_place = [] { return host::PicturesFolderCheck(host::ProcessEnv(), "recording"); },
      // The command line that opens the same lesson with the same entries,
      // on the clipboard, for a slide or a message to the class.
      .copy_link = [this](char letter, const std::vector<std::string>& entries) -> std::string {
        if (letter == 0) return "no lesson run yet: no link to copy";
        const std::string line = host::PreparedCommandLine(letter, entries, english_);
        if (SDL_SetClipboardText(line.c_str()) != 0) return "the link could not be copied";
        return "copied: " + line;
      },
      .save_session =
          [](std::string_view scene, const std::tm& local, const std::string& script) {
            return SaveAsPicture(scene, local, ".txt", script, "session not saved: ");
          },
      .link_changed = nullptr,
  };
}

std::int64_t SdlPlatform::RealMicros() const {
  return std::chrono::duration_cast<microseconds>(SteadyClock::now() - start_).count();
}

std::unique_ptr<Platform> SdlPlatform::Make(const host::SessionOptions& options,
                                            std::string& error) {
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
  p->session_.Start();
  struct sigaction hangup {};
  sigaction(SIGHUP, nullptr, &hangup);
  if (hangup.sa_handler != SIG_IGN) {  // nohup: still ignored
    hangup.sa_handler = NoteHangUp;
    sigemptyset(&hangup.sa_mask);
    hangup.sa_flags = 0;  // a wait in the library is cut short
    sigaction(SIGHUP, &hangup, nullptr);
  }
  static const bool at_exit = std::atexit(SaveRecordingAtExit) == 0;
  (void)at_exit;
  g_open_window = p.get();
  return p;
}

void SdlPlatform::SaveRecordingNow() {
  g_open_window = nullptr;
  session_.Finish();
}

void SaveRecordingAtExit() {
  if (g_open_window != nullptr) g_open_window->SaveRecordingNow();
}

SdlPlatform::~SdlPlatform() {
  if (g_open_window == this) g_open_window = nullptr;
  if (window_ != nullptr) session_.Finish();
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
  UpdateRefresh();
  SDL_StartTextInput();
  SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
  Present(session_.Shown());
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

// --- events -------------------------------------------------------------------

void SdlPlatform::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      session_.Close();
      return;
    case SDL_KEYDOWN:
      session_.KeyDown(NeutralKeyEvent(e.key));
      return;
    case SDL_TEXTINPUT:
      session_.TypeText(e.text.text, ModsOf(SDL_GetModState()));
      return;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          session_.Close();
          return;
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
          UpdateRefresh();
          presentation_.RedrawAll();
          session_.Redraw();
          return;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          presentation_.RedrawAll();
          session_.Redraw();
          return;
        default:
          return;
      }
    case SDL_AUDIODEVICEREMOVED:
      if (audio_ != 0 && e.adevice.iscapture == 0 && e.adevice.which == audio_) {
        // Go on silent, the notes still timed.
        CloseAudio();
        silence_start_ = SteadyClock::now();
        silence_frames_ = 0;
      }
      return;
    default:
      return;
  }
}

// Waits at most `wait_us` (and no longer than the next display refresh
// when a picture waits for it) for the first event, then takes them all.
// A switch of full screen can take a tenth of a second (without a window
// manager), and keys pressed meanwhile queue up; so the window switches at
// most once, after the queue is drained, and a close found in the queue
// ends the program first.
void SdlPlatform::Pump(std::optional<std::int64_t> wait_us, bool for_frame) {
  if (g_hung_up) session_.Close();
  SDL_Event e;
  if (wait_us && *wait_us > 0) {
    const auto now = SteadyClock::now();
    auto deadline = now + microseconds(*wait_us);
    if (for_frame) deadline = std::min(deadline, last_present_ + refresh_);
    const auto wait = std::chrono::ceil<milliseconds>(deadline - now);
    if (SDL_WaitEventTimeout(&e, static_cast<int>(std::max<long>(1, wait.count())))) {
      HandleEvent(e);
    }
  }
  while (SDL_PollEvent(&e)) HandleEvent(e);
  if (g_hung_up) session_.Close();
  ApplyFullscreen();
}

void SdlPlatform::ApplyFullscreen() {
  const bool want = session_.WantsFullScreen();
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  if (full == want) return;
  SDL_SetWindowFullscreen(window_, want ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(want ? SDL_DISABLE : SDL_ENABLE);
  presentation_.RedrawAll();
  session_.Redraw();
}

// --- screen -----------------------------------------------------------------

void SdlPlatform::Present(const host::Screen& screen) {
  last_present_ = SteadyClock::now();
  const Uint32 flags = SDL_GetWindowFlags(window_);
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) {
    presentation_.RedrawAll();  // on restore
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const host::Rect pic = host::FitPicture(surface->w, surface->h);
  presentation_.Resize(pic.w, pic.h);
  if (surface != shown_surface_ || surface->w != shown_w_ || surface->h != shown_h_) {
    presentation_.RedrawAll();
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int bpp = surface->format->BytesPerPixel;
  auto* corner = static_cast<Uint8*>(surface->pixels) + static_cast<long>(pic.y) * surface->pitch +
                 static_cast<long>(pic.x) * bpp;
  const Uint32 format = surface->format->format;
  // Only what changed since the last picture is drawn and sent again: a
  // swinging pendulum or a blinking name is a small part of the screen.
  std::optional<host::Presentation::Drawn> drawn;
  if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
    drawn =
        presentation_.Update(screen, reinterpret_cast<std::uint32_t*>(corner), surface->pitch / 4);
  } else {
    staging_.resize(static_cast<std::size_t>(pic.w) * pic.h);
    drawn = presentation_.Update(screen, staging_.data(), pic.w);
    if (drawn) {
      const host::Rect& a = drawn->area;
      SDL_ConvertPixels(
          a.w, a.h, SDL_PIXELFORMAT_ARGB8888,
          staging_.data() + static_cast<long>(a.y) * pic.w + a.x, pic.w * 4, format,
          corner + static_cast<long>(a.y) * surface->pitch + static_cast<long>(a.x) * bpp,
          surface->pitch);
    }
  }
  if (drawn && drawn->whole) {
    // The bars take the picture's background: black, or white on paper.
    const std::uint32_t bg = host::PaletteColour(screen.mode, 0, screen.palette);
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
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!drawn) return;  // the window shows this picture already
  if (drawn->whole) {
    SDL_UpdateWindowSurface(window_);
  } else {
    const SDL_Rect sent{pic.x + drawn->area.x, pic.y + drawn->area.y, drawn->area.w, drawn->area.h};
    SDL_UpdateWindowSurfaceRects(window_, &sent, 1);
  }
  shown_surface_ = surface;
  shown_w_ = surface->w;
  shown_h_ = surface->h;
}

// --- sound ------------------------------------------------------------------

// The notes follow the program's clock: its pace, its freeze; and the mute.
void SdlPlatform::PaceNotes(int divisor, bool frozen, bool muted) {
  if (!synth_) return;
  if (audio_ != 0) SDL_LockAudioDevice(audio_);
  synth_->SetPace(divisor, frozen);
  synth_->SetMuted(muted);
  const bool sounding = !synth_->Quiet();
  if (audio_ != 0) SDL_UnlockAudioDevice(audio_);
  if (sounding) WakeAudio();
}

std::optional<std::int64_t> SdlPlatform::TendSound() {
  RestAudioWhenQuiet();
  if (audio_paused_) return std::nullopt;
  return std::chrono::duration_cast<microseconds>(kAudioIdleGrace).count();
}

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

double SdlPlatform::TonesSecondsLeft() {
  if (audio_ == 0) {
    CatchUpSilence();
    return synth_->TonesSecondsLeft();
  }
  SDL_LockAudioDevice(audio_);
  const double left_s = synth_->TonesSecondsLeft();
  SDL_UnlockAudioDevice(audio_);
  return left_s;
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
  session_.Bell();
  if (audio_ == 0) return;
  SDL_LockAudioDevice(audio_);
  synth_->Bell();
  SDL_UnlockAudioDevice(audio_);
  WakeAudio();
}

}  // namespace

std::unique_ptr<Platform> MakeSdlPlatform(const host::SessionOptions& options, std::string& error) {
  return SdlPlatform::Make(options, error);
}

}  // namespace qm
