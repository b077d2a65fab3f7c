// The browser backend: the canvas, the page's keys, its sound and its
// downloads, in the page's terms. The poll loop, its pacing, the classroom
// controls and what a picture holds are the session's
// (host/interactive_session.h), which this backend owns and feeds with the
// page's events. The page only runs between the program's polls, so a wait
// of the session hands control back to it (an ASYNCIFY sleep), and a long
// busy stretch yields now and then so that the page can draw and take keys.
// Everything the page does is in web/page.js; the calls into it are the
// Module.qmPage functions below.
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/entry_cursor.h"
#include "platform/host/interactive_session.h"
#include "platform/host/pacing.h"
#include "platform/host/palette.h"
#include "platform/host/png_encoder.h"
#include "platform/host/prepared_start.h"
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

// 1 when the page asks for the course in English (?lang=en).
EM_JS(int, qm_page_english, (), { return Module.qmPage.english() ? 1 : 0; });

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

// The page's side of the PNG encoder (host/png_encoder.h): `len` bytes at
// `data` as a zlib stream, by the browser's compression stream.
EM_ASYNC_JS(int, qm_page_deflate, (const unsigned char* data, int len, unsigned char** out), {
  if (typeof CompressionStream === 'undefined') return 0;
  const input = HEAPU8.slice(data, data + len);
  const stream = new Blob([input]).stream().pipeThrough(new CompressionStream('deflate'));
  const packed = new Uint8Array(await new Response(stream).arrayBuffer());
  const bytes = _malloc(packed.length);
  if (!bytes) return 0;
  HEAPU8.set(packed, bytes);
  HEAPU32[out >> 2] = bytes;
  return packed.length;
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

// 1 while the page is hidden (another tab, a minimised window).
EM_JS(int, qm_page_hidden, (), { return Module.qmPage.hidden() ? 1 : 0; });

// The words on the screen (the text grid, each row ending in a newline),
// the row of the number entry being edited (0 when none), the lesson and
// scene, the display mode and the freeze: the page's live text and the
// picture's accessible name.
EM_JS(void, qm_page_words,
      (const char* lines, int entry_row, const char* lesson, const char* scene, int mode,
       int frozen), {
  Module.qmPage.words(UTF8ToString(lines), entry_row, UTF8ToString(lesson), UTF8ToString(scene),
                      mode, frozen != 0);
});
// A lesson published something: a plot on show may fetch the table (0) or
// the series (1) again.
EM_JS(void, qm_page_published, (int which), { Module.qmPage.published(which); });

// The address's prepared start (?lesson=X&entries=A,B): returns bit 1 when
// it names a lesson, bit 2 when it gives entries.
EM_JS(int, qm_page_prepared, (char* lesson, int lesson_cap, char* entries, int entries_cap), {
  const p = Module.qmPage.prepared();
  stringToUTF8(p.lesson === null ? "" : p.lesson, lesson, lesson_cap);
  stringToUTF8(p.entries === null ? "" : p.entries, entries, entries_cap);
  return (p.lesson !== null ? 1 : 0) | (p.entries !== null ? 2 : 0);
});

// A line for the person, shown over the title.
EM_JS(void, qm_page_notice, (const char* text), { Module.qmPage.notice(UTF8ToString(text)); });

// The address query that reopens the lesson run now ("" before any).
EM_JS(void, qm_page_link, (const char* query), { Module.qmPage.link(UTF8ToString(query)); });

// Puts the page's address with that query on the clipboard.
EM_JS(void, qm_page_copy_link, (), { Module.qmPage.copyLink(); });
// clang-format on

extern "C" int qm_png_deflate(const unsigned char* data, int len, int, unsigned char** out) {
  return qm_page_deflate(data, len, out);
}

namespace qm {
namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::microseconds;

// A program that computes without waiting hands the page a turn this often,
// so that it can still draw and take keys.
constexpr std::int64_t kBusyTurnMicros = 12'000;
// The notes are timed here in steps this fine; the page plays them.
constexpr int kTimingRate = 1000;

class WebPlatform final : public Platform {
 public:
  WebPlatform(const host::SessionOptions& options, WebWords words);

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    session_.Poll(idle, reading, keys);
  }
  std::uint32_t ClockTicks() override { return session_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override {
    session_.ShowPlane(plane, mode);
    words_mode_ = mode;
    PublishWords();
  }
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override {
    session_.ShowEntryCursor(cursor);
    words_entry_row_ = cursor ? cursor->row : 0;
    PublishWords();
  }
  void SetScene(std::string_view mark) override {
    session_.SetScene(mark);
    words_scene_ = mark;
    PublishWords();
  }
  void Publish(const Publication& item) override {
    session_.Publish(item);
    const bool series =
        item.kind == Publication::Kind::Series || item.kind == Publication::Kind::Step;
    qm_page_published(series ? 1 : 0);
    // A new run begins with no series.
    if (item.kind == Publication::Kind::Run) qm_page_published(1);
  }
  const host::RunLog& Published() const { return session_.Published(); }
  void NumberEntered(std::string_view text) override { session_.NumberEntered(text); }
  ~WebPlatform() override;

 private:
  host::BackendCalls Calls();
  // What the session asks of the page.
  std::int64_t RealMicros() const;
  void Pump(std::optional<std::int64_t> wait_us, bool for_frame);
  void TakeKeys();
  void Resized();
  void Present(const host::Screen& screen);
  void CatchUpTones();
  // Tells the page the words on the screen and the lesson's state, when
  // they changed.
  void PublishWords();

  SteadyClock::time_point start_;
  WebWords words_;
  bool english_ = false;  // a copied link keeps the course's language
  std::string words_scene_ = kMenuMark;
  int words_mode_ = 0;
  int words_entry_row_ = 0;
  std::string words_sent_;
  host::InteractiveSession session_;

  // The canvas's picture, scaled, in the page's byte order.
  host::Presentation presentation_{host::PixelOrder::RgbaBytes};
  std::vector<std::uint32_t> picture_;
  int picture_w_ = 0, picture_h_ = 0;
  bool first_frame_ = true;
  bool hidden_ = false;
  // The screen as a saved picture holds it, 640 x 200 RGBA, for screenshot().
  host::Presentation screen_presentation_{host::PixelOrder::RgbaBytes};
  std::vector<std::uint32_t> screen_;

  // The notes are timed here against the real clock, at the program's
  // pace; the page plays them.
  host::ToneSynth timing_{kTimingRate};
  std::int64_t timing_us_ = 0;  // real time the timing has reached
  int stretch_ = 1;             // the program clock's divisor
  bool muted_ = false;
};

// The page's one program, for the tables it asks for (qm_published_csv).
WebPlatform* page_platform = nullptr;

WebPlatform::~WebPlatform() {
  if (page_platform == this) page_platform = nullptr;
}

WebPlatform::WebPlatform(const host::SessionOptions& options, WebWords words)
    : start_(SteadyClock::now()),
      words_(std::move(words)),
      english_(options.english),
      session_({.options = options,
                .start_tod_us = host::LocalMicrosSinceMidnight(),
                .shown_title = "",
                .hold_clock_while_saving = false,
                .busy_turn_us = kBusyTurnMicros},
               Calls()),
      screen_(static_cast<std::size_t>(kPlaneWidthBits) * kPlaneHeight, 0xFF000000u) {
  screen_presentation_.Resize(kPlaneWidthBits, kPlaneHeight);
  qm_page_screen_pixels(screen_.data());
  Resized();
  session_.Start();
  page_platform = this;
}

host::BackendCalls WebPlatform::Calls() {
  return {
      .real_micros = [this] { return RealMicros(); },
      .pump = [this](std::optional<std::int64_t> wait_us,
                     bool for_frame) { Pump(wait_us, for_frame); },
      .frame_ready = [] { return qm_page_frame_ready() != 0; },
      .present = [this](const host::Screen& screen) { Present(screen); },
      .show_title =
          [this](const std::string& title) {
            qm_page_title(title.c_str());
            PublishWords();  // the freeze is part of the lesson's state
          },
      .pace_notes =
          [this](int divisor, bool frozen, bool muted) {
            timing_.SetPace(divisor, frozen);
            timing_.SetMuted(muted);
            stretch_ = divisor;
            muted_ = muted;
            qm_page_sound_state(frozen ? 1 : 0, muted ? 1 : 0);
          },
      .catch_up_notes = [this] { CatchUpTones(); },
      .tones_seconds_left =
          [this] {
            CatchUpTones();
            return timing_.TonesSecondsLeft();
          },
      .tend_sound = nullptr,
      // F12: handed to the browser as a download.
      .save_picture =
          [](std::string_view scene, const std::tm& local, const std::vector<std::uint32_t>& pixels,
             int w, int h) {
            const std::string png = host::EncodePng(pixels.data(), w, h, w, host::PngEffort::Fast);
            if (png.empty()) return std::string("picture not saved");
            const std::string name = host::PictureName(scene, local, ".png");
            qm_page_save_file(png.data(), static_cast<int>(png.size()), name.c_str(), "image/png");
            return "saved " + name;
          },
      // Shift+F12: handed to the browser as a download when it stops.
      .save_recording =
          [](std::string_view scene, const std::tm& started, const std::string& gif) {
            if (gif.empty()) return std::string("recording not saved");
            const std::string name = host::PictureName(scene, started, ".gif");
            qm_page_save_file(gif.data(), static_cast<int>(gif.size()), name.c_str(), "image/gif");
            return "saved " + name;
          },
      // Ctrl+S and the page's button: the tables as downloads.
      .save_data =
          [](std::string_view scene, const std::tm& local, const std::string& table,
             const std::string& series) {
            const std::string table_name = host::PictureName(scene, local, "-runs.csv");
            qm_page_save_file(table.data(), static_cast<int>(table.size()), table_name.c_str(),
                              "text/csv");
            if (series.empty()) return "saved " + table_name + " (this run has no series)";
            const std::string series_name = host::PictureName(scene, local, "-series.csv");
            qm_page_save_file(series.data(), static_cast<int>(series.size()), series_name.c_str(),
                              "text/csv");
            return "saved " + table_name + " and " + series_name;
          },
      .copy_link =
          [this](char letter, const std::vector<std::string>& entries) {
            qm_page_link(letter == 0 ? "" : host::PreparedQuery(letter, entries, english_).c_str());
            qm_page_copy_link();
            return std::string(letter == 0 ? "link copied (no lesson run yet)" : "link copied");
          },
      // The session as a key script, a download; --headless --keys-file
      // plays it again.
      .save_session =
          [](std::string_view scene, const std::tm& local, const std::string& script) {
            const std::string name = host::PictureName(scene, local, ".txt");
            qm_page_save_file(script.data(), static_cast<int>(script.size()), name.c_str(),
                              "text/plain");
            return "saved " + name;
          },
      .link_changed =
          [this](char letter, const std::vector<std::string>& entries) {
            qm_page_link(letter == 0 ? "" : host::PreparedQuery(letter, entries, english_).c_str());
          },
  };
}

std::int64_t WebPlatform::RealMicros() const {
  return std::chrono::duration_cast<microseconds>(SteadyClock::now() - start_).count();
}

// With a wait, hands the page a turn first: it sleeps at most that long,
// less when a key arrives, the picture's size changes or (if `for_frame`)
// an animation frame begins.
void WebPlatform::Pump(std::optional<std::int64_t> wait_us, bool for_frame) {
  if (wait_us) {
    qm_page_wait(static_cast<double>(std::max<std::int64_t>(*wait_us, 0)) / 1000.0,
                 for_frame ? 1 : 0);
  }
  TakeKeys();
  Resized();
  // A hidden page would only be woken about once a second: the lesson
  // freezes instead, and goes on where it stood when shown.
  const bool hidden = qm_page_hidden() != 0;
  if (hidden != hidden_) {
    hidden_ = hidden;
    session_.SetHidden(hidden);
  }
}

void WebPlatform::TakeKeys() {
  char name[32];
  int mods = 0, repeat = 0;
  while (qm_page_next_key(name, sizeof name, &mods, &repeat)) {
    web::KeyPress press = web::TranslateBrowserKey(name, mods, repeat != 0);
    if (press.control) session_.ApplyControl(*press.control);
    for (std::string& key : press.keys) session_.TypeKey(std::move(key));
  }
}

void WebPlatform::Resized() {
  int w = 0, h = 0;
  if (!qm_page_picture_size(&w, &h) && w == picture_w_ && h == picture_h_) return;
  picture_w_ = std::max(1, w);
  picture_h_ = std::max(1, h);
  presentation_.Resize(picture_w_, picture_h_);
  presentation_.RedrawAll();
  picture_.assign(static_cast<std::size_t>(picture_w_) * picture_h_, 0xFF000000u);
  session_.Redraw();
}

// --- screen -----------------------------------------------------------------

void WebPlatform::Present(const host::Screen& screen) {
  // screenshot() takes the screen as a saved picture holds it, as the
  // headless driver writes it.
  screen_presentation_.Update(screen.Saved(), screen_.data(), kPlaneWidthBits);
  const std::optional<host::Presentation::Drawn> drawn =
      presentation_.Update(screen, picture_.data(), picture_w_);
  if (!drawn) return;
  const host::Rect& a = drawn->area;
  qm_page_draw(picture_.data(), picture_w_, picture_h_, a.x, a.y, a.w, a.h, first_frame_ ? 1 : 0);
  first_frame_ = false;
}

void WebPlatform::PublishWords() {
  std::string lines;
  if (words_.text_lines) {
    for (const std::string& line : words_.text_lines()) lines += line + '\n';
  }
  const std::string lesson = words_.lesson_name ? words_.lesson_name(words_scene_) : "";
  const bool frozen = session_.State().Frozen();
  std::string words = lines;
  words += '\0' + lesson + '\0' + words_scene_ + '\0' + std::to_string(words_entry_row_) + ' ' +
           std::to_string(words_mode_) + ' ' + (frozen ? '1' : '0');
  if (words == words_sent_) return;
  words_sent_ = std::move(words);
  qm_page_words(lines.c_str(), words_entry_row_, lesson.c_str(), words_scene_.c_str(), words_mode_,
                frozen ? 1 : 0);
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
  for (const Tone& t : tones) qm_page_tone(t.freq_hz, t.duration_s * stretch_);
}

bool WebPlatform::TonesPlaying() {
  CatchUpTones();
  return timing_.TonesPlaying();
}

void WebPlatform::Bell() {
  session_.Bell();
  if (!muted_) qm_page_bell(host::kBellHz, host::kBellSeconds);
}

}  // namespace

std::unique_ptr<Platform> MakeWebPlatform(const host::SessionOptions& options, WebWords words) {
  return std::make_unique<WebPlatform>(options, std::move(words));
}

host::ControlSettings PageSettings() {
  int divisor = 1, paper = 0, muted = 0;
  qm_page_settings(&divisor, &paper, &muted);
  host::ControlSettings s;
  s.speed_divisor = host::ValidDivisor(divisor) ? divisor : 1;
  s.palette = paper != 0 ? host::PaletteKind::Paper : host::PaletteKind::Classic;
  s.muted = muted != 0;
  return s;
}

bool PageInEnglish() { return qm_page_english() != 0; }

void ReportWebExit(int status) { qm_page_exit(status); }

void PagePreparedStart(std::optional<std::string>& lesson, std::optional<std::string>& entries) {
  std::vector<char> l(64), e(8192);
  const int given =
      qm_page_prepared(l.data(), static_cast<int>(l.size()), e.data(), static_cast<int>(e.size()));
  lesson = (given & 1) ? std::optional<std::string>(l.data()) : std::nullopt;
  entries = (given & 2) ? std::optional<std::string>(e.data()) : std::nullopt;
}

void ShowPageNotice(const std::string& text) { qm_page_notice(text.c_str()); }

}  // namespace qm

namespace {
std::string published_text;
}  // namespace

// The page's window.quillmere.csv() (which 0) and series() (1): the text is
// made here and read at qm_published_data(), its length returned.
extern "C" EMSCRIPTEN_KEEPALIVE int qm_published_csv(int which) {
  if (qm::page_platform == nullptr) {
    published_text.clear();
  } else {
    const qm::host::RunLog& log = qm::page_platform->Published();
    published_text = which == 0 ? log.TableCsv() : log.SeriesCsv();
  }
  return static_cast<int>(published_text.size());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* qm_published_data() { return published_text.data(); }
