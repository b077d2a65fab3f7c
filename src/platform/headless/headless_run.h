// The headless run put together: the virtual-time backend, the recording of
// its screen on the virtual clock (--record), and the {shot} and {text}
// items of the key script written as they come. The driver runs the program
// on Backend() and collects the results after.
//
// A snapshot needs the text grid, which only the Console holds: the one
// place a backend reads the program back is `read_screen`, which the driver
// supplies and which runs inside a poll.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/host/gif_recorder.h"
#include "platform/host/palette.h"
#include "platform/host/prepared_start.h"
#include "platform/host/presentation.h"
#include "platform/platform.h"

namespace qm {

struct HeadlessSetup {
  KeyScript script;
  std::uint32_t clock_ms = 10 * 3600 * 1000;  // start time of day
  double after_s = 5;                         // virtual seconds after the script
  std::optional<host::PreparedStart> prepared;
  bool poll_every_ms = false;      // no jumps over idle loops (for tests)
  bool collect_published = false;  // keep the lessons' run table and series
  bool record = false;             // record the screen as a GIF
  // What the pictures hold: the colours, and the entry cursor or not.
  host::PaletteKind palette = host::PaletteKind::Classic;
  bool cursor = false;
  int speed_divisor = 1;  // the recording plays this many times slower
  // A recording stops, as a whole GIF, before it passes this many bytes.
  std::uint64_t record_limit_bytes = UINT64_MAX;
  // Where the recording goes as it is made (see RecordingSink).
  std::function<bool(std::string_view bytes)> record_sink;
};

// How a recording went.
struct RecordingOutcome {
  std::string gif;  // the GIF, unless it went to a sink
  int frames = 0;
  std::uint64_t bytes = 0;          // the GIF's size, however written
  std::optional<double> stopped_s;  // when the size limit stopped it
  bool broken = false;              // it broke off: the GIF is not whole
  std::string error;                // why, unless the sink refused
};

// The program's screen and text grid, as the Console holds them.
struct ScreenText {
  Plane plane{};
  int mode = 0;
  std::vector<std::string> text;
};

// The screen as a {shot}/{text} item of the key script found it.
struct Snapshot {
  std::string file;
  Plane plane{};
  int mode = 0;
  std::vector<std::string> text;
  std::optional<EntryCursor> cursor;  // where the number entry edited, if it did
  std::uint32_t ticks = 0;            // the clock step then
};

class HeadlessRun {
 public:
  HeadlessRun(HeadlessSetup setup, std::function<ScreenText()> read_screen);
  ~HeadlessRun();
  HeadlessRun(const HeadlessRun&) = delete;
  HeadlessRun& operator=(const HeadlessRun&) = delete;

  // The backend the program runs on.
  Platform& Backend();
  const HeadlessPlatform& Headless() const { return headless_; }

  // The screen as a picture of this run holds it.
  host::Screen PictureOf(const Plane& plane, int mode,
                         const std::optional<EntryCursor>& cursor) const;

  const std::vector<Snapshot>& Snapshots() const { return snapshots_; }
  // {shot}/{text} files not written, and why.
  const std::vector<std::string>& WriteErrors() const { return write_errors_; }
  // Ends the recording (unless the size limit did) and says how it went.
  RecordingOutcome FinishRecording();

 private:
  class Recorded;
  void TakeSnapshot(const ScriptItem& item);

  HeadlessSetup setup_;
  std::function<ScreenText()> read_screen_;
  HeadlessPlatform headless_;
  std::unique_ptr<Recorded> recorded_;
  std::vector<Snapshot> snapshots_;
  std::vector<std::string> write_errors_;
};

// Writes `lines` as a UTF-8 text file, a line break after each, with
// WriteFileSafely.
bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   std::string& error);

}  // namespace qm
