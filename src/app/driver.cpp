#include "app/driver.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/command_help.h"
#include "app/run_program.h"
#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/headless/png_writer.h"
#include "platform/host/entry_cursor.h"
#ifndef QUILLMERE_NO_GIF
#include "platform/host/gif_recorder.h"
#endif
#include "platform/host/screenshot_path.h"
#include "shell/lesson_table.h"

#if defined(QUILLMERE_HAVE_SDL) && __has_include("platform/sdl/sdl_platform.h")
#include "platform/sdl/sdl_platform.h"
#define QM_WINDOW 1
#endif

namespace qm {

namespace {

// 1, 1/2, 1/4 or 1/8 of real time, written as a fraction or a decimal;
// returns the divisor or 0.
int ParseSpeed(const std::string& s) {
  for (const int d : {1, 2, 4, 8}) {
    if (s == "1/" + std::to_string(d)) return d;
  }
  char* end = nullptr;
  const double f = std::strtod(s.c_str(), &end);
  if (s.empty() || *end != '\0') return 0;
  for (const int d : {1, 2, 4, 8}) {
    if (f == 1.0 / d) return d;
  }
  return 0;
}

// Exactly HH:MM:SS, two digits each: no signs, blanks or short fields.
bool ParseClock(const std::string& s, std::uint32_t& ms) {
  if (s.size() != 8 || s[2] != ':' || s[5] != ':') return false;
  auto field = [&](std::size_t at) {
    const char a = s[at], b = s[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int h = field(0), m = field(3), sec = field(6);
  if (h < 0 || h > 23 || m < 0 || m > 59 || sec < 0 || sec > 59) return false;
  ms = static_cast<std::uint32_t>(((h * 60 + m) * 60 + sec) * 1000);
  return true;
}

// Writes `bytes` to `path`: a regular file (or a new one) through a
// temporary file beside it renamed over it, so that a failed write leaves
// the old file whole; anything else (a device, a pipe) in place.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  if (bytes.empty()) return false;
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return static_cast<bool>(out);
  }
  const std::filesystem::path target(path);
  std::string tmp =
      (target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path()).string() +
      "/." + target.filename().string() + ".XXXXXX";
  const int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  host::NewFile file{tmp, fd};
  if (!host::FinishNewFile(file, bytes)) return false;
  ::chmod(tmp.c_str(), 0644);
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  for (const std::string& l : lines) out << l << '\n';
  return static_cast<bool>(out);
}

}  // namespace

std::optional<DriverOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string& error) {
  DriverOptions o;
  bool keys_given = false, headless_only = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--keys" || a == "--keys-file") {
      if (!value(v)) return std::nullopt;
      if (keys_given) {
        error = "give only one of --keys and --keys-file";
        return std::nullopt;
      }
      keys_given = headless_only = true;
      if (a == "--keys") {
        o.keys = v;
      } else {
        std::ifstream in(v, std::ios::binary);
        if (!in) {
          error = "cannot read key script file " + v;
          return std::nullopt;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        o.keys = ss.str();
      }
    } else if (a == "--screenshot" || a == "--text") {
      if (!value(v)) return std::nullopt;
      (a == "--screenshot" ? o.screenshot : o.text) = v;
      headless_only = true;
    } else if (a == "--after") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      const double s = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0 || s > 1e6) {
        error = "--after needs a number of seconds, not '" + v + "'";
        return std::nullopt;
      }
      o.after_s = s;
      headless_only = true;
    } else if (a == "--record") {
      if (!value(v)) return std::nullopt;
#ifdef QUILLMERE_NO_GIF
      // The web builds have no GIF encoder (giflib is not built for them).
      error = "--record is not available in this build";
      return std::nullopt;
#endif
      o.record = v;
      headless_only = true;
    } else if (a == "--cursor") {
      o.cursor = true;
      headless_only = true;
    } else if (a == "--palette") {
      if (!value(v)) return std::nullopt;
      if (v != "classic" && v != "paper") {
        error = "--palette is classic or paper, not '" + v + "'";
        return std::nullopt;
      }
      o.paper = v == "paper";
    } else if (a == "--speed") {
      if (!value(v)) return std::nullopt;
      o.speed_divisor = ParseSpeed(v);
      if (o.speed_divisor == 0) {
        error = "--speed is 1, 1/2, 1/4 or 1/8, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--clock") {
      if (!value(v)) return std::nullopt;
      if (!ParseClock(v, o.clock_ms)) {
        error = "--clock needs a time of day HH:MM:SS, not '" + v + "'";
        return std::nullopt;
      }
      headless_only = true;
    } else if (a == "--help" || a == "-h" || a == "--version") {
      error = a + " goes alone";
      return std::nullopt;
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (headless_only && !o.headless) {
    error =
        "--keys, --keys-file, --screenshot, --text, --record, --cursor, --after and --clock go "
        "with --headless";
    return std::nullopt;
  }
  if (o.record && (o.record == o.screenshot || o.record == o.text)) {
    error = "--record needs a file of its own, not " + *o.record;
    return std::nullopt;
  }
  try {
    (void)ParseKeyScript(o.keys);
  } catch (const ScriptError& e) {
    error = e.what();
    return std::nullopt;
  }
  return o;
}

namespace {

host::PaletteKind PaletteOf(const DriverOptions& o) {
  return o.paper ? host::PaletteKind::Paper : host::PaletteKind::Classic;
}

// The screen as a picture shows it: with --cursor, the entry cursor over it.
Plane PictureOf(const Plane& plane, int mode, const std::optional<EntryCursor>& cursor,
                const DriverOptions& o) {
  Plane picture = plane;
  if (o.cursor && cursor) host::DrawEntryCursor(picture, mode, *cursor);
  return picture;
}

#ifndef QUILLMERE_NO_GIF
// The headless backend with its screen recorded on the virtual clock (at
// --speed, the recording plays that many times slower).
class RecordedPlatform final : public Platform {
 public:
  RecordedPlatform(HeadlessPlatform& inner, const DriverOptions& o) : inner_(inner), options_(o) {}

  void Poll(bool idle, std::deque<std::string>& keys) override {
    inner_.Poll(idle, keys);
    recorder_.Tick(Now());
  }
  std::uint32_t ClockTicks() override { return inner_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override {
    inner_.ShowPlane(plane, mode);
    plane_ = plane;
    mode_ = mode;
    Offer();
  }
  void QueueTones(std::span<const Tone> tones) override { inner_.QueueTones(tones); }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override { inner_.Bell(); }
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override {
    inner_.ShowEntryCursor(cursor);
    if (options_.cursor) Offer();
  }
  void SetScene(std::string_view mark) override { inner_.SetScene(mark); }

  std::string Finish() { return recorder_.Finish(Now()); }
  int Frames() const { return recorder_.Frames(); }

 private:
  std::int64_t Now() const { return inner_.elapsed_ms() * 1000 * options_.speed_divisor; }
  void Offer() {
    recorder_.Show(PictureOf(plane_, mode_, inner_.entry_cursor(), options_), mode_,
                   PaletteOf(options_), Now());
  }

  HeadlessPlatform& inner_;
  const DriverOptions& options_;
  host::ScreenRecorder recorder_;
  Plane plane_{};
  int mode_ = 0;
};
#endif

}  // namespace

RunResult RunHeadless(const DriverOptions& options) {
  RunResult result;
  std::vector<ScriptItem> script = ParseKeyScript(options.keys);
  Console* con_ptr = nullptr;
  HeadlessPlatform* platform_ptr = nullptr;
  auto snapshot = [&](const ScriptItem& item) {
    Snapshot s;
    s.file = item.file;
    s.plane = con_ptr->Raster();
    s.mode = con_ptr->Mode();
    s.text = con_ptr->TextLines();
    s.cursor = platform_ptr->entry_cursor();
    if (item.kind == ScriptItem::Kind::Shot)
      WritePlanePng(item.file, PictureOf(s.plane, s.mode, s.cursor, options), s.mode,
                    PaletteOf(options));
    else
      WriteTextFile(item.file, s.text);
    result.snapshots.push_back(std::move(s));
  };
  HeadlessPlatform platform(std::move(script), options.clock_ms, options.after_s, snapshot);
  platform_ptr = &platform;
#ifndef QUILLMERE_NO_GIF
  std::optional<RecordedPlatform> recorded;
  if (options.record) recorded.emplace(platform, options);
  Console con(recorded ? static_cast<Platform&>(*recorded) : platform);
#else
  Console con(platform);
#endif
  con_ptr = &con;
  const ProgramEnd end = RunProgram(con);
  result.exit_code = end.exit_code;
  result.fatal_message = end.fatal_message;
  result.plane = con.Raster();
  result.mode = con.Mode();
  result.text = con.TextLines();
  result.tones = platform.tones();
  result.bells = platform.bells();
  result.virtual_s = platform.elapsed_s();
  result.cursor = platform.entry_cursor();
#ifndef QUILLMERE_NO_GIF
  if (recorded) {
    result.recording = recorded->Finish();
    result.recording_frames = recorded->Frames();
  }
#endif
  return result;
}

int RunMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    std::cout << HelpText();
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::cout << VersionText();
    return 0;
  }
  std::string error;
  const std::optional<DriverOptions> options = ParseCommandLine(args, error);
  if (!options) {
    std::cerr << "quillmere: " << error << "\n" << ShortUsageText();
    return 2;
  }
  if (options->headless) {
    const RunResult r = RunHeadless(*options);
    int status = r.exit_code;
    if (options->screenshot &&
        !WritePlanePng(*options->screenshot, PictureOf(r.plane, r.mode, r.cursor, *options), r.mode,
                       PaletteOf(*options))) {
      std::cerr << "quillmere: cannot write " << *options->screenshot << "\n";
      status = 2;
    }
    if (options->text && !WriteTextFile(*options->text, r.text)) {
      std::cerr << "quillmere: cannot write " << *options->text << "\n";
      status = 2;
    }
    if (options->record && !WriteFileBytes(*options->record, r.recording)) {
      std::cerr << "quillmere: cannot write " << *options->record << "\n";
      status = 2;
    }
    return status;
  }
#ifdef QM_WINDOW
  WindowOptions window;
  window.controls.speed_divisor = options->speed_divisor;
  window.controls.paper = options->paper;
  window.controls.muted = options->mute;
  window.lesson_letter = [](std::string_view mark) -> char {
    for (const LessonRow& row : LessonTable()) {
      if (mark == row.fault_mark) return row.letter;
    }
    return 0;
  };
  std::unique_ptr<Platform> platform = MakeSdlPlatform(window, error);
  if (!platform) {
    std::cerr << "quillmere: " << error << "\n";
    return 1;
  }
  return RunProgram(*platform).exit_code;
#else
  std::cerr << "quillmere: this build has no window; run with --headless\n";
  return 1;
#endif
}

}  // namespace qm
