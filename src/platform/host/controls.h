// The classroom controls every interactive backend shares: hold the picture
// still, slow it down, save it, record it, print-friendly colours, silence.
// They use only keys the program never receives, and act on the clock and
// the keys the program sees, so no lesson knows of them. The backend feeds
// key presses and the real time in; what needs the picture or a file (a
// screenshot, a recording) it is told to do.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/host/key_table.h"
#include "platform/host/palette.h"
#include "platform/host/program_clock.h"

namespace qm::host {

// The keys and what they do, for --help and the README, in that order.
struct ControlHelp {
  const char* keys;
  const char* what;
};
std::span<const ControlHelp> ControlKeysHelp();

struct ControlSettings {
  int speed_divisor = 1;  // 1, 2, 4 or 8: the clock runs at 1/divisor
  PaletteKind palette = PaletteKind::Classic;
  bool muted = false;
};

// What the backend must do after a control key, beyond what Controls did.
enum class ControlRequest {
  None,
  ToggleFullScreen,
  SaveScreenshot,
  ToggleRecording,
  Step,
  CopyLink,
  SaveSession,
  SaveData,
};

class Controls {
 public:
  // The program's clock starts at real time `real_us`.
  Controls(ControlSettings settings, std::int64_t real_us);

  // Applies a control pressed at `real_us`. Freeze, speed, palette and mute
  // take effect here; the rest is the backend's to do.
  ControlRequest Apply(Control c, std::int64_t real_us);

  // Program microseconds since the start at real time `real_us`.
  std::int64_t ProgramMicros(std::int64_t real_us) const { return clock_.At(real_us); }
  const ProgramClock& Clock() const { return clock_; }
  // While frozen, moves the program's clock on to `program_us` (a step).
  void AdvanceFrozen(std::int64_t program_us) { clock_.AdvanceFrozen(program_us); }
  bool Frozen() const { return clock_.Frozen(); }
  int SpeedDivisor() const { return clock_.Divisor(); }
  PaletteKind Palette() const { return palette_; }
  bool Muted() const { return muted_; }
  bool Recording() const { return recording_; }
  void SetRecording(bool on) { recording_ = on; }
  // The freeze is the hidden page's, not the person's: the title says so.
  bool FrozenWhileHidden() const { return frozen_while_hidden_; }
  void SetFrozenWhileHidden(bool on) { frozen_while_hidden_ = on; }

  // A key of the program typed at the keyboard: it goes into `keys` at once,
  // or is held back while frozen and let through, in order, on resume.
  void Deliver(std::string key, std::deque<std::string>& keys);
  // Hands over the keys held back, once no longer frozen.
  void ReleaseHeld(std::deque<std::string>& keys);
  std::size_t HeldKeys() const { return held_.size(); }

  // A line the title shows for a while, such as where a picture was saved.
  void Report(std::string message, std::int64_t real_us);

  // The window's title, in ASCII: "Quillmere" while plainly running, else
  // the state in words ("Quillmere - paused, 1/2 speed") and the latest
  // report.
  std::string Title(std::int64_t real_us) const;
  // The real time at which Title() changes by itself, if it will.
  std::optional<std::int64_t> TitleChangesAt(std::int64_t real_us) const;

 private:
  ProgramClock clock_;
  PaletteKind palette_;
  bool muted_;
  bool recording_ = false;
  bool frozen_while_hidden_ = false;
  std::deque<std::string> held_;
  std::string report_;
  std::int64_t report_until_us_ = 0;
};

// How long a report stays in the title.
inline constexpr std::int64_t kReportMicros = 8'000'000;

// "1/2 speed" and the like for a divisor of 2, 4 or 8; "" for real time.
std::string SpeedWords(int divisor);

}  // namespace qm::host
