/*
 * Turns the arguments into a DriverOptions, runs the program on the headless or the window
 * backend, and saves what the run leaves behind. ParseCommandLine does its checking before the
 * run, so a bad argument ends the program before an output file is opened. RunHeadless copies the
 * options into a HeadlessSetup, runs the program, and copies the final state into a RunResult.
 * RunMain joins them: it opens the recording before the run, because the bytes arrive during it,
 * and writes the other files that options name afterwards. Failed writes gather in write_errors,
 * are printed together at the end, and make the status 2.
 */
#include "app/driver.h"

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "app/command_help.h"
#include "app/prepared_args.h"
#include "app/run_program.h"
#include "console/console.h"
#include "platform/headless/files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run.h"
#include "platform/headless/key_script.h"
#include "platform/headless/png_writer.h"
#include "platform/host/program_clock.h"
#include "platform/host/screenshot_path.h"
#include "shell/lesson_table.h"

#if defined(QUILLMERE_HAVE_SDL) && __has_include("platform/sdl/sdl_platform.h")
#include "platform/sdl/sdl_platform.h"
// Defined only when the build asks for SDL and the header is really there; the end of RunMain
// compiles to a window or to a message accordingly.
#define QM_WINDOW 1
#endif

namespace qm {

namespace {

// 1, 1/2, 1/4 or 1/8 of real time, written as that fraction or as a plain
// decimal (0.5, 0.25, 0.125): digits, perhaps a point and more digits, and
// nothing else (no blanks, signs, exponents or hexadecimal); returns the
// divisor or 0.
int ParseSpeed(const std::string& s) {
  // The fraction is compared as text, so "1/2" matches, while "2/4" goes on to the decimal check
  // and fails there on its slash.
  for (const int d : host::kSpeedDivisors) {
    if (s == "1/" + std::to_string(d)) return d;
  }
  // Without a point, substr(0, npos) takes the whole string, and the fraction "1" is there just to
  // pass the digit test. It never enters the value, since strtod reads s itself.
  const std::size_t point = s.find('.');
  const std::string whole = s.substr(0, point);
  const std::string fraction = point == std::string::npos ? "1" : s.substr(point + 1);
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  // Both halves must be present, so ".5" and "1." are refused. This test also keeps out forms that
  // strtod would accept, such as "1e0", "0x1" or " 1".
  if (!digits(whole) || !digits(fraction)) return 0;
  const double f = std::strtod(s.c_str(), nullptr);
  // Exact comparison works because 1, 1/2, 1/4 and 1/8 are powers of two with exact doubles:
  // "0.250" equals 1.0 / 4 and returns 4, while "0.3" matches nothing and returns 0.
  for (const int d : host::kSpeedDivisors) {
    if (f == 1.0 / d) return d;
  }
  return 0;
}

// Exactly HH:MM:SS, two digits each: no signs, blanks or short fields.
bool ParseClock(const std::string& s, std::uint32_t& ms) {
  if (s.size() != 8) return false;  // no milliseconds on the command line
  const std::optional<std::uint32_t> at = ParseTimeOfDayMs(s);
  // Written only on success, so a refused value leaves the caller's start time as it was.
  if (at) ms = *at;
  return at.has_value();
}

// Each output needs a file of its own: a second write into one file would
// replace the first or mix with it. A {shot} or {text} item may reuse its
// own names (a later one replaces an earlier), but not an option's.
bool CheckOutputsApart(const DriverOptions& o, std::string& error) {
  // Pointers to the options' own fields, so an option that was not given can still be told from a
  // path. The order decides which option a message names first.
  const std::pair<const char*, const std::optional<std::string>*> outputs[] = {
      {"--screenshot", &o.screenshot},
      {"--text", &o.text},
      {"--record", &o.record},
      {"--csv", &o.csv},
      {"--series", &o.series}};
  for (std::size_t i = 0; i < std::size(outputs); ++i) {
    // Starting at i + 1 compares each pair once, ten comparisons for the five outputs, and never
    // an output with itself.
    for (std::size_t j = i + 1; j < std::size(outputs); ++j) {
      const auto& a = *outputs[i].second;
      const auto& b = *outputs[j].second;
      if (a && b && OutputsCollide(*a, *b)) {
        error = std::string(outputs[i].first) + " " + *a + " and " + outputs[j].first + " " + *b +
                " are one file; give each a file of its own";
        return false;
      }
    }
  }
  if (!o.script) return true;
  std::unordered_set<std::string_view> seen;
  for (const std::string& item : o.script->Files()) {
    // A script may name one file in many items; a repeated name has already been compared with the
    // options.
    if (!seen.insert(item).second) continue;
    for (const auto& [name, file] : outputs) {
      // The table holds a pointer to an optional: *file asks whether the option was given, **file
      // is its path.
      if (*file && OutputsCollide(item, **file)) {
        error = "key script: " + item + " is the file of " + name + " " + **file +
                "; give each a file of its own";
        return false;
      }
    }
  }
  return true;
}

}  // namespace

// Reads the arguments in one pass, then makes the checks that need several of them together. The
// first problem found ends the parse, so the order of the checks decides which message appears
// when more than one thing is wrong.
std::optional<DriverOptions> ParseCommandLine(const std::vector<std::string>& args,
                                              std::string& error) {
  DriverOptions o;
  // headless_only gathers the need for --headless and is tested after the loop, so --headless may
  // come last. clock_given is separate because clock_ms has a default and cannot show whether
  // --clock was used.
  bool keys_given = false, headless_only = false, clock_given = false;
  std::optional<std::string> lesson, entries;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like and moves i onto it, so the loop does not
    // read it as an option: in "--text --csv" the file name is "--csv". The reference a stays on
    // the option for the messages.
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
      // One flag serves both options, so a repeated --keys is refused as well as a mixture. The
      // text in o.keys could not tell, because --keys may be given an empty value.
      if (keys_given) {
        error = "give only one of --keys and --keys-file";
        return std::nullopt;
      }
      keys_given = headless_only = true;
      if (a == "--keys") {
        o.keys = v;
      } else if (!ReadScriptFile(v, o.keys, error)) {
        return std::nullopt;
      }
    } else if (a == "--screenshot" || a == "--text" || a == "--record" || a == "--csv" ||
               a == "--series") {
      if (!value(v)) return std::nullopt;
      // The reference picks the field that belongs to the option, so the five outputs share the
      // checks below; the last branch can only be --series.
      std::optional<std::string>& out = a == "--screenshot" ? o.screenshot
                                        : a == "--text"     ? o.text
                                        : a == "--record"   ? o.record
                                        : a == "--csv"      ? o.csv
                                                            : o.series;
      if (out) {
        error = "give " + a + " only once";
        return std::nullopt;
      }
      if (v.empty()) {
        error = a + " needs a file name";
        return std::nullopt;
      }
      out = v;
      headless_only = true;
    } else if (a == "--after") {
      if (!value(v)) return std::nullopt;
      char* end = nullptr;
      const double s = std::strtod(v.c_str(), &end);
      // The whole value must be a number: "5s" stops strtod at the s. An empty value needs its own
      // test, since strtod then leaves end at the terminator. isfinite drops "inf" and "nan",
      // which strtod accepts; 0 is allowed.
      if (v.empty() || *end != '\0' || !std::isfinite(s) || s < 0) {
        error = "--after needs a number of seconds, not '" + v + "'";
        return std::nullopt;
      }
      if (s > kMaxWaitS) {
        error = "--after takes at most a day (" + std::to_string(static_cast<int>(kMaxWaitS)) +
                " s), not " + v;
        return std::nullopt;
      }
      o.after_s = s;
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
      o.palette = v == "paper" ? host::PaletteKind::Paper : host::PaletteKind::Classic;
    } else if (a == "--speed") {
      if (!value(v)) return std::nullopt;
      o.speed_divisor = ParseSpeed(v);
      // ParseSpeed answers 0 for a refused value. It must not go further as a divisor, so the
      // parse ends here.
      if (o.speed_divisor == 0) {
        error = "--speed is 1, 1/2, 1/4 or 1/8, not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--lang") {
      if (!value(v)) return std::nullopt;
      if (v != "zh" && v != "en") {
        error = "--lang is zh or en, not '" + v + "'";
        return std::nullopt;
      }
      o.language = v == "en" ? Language::kEnglish : Language::kChinese;
    } else if (a == "--lesson" || a == "--entries") {
      // Only kept for now: the two may come in either order and are checked together after the
      // loop. A repeated option replaces the earlier value.
      if (!value(v)) return std::nullopt;
      (a == "--lesson" ? lesson : entries) = v;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--clock") {
      if (!value(v)) return std::nullopt;
      if (!ParseClock(v, o.clock_ms)) {
        error = "--clock needs a time of day HH:MM:SS, not '" + v + "'";
        return std::nullopt;
      }
      headless_only = clock_given = true;
    } else if (a == "--help" || a == "-h" || a == "--version") {
      // RunMain answers these before parsing when they are the only argument, so coming from there
      // they stand beside others.
      error = a + " goes alone";
      return std::nullopt;
    } else {
      error = "unknown argument '" + a + "'";
      return std::nullopt;
    }
  }
  if (headless_only && !o.headless) {
    error =
        "--keys, --keys-file, --screenshot, --text, --record, --csv, --series, --cursor, --after "
        "and --clock go with --headless";
    return std::nullopt;
  }
  o.prepared = ParsePreparedStart(lesson, entries, error);
  // nullopt alone is no error: without --lesson and --entries there is nothing to prepare and
  // error is not touched. The test therefore needs the caller to pass in an empty error.
  if (!o.prepared && !error.empty()) return std::nullopt;
  try {
    // Without --keys this parses the empty string, so o.script is set from here on and the checks
    // below may rely on it.
    o.script = ParseKeyScript(o.keys);
  } catch (const ScriptError& e) {
    error = e.what();
    return std::nullopt;
  }
  if (!CheckOutputsApart(o, error)) return std::nullopt;
  // The script's own start time replaces the default. With --clock as well, neither wins: the pair
  // is refused.
  if (const std::optional<std::uint32_t> start = o.script->StartClockMs()) {
    if (clock_given) {
      error = "the key script sets the clock with {clock}; give no --clock beside it";
      return std::nullopt;
    }
    o.clock_ms = *start;
  }
  // RunHeadless takes o.script when it is set and then does not look at the emptied keys.
  o.keys = std::string();  // parsed once; a long script is not kept twice
  return o;
}

namespace {

// The screen as a picture shows it: with --cursor, the entry cursor over it.
host::Screen PictureOf(const Plane& plane, int mode, const std::optional<EntryCursor>& cursor,
                       const DriverOptions& o) {
  return {plane, mode, o.palette, o.cursor ? cursor : std::nullopt};
}

}  // namespace

RunResult RunHeadless(const DriverOptions& options, const RecordingSink& sink) {
  RunResult result;
  // A caller that fills DriverOptions itself may give only keys; they are parsed here, and a bad
  // script throws out of this function.
  KeyScript script = options.script ? *options.script : ParseKeyScript(options.keys);
  HeadlessSetup setup;
  // Must be read before the next line moves script into the setup.
  setup.clock_ms = script.StartClockMs().value_or(options.clock_ms);
  setup.script = std::move(script);
  setup.after_s = options.after_s;
  setup.prepared = options.prepared;
  setup.poll_every_ms = options.poll_every_ms;
  // Both CSV texts come from the same run log, so either option turns the collecting on.
  setup.collect_published = options.csv || options.series;
  setup.record = options.record.has_value();
  setup.palette = options.palette;
  setup.cursor = options.cursor;
  setup.speed_divisor = options.speed_divisor;
  setup.record_limit_bytes = options.record_limit_bytes;
  setup.record_sink = sink;
  // The run needs a way to read the Console's screen, but the Console can only be built on the
  // run's backend. The lambda holds the pointer variable by reference and finds the Console once
  // it is set below; it must not be called earlier.
  Console* con_ptr = nullptr;
  HeadlessRun run(std::move(setup), [&con_ptr] {
    return ScreenText{con_ptr->Raster(), con_ptr->Mode(), con_ptr->TextLines()};
  });
  // Declared after run and so destroyed before it: the backend outlives the Console that uses it.
  Console con(run.Backend());
  con_ptr = &con;
  const ProgramEnd end = RunProgram(con, options.language);
  const HeadlessPlatform& platform = run.Headless();
  result.exit_code = end.exit_code;
  result.fatal_message = end.fatal_message;
  result.plane = con.Raster();
  result.mode = con.Mode();
  result.text = con.TextLines();
  result.tones = platform.tones();
  result.bells = platform.bells();
  result.virtual_s = platform.elapsed_s();
  result.cursor = platform.entry_cursor();
  result.snapshots = run.Snapshots();
  result.write_errors = run.WriteErrors();
  if (options.csv || options.series) {
    result.table_csv = platform.run_log().TableCsv();
    result.series_csv = platform.run_log().SeriesCsv();
    result.last_lesson = platform.run_log().LastLesson();
  }
  if (options.record) {
    RecordingOutcome rec = run.FinishRecording();
    result.recording = std::move(rec.gif);
    result.recording_frames = rec.frames;
    result.recording_bytes = rec.bytes;
    result.recording_stopped_s = rec.stopped_s;
    result.recording_broken = rec.broken;
    result.recording_error = rec.error;
  }
  return result;
}

// Returns 2 for bad arguments or a file not written, 1 when there is no window to open, and
// otherwise the program's own status, 0 or 3.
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
    // Under a file size limit, or into a pipe whose reader has gone, a write
    // must fail with an error to report, not end the program before it can
    // say so; an interrupted run leaves no half-made file behind.
    std::signal(SIGXFSZ, SIG_IGN);
    // The default action of both signals ends the process. Ignored, they let the write itself fail
    // with an error code, which can then be reported.
    std::signal(SIGPIPE, SIG_IGN);
    RemoveTempFilesOnSignals();
    // The recording goes to its file as it is made: opened before the run
    // (a failure is reported with the others at the end), finished after.
    OutputFile record_file;
    std::string record_error;
    // This failure keeps its own string until the end, because error is reused by the writes after
    // the run.
    const bool record_open = options->record && record_file.Open(*options->record, record_error);
    // Returns false when the file did not open, so the recording breaks off while the run itself
    // goes on to its end.
    const RecordingSink sink = [&](std::string_view bytes) {
      return record_open && record_file.Write(std::span(
                                reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    };
    RunResult r = RunHeadless(*options, sink);
    std::string error;
    // A failed file is only noted, and the ones after it are still tried.
    if (options->screenshot &&
        !WriteScreenPng(*options->screenshot, PictureOf(r.plane, r.mode, r.cursor, *options),
                        &error))
      r.write_errors.push_back(error);
    if (options->text && !WriteTextFile(*options->text, r.text, error))
      r.write_errors.push_back(error);
    if (options->record) {
      const std::string& f = *options->record;
      // Tested first: with no open file the sink refuses its bytes, and the later branches would
      // report that consequence instead of its cause.
      if (!record_open) {
        r.write_errors.push_back(record_error);
      } else if (r.recording_broken && !r.recording_error.empty()) {
        record_file.Abandon();
        r.write_errors.push_back("cannot write " + f + ": " + r.recording_error);
      } else if (r.recording_bytes == 0) {
        record_file.Abandon();
        r.write_errors.push_back("cannot write " + f + ": nothing was recorded");
      } else if (!record_file.Commit(error)) {
        r.write_errors.push_back(error);
      } else if (r.recording_stopped_s) {
        // Reached only after Commit has succeeded. Stopping at the size limit is not a failure, so
        // it is told here and leaves the exit status alone.
        char when[64];
        std::snprintf(when, sizeof when, "%.1f", *r.recording_stopped_s);
        // The shift by 20 turns bytes into whole MiB: 67108864 prints as 64.
        std::cerr << "quillmere: the recording " << f << " stopped at " << when
                  << " s of the run, before it passed its limit of "
                  << (options->record_limit_bytes >> 20) << " MiB; the GIF is whole\n";
      }
    }
    auto write_csv = [&](const std::string& path, const std::string& csv) {
      if (!WriteFileSafely(path,
                           std::span(reinterpret_cast<const std::uint8_t*>(csv.data()), csv.size()),
                           error))
        r.write_errors.push_back(error);
    };
    if (options->csv) write_csv(*options->csv, r.table_csv);
    if (options->series) {
      // A lesson that draws no motion in time has no series: the file is
      // still written (empty), so a script over every lesson ends the same.
      if (r.series_csv.empty())
        std::cerr << "quillmere: note: "
                  << (r.last_lesson ? "the last run (lesson " + std::string(1, r.last_lesson) +
                                          ") has no series"
                                    : std::string("no lesson was run"))
                  << "; " << *options->series << " is empty\n";
      write_csv(*options->series, r.series_csv);
    }
    for (const std::string& e : r.write_errors) std::cerr << "quillmere: " << e << "\n";
    // A file not written outranks the program's own status: a run that ended with 3 and also lost
    // a file returns 2.
    return r.write_errors.empty() ? r.exit_code : 2;
  }
#ifdef QM_WINDOW
  // ParseCommandLine has refused the headless-only options by now, so these few settings are what
  // the window has to be told.
  host::SessionOptions window;
  window.controls.speed_divisor = options->speed_divisor;
  window.controls.palette = options->palette;
  window.controls.muted = options->mute;
  window.lesson_letter = LessonLetterOfMark;
  window.prepared = options->prepared;
  window.english = options->language == Language::kEnglish;
  std::unique_ptr<Platform> platform = MakeSdlPlatform(window, error);
  if (!platform) {
    std::cerr << "quillmere: " << error << "\n";
    return 1;
  }
  // Only the status is needed, so the overload with a Console of its own will do; a fault's
  // message has already gone to standard error.
  return RunProgram(*platform, options->language).exit_code;
#else
  std::cerr << "quillmere: this build has no window; run with --headless\n";
  return 1;
#endif
}

}  // namespace qm
