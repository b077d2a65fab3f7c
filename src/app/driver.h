// The command line and the headless driver: run the program on a backend
// chosen by name, with scripted keys, virtual time and screen dumps.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_run.h"
#include "platform/headless/key_script.h"
#include "platform/host/gif_recorder.h"
#include "platform/host/palette.h"
#include "platform/host/prepared_start.h"
#include "platform/platform.h"
#include "shell/english.h"

namespace qm {

// The largest --record file, as for the window's recordings.
inline constexpr std::uint64_t kMaxRecordingBytes = host::kMaxRecordingBytes;

struct DriverOptions {
  bool headless = false;
  std::string keys;                           // the key script (see key_script.h)
  std::optional<KeyScript> script;            // `keys` parsed (the command line does it)
  std::optional<std::string> screenshot;      // PNG written at the end
  std::optional<std::string> text;            // text grid written at the end
  double after_s = 5;                         // virtual seconds after the script
  std::uint32_t clock_ms = 10 * 3600 * 1000;  // start time of day
  std::optional<std::string> record;          // GIF of the whole run (headless)
  std::optional<std::string> csv;             // the run table, written at the end
  std::optional<std::string> series;          // the last run's series, written at the end
  host::PaletteKind palette = host::PaletteKind::Classic;  // --palette
  bool cursor = false;                                     // draw the entry cursor (headless)
  int speed_divisor = 1;                                   // --speed 1/divisor
  bool mute = false;                                       // no notes, no beep (the window)
  bool poll_every_ms = false;                              // no jumps over idle loops (for tests)
  Language language = Language::kChinese;                  // --lang zh|en
  // --lesson X --entries a,b: the lesson opened with its entries typed.
  std::optional<host::PreparedStart> prepared;
  std::uint64_t record_limit_bytes = kMaxRecordingBytes;
};

struct RunResult {
  int exit_code = 0;          // 0 normal end, 3 after a fatal Console error
  std::string fatal_message;  // the fault's message, if any
  Plane plane{};              // the screen at the end
  int mode = 0;
  std::vector<std::string> text;      // the text grid (UTF-8, 11 rows)
  std::vector<Tone> tones;            // every note queued, in order
  int bells = 0;                      // Beep calls that sounded
  double virtual_s = 0;               // virtual time the run took
  std::vector<Snapshot> snapshots;    // one per {shot}/{text}, in script order
  std::optional<EntryCursor> cursor;  // the number entry's cursor at the end
  std::string recording;              // the --record GIF, unless given to a sink
  int recording_frames = 0;
  std::uint64_t recording_bytes = 0;          // the GIF's size, however written
  std::optional<double> recording_stopped_s;  // when the size limit stopped it
  bool recording_broken = false;              // it broke off: the GIF is not whole
  std::string recording_error;                // why, unless the sink refused
  std::vector<std::string> write_errors;      // {shot}/{text} files not written, why
  std::string table_csv;                      // the run table (with --csv or --series)
  std::string series_csv;                     // the last run's series; "" when it has none
  char last_lesson = 0;                       // the last run's lesson letter, 0 for none
};

// Parses the command line, reading and parsing the key script. Returns
// nullopt and sets `error` on bad arguments.
std::optional<DriverOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string& error);

// Where a recording goes as it is made; false when it can take no more.
using RecordingSink = std::function<bool(std::string_view bytes)>;

// Runs the whole program headless; throws std::runtime_error on a bad key
// script (the command line turns that into status 2). A {shot} or {text}
// that cannot be written is noted in write_errors and the run goes on. With
// a `sink` the recording goes there frame by frame (memory stays flat
// however long the run), else into `recording`. A recording stops, as a
// whole GIF, before it passes options.record_limit_bytes; one that runs
// out of memory or whose sink refuses breaks off, and the run goes on.
RunResult RunHeadless(const DriverOptions& options, const RecordingSink& sink = {});

// main(): parse, pick the backend, run; returns the exit status.
int RunMain(int argc, char** argv);

}  // namespace qm
