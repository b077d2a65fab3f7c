#include "platform/host/interactive_session.h"

#include <algorithm>
#include <utility>

#include "platform/host/entry_cursor.h"
#include "platform/host/program_clock.h"
#include "platform/host/screenshot_path.h"

namespace qm::host {

InteractiveSession::InteractiveSession(SessionSetup setup)
    : controls_(setup.controls, 0),
      start_tod_us_(setup.start_tod_us),
      lesson_letter_(std::move(setup.lesson_letter)),
      hold_clock_while_saving_(setup.hold_clock_while_saving),
      title_(std::move(setup.shown_title)) {}

InteractiveSession::~InteractiveSession() = default;

std::tm InteractiveSession::LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string InteractiveSession::Scene() const {
  return SceneName(scene_mark_, lesson_letter_ ? lesson_letter_(scene_mark_) : 0);
}

std::uint32_t InteractiveSession::ProgramTicks() const {
  return host::ProgramTicks(controls_.Clock(), start_tod_us_, RealMicros());
}

void InteractiveSession::ApplyControl(Control c) {
  CatchUpNotes();
  const bool paper = controls_.Paper();
  switch (controls_.Apply(c, RealMicros())) {
    case ControlRequest::ToggleFullScreen:
      ToggleFullScreen();
      break;
    case ControlRequest::SaveScreenshot:
      HoldClockDuring([this] { controls_.Report(SaveScreenshot(), RealMicros()); });
      break;
    case ControlRequest::ToggleRecording:
      ToggleRecording();
      break;
    case ControlRequest::None:
      break;
  }
  ApplyPace();
  if (controls_.Paper() != paper) {
    present_pending_ = true;
    redraw_all_ = true;
    if (recorder_) recorder_->Show(plane_, mode_, Palette(), ProgramMicros());
  }
  UpdateCursorBlink();
  UpdateTitle();
}

// While frozen the program is held here: nothing of its time passes and
// the keys typed meanwhile wait. The screen still redraws, changes size,
// takes pictures and closes.
bool InteractiveSession::HoldWhileFrozen(std::deque<std::string>& keys) {
  const bool held = controls_.Frozen();
  while (controls_.Frozen()) {
    UpdateCursorBlink();
    UpdateTitle();
    PresentIfDue();
    const std::int64_t real_us = RealMicros();
    std::int64_t wait_us = 10'000'000;
    if (const auto title_at = controls_.TitleChangesAt(real_us)) {
      wait_us = std::min(wait_us, *title_at - real_us);
    }
    WaitWhileFrozen(wait_us, keys);
  }
  controls_.ReleaseHeld(keys);
  return held;
}

void InteractiveSession::HoldClockDuring(const std::function<void()>& work) {
  const bool hold = hold_clock_while_saving_ && !controls_.Frozen();
  if (hold) {
    controls_.Apply(Control::Freeze, RealMicros());
    ApplyPace();
  }
  work();
  if (hold) {
    controls_.Apply(Control::Freeze, RealMicros());
    ApplyPace();
  }
}

void InteractiveSession::ToggleRecording() {
  if (!recorder_) {
    recorder_ = std::make_unique<ScreenRecorder>();
    recording_scene_ = Scene();
    recording_started_ = LocalTimeNow();
    recorder_->Show(plane_, mode_, Palette(), ProgramMicros());
    controls_.SetRecording(true);
    return;
  }
  HoldClockDuring([this] {
    const std::string gif = recorder_->Finish(ProgramMicros());
    recorder_.reset();
    controls_.SetRecording(false);
    controls_.Report(SaveRecording(recording_scene_, recording_started_, gif), RealMicros());
  });
}

void InteractiveSession::UpdateTitle() {
  std::string title = controls_.Title(RealMicros());
  if (title == title_) return;
  title_ = std::move(title);
  ShowTitle(title_);
}

void InteractiveSession::UpdateCursorBlink() {
  const bool lit = cursor_ && (controls_.Frozen() || CursorLit(cursor_moved_us_, RealMicros()));
  if (lit == cursor_lit_) return;
  cursor_lit_ = lit;
  present_pending_ = true;
}

void InteractiveSession::ShowScreen(const Plane& plane, int mode) {
  plane_ = plane;
  mode_ = mode;
  present_pending_ = true;
  if (recorder_) recorder_->Show(plane_, mode_, Palette(), ProgramMicros());
  PresentIfDue();
}

void InteractiveSession::MoveEntryCursor(const std::optional<EntryCursor>& cursor) {
  cursor_ = cursor;
  cursor_moved_us_ = RealMicros();     // lit at once after every key
  cursor_lit_ = !cursor_.has_value();  // forces the update below
  UpdateCursorBlink();
  present_pending_ = true;
}

std::int64_t InteractiveSession::MicrosToWake(std::int64_t real_us,
                                              std::optional<std::int64_t> tones_left_us) const {
  std::int64_t wait_us =
      RealMicrosToNextStep(controls_.Clock(), start_tod_us_, real_us).value_or(1000000);
  if (tones_left_us) wait_us = std::min(wait_us, *tones_left_us);
  if (cursor_) wait_us = std::min(wait_us, CursorNextBlink(cursor_moved_us_, real_us) - real_us);
  if (const auto title_at = controls_.TitleChangesAt(real_us)) {
    wait_us = std::min(wait_us, *title_at - real_us);
  }
  return wait_us;
}

}  // namespace qm::host
