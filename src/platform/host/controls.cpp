/*
 * Turns control keys into changes of clock, palette and sound, or into a request the backend must
 * carry out, and words the resulting state as the window's title. Apply does not touch the key
 * queue: program keys typed while the clock is frozen wait in held_, and after a resume a
 * ReleaseHeld call or the next Deliver moves them on. Real time comes in as an argument, so an old
 * report leaves the title only when Title is asked again with a later time.
 */
#include "platform/host/controls.h"

#include <utility>
#include <vector>

namespace qm::host {

std::span<const ControlHelp> ControlKeysHelp() {
  static constexpr ControlHelp kHelp[] = {
      {"F11, Alt+Enter, Ctrl+F", "full screen on and off"},
      {"Pause/Break, Ctrl+P", "freeze the lesson (its clock and keys) and go on"},
      {"Ctrl+O", "while frozen, one clock step on (held: step by step)"},
      {"Ctrl+F11, Ctrl+F12; Ctrl+D, Ctrl+U", "slower, faster: 1, 1/2, 1/4 or 1/8 of real time"},
      {"F12, Ctrl+G", "save the screen as a PNG in the pictures folder"},
      {"Shift+F12, Ctrl+R", "start and stop recording an animated GIF there"},
      {"Shift+F11, Ctrl+B", "paper colours (black on white) and back"},
      {"Scroll Lock, Ctrl+A", "sound off and on"},
      {"Ctrl+L", "copy a command line that reopens the lesson as typed"},
      {"Ctrl+K", "save the keys so far as a script for --keys-file"},
      {"Ctrl+S", "save the run table and the series as CSV there"},
  };
  return kHelp;
}

std::string SpeedWords(int divisor) {
  if (divisor == 1 || !ValidDivisor(divisor)) return "";
  return "1/" + std::to_string(divisor) + " speed";
}

Controls::Controls(ControlSettings settings, std::int64_t real_us)
    : clock_(real_us, settings.speed_divisor), palette_(settings.palette), muted_(settings.muted) {}

ControlRequest Controls::Apply(Control c, std::int64_t real_us) {
  switch (c) {
    case Control::FullScreen:
      return ControlRequest::ToggleFullScreen;
    case Control::Freeze:
      // One key does both, so the clock's own state decides. Resuming leaves the held keys where
      // they are: without a ReleaseHeld call afterwards they wait until the next key is typed.
      if (clock_.Frozen())
        clock_.Resume(real_us);
      else
        clock_.Freeze(real_us);
      return ControlRequest::None;
    case Control::Screenshot:
      return ControlRequest::SaveScreenshot;
    case Control::Record:
      return ControlRequest::ToggleRecording;
    case Control::Slower:
      clock_.Slower(real_us);
      return ControlRequest::None;
    case Control::Faster:
      clock_.Faster(real_us);
      return ControlRequest::None;
    case Control::Palette:
      palette_ = palette_ == PaletteKind::Paper ? PaletteKind::Classic : PaletteKind::Paper;
      return ControlRequest::None;
    case Control::Mute:
      muted_ = !muted_;
      return ControlRequest::None;
    case Control::SaveData:
      return ControlRequest::SaveData;
    // The request is returned whether or not the clock is frozen, and the clock is not moved here;
    // that is done through AdvanceFrozen.
    case Control::Step:
      return ControlRequest::Step;
    case Control::CopyLink:
      return ControlRequest::CopyLink;
    case Control::SaveSession:
      return ControlRequest::SaveSession;
  }
  return ControlRequest::None;
}

void Controls::Deliver(std::string key, std::deque<std::string>& keys) {
  // Just after a resume older keys may still be waiting. A new key must queue behind them: with a
  // and b held, typing c puts a, b, c into `keys`.
  if (clock_.Frozen() || !held_.empty()) {
    held_.push_back(std::move(key));
    ReleaseHeld(keys);
    return;
  }
  keys.push_back(std::move(key));
}

void Controls::ReleaseHeld(std::deque<std::string>& keys) {
  if (clock_.Frozen()) return;
  while (!held_.empty()) {
    keys.push_back(std::move(held_.front()));
    held_.pop_front();
  }
}

void Controls::Report(std::string message, std::int64_t real_us) {
  report_ = std::move(message);
  report_until_us_ = real_us + kReportMicros;
}

std::string Controls::Title(std::int64_t real_us) const {
  std::vector<std::string> state;
  if (clock_.Frozen()) state.emplace_back(frozen_while_hidden_ ? "paused while hidden" : "paused");
  if (clock_.Divisor() != 1) state.push_back(SpeedWords(clock_.Divisor()));
  if (recording_) state.emplace_back("recording");
  if (palette_ == PaletteKind::Paper) state.emplace_back("paper colours");
  if (muted_) state.emplace_back("muted");
  std::string title = "Quillmere";
  for (std::size_t i = 0; i < state.size(); ++i) title += (i == 0 ? " - " : ", ") + state[i];
  // The end is exclusive: a report made at 1'000'000 shows up to 8'999'999 and is gone at
  // 9'000'000, the very time TitleChangesAt gives.
  if (!report_.empty() && real_us < report_until_us_) title += " - " + report_;
  // A window title reaches the desktop whole only in ASCII while the
  // program keeps the C library's own locale (it must, for its numbers):
  // any other character, say of a pictures folder's name, shows as '?', and
  // so does a control character such as a line break, which would break the
  // title in two.
  std::string ascii;
  // In UTF-8 a two-byte letter such as C3 A9 gives one '?': C3 is a lead byte, while A9 has the
  // top bits 10 of a continuation byte and adds nothing.
  for (std::size_t i = 0; i < title.size(); ++i) {
    const auto b = static_cast<unsigned char>(title[i]);
    if (b < 0x20 || b == 0x7F) {
      ascii += '?';
    } else if (b < 0x80) {
      ascii += static_cast<char>(b);
    } else if ((b & 0xC0) != 0x80) {
      ascii += '?';  // one for each character, not for each of its bytes
    }
  }
  return ascii;
}

std::optional<std::int64_t> Controls::TitleChangesAt(std::int64_t real_us) const {
  // This must stay the same test as in Title, or a caller would wake too early or miss the change.
  if (!report_.empty() && real_us < report_until_us_) return report_until_us_;
  return std::nullopt;
}

}  // namespace qm::host
