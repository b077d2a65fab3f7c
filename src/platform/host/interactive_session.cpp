#include "platform/host/interactive_session.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/host/entry_cursor.h"
#include "platform/host/program_clock.h"
#include "platform/host/screenshot.h"
#include "platform/host/screenshot_path.h"
#include "platform/host/time_of_day.h"

namespace qm::host {

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

InteractiveSession::InteractiveSession(SessionSetup setup, BackendCalls calls)
    : calls_(std::move(calls)),
      controls_(setup.options.controls, 0),
      start_tod_us_(setup.start_tod_us),
      lesson_letter_(std::move(setup.options.lesson_letter)),
      hold_clock_while_saving_(setup.hold_clock_while_saving),
      busy_turn_us_(setup.busy_turn_us),
      title_(std::move(setup.shown_title)),
      recording_limit_bytes_(setup.recording_limit_bytes),
      log_(setup.start_tod_us) {
  if (setup.options.prepared) typist_.emplace(std::move(*setup.options.prepared));
}

InteractiveSession::~InteractiveSession() = default;

void InteractiveSession::Start() {
  PaceNotes();
  UpdateTitle();
}

void InteractiveSession::Finish() {
  // Closing the window while recording keeps the recording.
  if (recorder_) ToggleRecording();
}

std::string InteractiveSession::Scene() const {
  return SceneName(scene_mark_, lesson_letter_ ? lesson_letter_(scene_mark_) : 0);
}

std::uint32_t InteractiveSession::ClockTicks() const {
  return ProgramTicks(controls_.Clock(), start_tod_us_, RealMicros());
}

Screen InteractiveSession::Shown() const {
  Screen s{plane_, mode_, Palette(), std::nullopt};
  if (cursor_ && cursor_lit_) s.cursor = cursor_;
  return s;
}

// --- the poll loop ------------------------------------------------------------

void InteractiveSession::Pump(std::optional<std::int64_t> wait_us) {
  calls_.pump(wait_us, wait_us && *wait_us > 0 && present_pending_);
  last_pump_us_ = RealMicros();
  if (quit_) throw StopRequested{};
}

void InteractiveSession::TakeKeys(std::deque<std::string>& keys) {
  while (!typed_.empty()) {
    keys.push_back(std::move(typed_.front()));
    typed_.pop_front();
  }
}

void InteractiveSession::Poll(bool idle, Reading reading, std::deque<std::string>& keys) {
  // The keys gone from the buffer since the last poll were read after it.
  log_.BeforePoll(keys.size());
  if (typed_unread_ && keys.empty()) typed_unread_ = false;
  poll_idle_ = idle;
  const std::size_t before = keys.size();
  PollProgram(idle, reading, keys);
  TypePrepared(reading, keys);
  for (std::size_t i = before; i < keys.size(); ++i) log_.Delivered(keys[i]);
  log_.AfterPoll(start_tod_us_ + ProgramMicros(), reading == Reading::Keys && keys.empty());
}

// The prepared start types each key once the program has read the one
// before and looked at the keyboard again and found nothing: a key prompt
// reads the keys off a held key then, and would take another as one.
// (Headless, a person's pause of 0.1 s stands between the keys instead, so
// that the run is that of the same keys typed from a key script.)
void InteractiveSession::TypePrepared(Reading reading, std::deque<std::string>& keys) {
  if (!typist_ || typist_->Done() || controls_.Frozen()) return;
  const bool may_type = !typed_unread_ && keys.empty() && looked_again_;
  if (std::optional<std::string> key = typist_->Poll(reading, may_type)) {
    keys.push_back(std::move(*key));
    typed_unread_ = true;
    looked_again_ = false;
  } else if (reading == Reading::Keys && !typed_unread_ && keys.empty()) {
    looked_again_ = true;  // this look finds nothing
  }
}

std::string InteractiveSession::SessionScript() const {
  return log_.Script(start_tod_us_ + ProgramMicros());
}

void InteractiveSession::SetScene(std::string_view mark) {
  scene_mark_ = mark;
  if (typist_) typist_->SetScene(mark);
  const char letter = lesson_letter_ ? lesson_letter_(mark) : 0;
  if (letter == 0) return;
  // A new run of a lesson: its link starts without entries.
  link_letter_ = letter;
  link_entries_.clear();
  entry_just_taken_ = false;
  if (calls_.link_changed) calls_.link_changed(link_letter_, link_entries_);
}

void InteractiveSession::Bell() {
  if (typist_) typist_->Bell();
  // The lesson's bell right after an entry, before the next prompt, is its
  // input error: the value is not part of the run.
  if (entry_just_taken_ && !link_entries_.empty()) {
    link_entries_.pop_back();
    if (calls_.link_changed) calls_.link_changed(link_letter_, link_entries_);
  }
  entry_just_taken_ = false;
}

void InteractiveSession::NumberEntered(std::string_view text) {
  if (link_letter_ == 0) return;
  link_entries_.emplace_back(text);
  entry_just_taken_ = true;
  if (calls_.link_changed) calls_.link_changed(link_letter_, link_entries_);
}

void InteractiveSession::PollProgram(bool idle, Reading reading, std::deque<std::string>& keys) {
  if (quit_) throw StopRequested{};
  // Only a poll that shows the program nothing new may sleep (see pacing.h).
  const bool may_sleep = MaySleep(pace_, idle, reading);
  if (recorder_) {
    recorder_->Tick(ProgramMicros());
    KeepRecordingBounded();
  }
  woke_ = false;
  const std::int64_t now = RealMicros();
  if (!idle && busy_turn_us_ > 0 && now - last_turn_us_ >= busy_turn_us_) {
    Pump(0);
    last_turn_us_ = RealMicros();
  } else if (!idle && now - last_pump_us_ < kPumpIntervalMicros) {
    PresentIfDue();
    return;
  } else {
    Pump(std::nullopt);
  }
  // After a freeze the program gets the keys held back at once.
  if (HoldWhileFrozen()) woke_ = true;
  TendSound();
  Refresh();
  TakeKeys(keys);
  if (!may_sleep || woke_) return;

  // Sleep until the program's clock steps on, a due picture, the end of
  // the notes, the cursor's blink, the title's next change or an event that
  // matters, whichever is first.
  const std::int64_t deadline = RealMicros() + MicrosToWake(RealMicros());
  for (std::int64_t t = RealMicros(); t < deadline; t = RealMicros()) {
    Pump(deadline - t);
    if (woke_ || (present_pending_ && calls_.frame_ready())) break;
  }
  last_turn_us_ = RealMicros();
  // A frame held back goes in when due, not at the program's next poll.
  if (recorder_) recorder_->Tick(ProgramMicros());
  HoldWhileFrozen();
  Refresh();
  TakeKeys(keys);
}

void InteractiveSession::TendSound() {
  sound_care_at_us_.reset();
  if (!calls_.tend_sound) return;
  if (const auto care_us = calls_.tend_sound()) sound_care_at_us_ = RealMicros() + *care_us;
}

void InteractiveSession::Refresh() {
  UpdateCursorBlink();
  UpdateTitle();
  PresentIfDue();
}

std::optional<std::int64_t> InteractiveSession::TonesLeftMicros() const {
  if (!calls_.tones_seconds_left) return std::nullopt;
  const double left_s = calls_.tones_seconds_left();
  // The notes keep the program's clock: frozen they never end, slowed they
  // take longer.
  if (left_s <= 0 || controls_.Frozen()) return std::nullopt;
  return static_cast<std::int64_t>(std::ceil(left_s * controls_.SpeedDivisor() * 1e6));
}

std::int64_t InteractiveSession::MicrosToWake(std::int64_t real_us) const {
  std::int64_t wait_us = 1000000;
  if (WakesAtClockSteps(pace_)) {
    wait_us = RealMicrosToNextStep(controls_.Clock(), start_tod_us_, real_us).value_or(wait_us);
  }
  if (const auto tones_left_us = TonesLeftMicros()) wait_us = std::min(wait_us, *tones_left_us);
  // The recording's clock is the program's: frozen it never comes.
  if (const auto frame_due = recorder_ ? recorder_->NextFrameDue() : std::nullopt;
      frame_due && !controls_.Frozen()) {
    const std::int64_t program_left =
        std::max<std::int64_t>(*frame_due - controls_.ProgramMicros(real_us), 0);
    wait_us = std::min(wait_us, program_left * controls_.SpeedDivisor());
  }
  if (sound_care_at_us_)
    wait_us = std::min(wait_us, std::max<std::int64_t>(*sound_care_at_us_ - real_us, 0));
  if (cursor_) wait_us = std::min(wait_us, CursorNextBlink(cursor_moved_us_, real_us) - real_us);
  if (const auto title_at = controls_.TitleChangesAt(real_us)) {
    wait_us = std::min(wait_us, *title_at - real_us);
  }
  return wait_us;
}

// While frozen the program is held here: nothing of its time passes and
// the keys typed meanwhile wait. The screen still redraws, changes size,
// takes pictures and closes.
bool InteractiveSession::HoldWhileFrozen() {
  if (stepping_) {
    if (!poll_idle_) return false;  // still at work on its step
    stepping_ = false;
  }
  const bool held = controls_.Frozen();
  while (controls_.Frozen() && !stepping_) {
    Refresh();
    const std::int64_t real_us = RealMicros();
    std::int64_t wait_us = 10'000'000;
    if (const auto title_at = controls_.TitleChangesAt(real_us)) {
      wait_us = std::min(wait_us, *title_at - real_us);
    }
    if (calls_.tend_sound) {
      if (const auto sound_us = calls_.tend_sound()) wait_us = std::min(wait_us, *sound_us);
    }
    Pump(std::max<std::int64_t>(wait_us, 0));
  }
  controls_.ReleaseHeld(typed_);
  return held;
}

// --- events ---------------------------------------------------------------------

void InteractiveSession::KeyDown(const KeyEvent& event) {
  KeyAction action = TranslateKeyDown(event);
  if (action.control) {
    ApplyControl(*action.control);
  } else if (!action.key.empty()) {
    TypeKey(std::move(action.key));
  }
}

void InteractiveSession::TypeText(std::string_view text, const KeyMods& mods) {
  std::deque<std::string> keys;
  AppendTextKeys(text, mods, keys);
  for (std::string& key : keys) TypeKey(std::move(key));
}

void InteractiveSession::TypeKey(std::string key) {
  controls_.Deliver(std::move(key), typed_);
  woke_ = true;
}

void InteractiveSession::Redraw() {
  present_pending_ = true;
  woke_ = true;
}

void InteractiveSession::Close() {
  quit_ = true;
  woke_ = true;
}

void InteractiveSession::SetHidden(bool hidden) {
  woke_ = true;
  if (hidden && !controls_.Frozen()) {
    ApplyControl(Control::Freeze);
    controls_.SetFrozenWhileHidden(true);
    UpdateTitle();
  } else if (!hidden && controls_.FrozenWhileHidden()) {
    controls_.SetFrozenWhileHidden(false);
    if (controls_.Frozen()) ApplyControl(Control::Freeze);
    UpdateTitle();
  }
}

void InteractiveSession::ApplyControl(Control c) {
  woke_ = true;
  if (calls_.catch_up_notes) calls_.catch_up_notes();
  const PaletteKind palette = Palette();
  switch (controls_.Apply(c, RealMicros())) {
    case ControlRequest::ToggleFullScreen:
      // A switch can take a tenth of a second, and keys pressed meanwhile
      // queue up: the backend switches at most once after taking them all.
      want_full_screen_ = !want_full_screen_;
      break;
    case ControlRequest::SaveScreenshot:
      HoldClockDuring([this] { SaveScreenshot(); });
      break;
    case ControlRequest::ToggleRecording:
      ToggleRecording();
      break;
    case ControlRequest::SaveData:
      HoldClockDuring([this] { SaveData(); });
      break;
    case ControlRequest::Step:
      // Frozen, the clock moves on to the first moment of the next step and
      // the program runs until it waits for the one after. A step asked for
      // while the last one runs is not heaped on it.
      if (controls_.Frozen() && !stepping_) {
        const std::int64_t tod = ProgramTimeOfDay(controls_.Clock(), start_tod_us_, RealMicros());
        controls_.AdvanceFrozen(ProgramMicros() + MicrosToNextTick(tod));
        stepping_ = true;
      }
      break;
    case ControlRequest::CopyLink:
      if (calls_.copy_link)
        controls_.Report(calls_.copy_link(link_letter_, link_entries_), RealMicros());
      break;
    case ControlRequest::SaveSession:
      if (calls_.save_session) {
        HoldClockDuring([this] {
          controls_.Report(calls_.save_session(Scene(), LocalTimeNow(), SessionScript()),
                           RealMicros());
        });
      }
      break;
    case ControlRequest::None:
      break;
  }
  PaceNotes();
  if (Palette() != palette) {
    present_pending_ = true;
    if (recorder_) recorder_->Show(Shown().Saved(), ProgramMicros());
  }
  UpdateCursorBlink();
  UpdateTitle();
}

void InteractiveSession::PaceNotes() {
  if (calls_.pace_notes) {
    calls_.pace_notes(controls_.SpeedDivisor(), controls_.Frozen(), controls_.Muted());
  }
}

void InteractiveSession::HoldClockDuring(const std::function<void()>& work) {
  const bool hold = hold_clock_while_saving_ && !controls_.Frozen();
  if (hold) {
    controls_.Apply(Control::Freeze, RealMicros());
    PaceNotes();
  }
  work();
  if (hold) {
    controls_.Apply(Control::Freeze, RealMicros());
    PaceNotes();
  }
}

// F12: the screen at 4:3, as sharp as the window shows it.
void InteractiveSession::SaveScreenshot() {
  const std::vector<std::uint32_t> pixels =
      ScreenPicture(Shown().Saved(), kScreenshotWidth, kScreenshotHeight);
  controls_.Report(
      calls_.save_picture(Scene(), LocalTimeNow(), pixels, kScreenshotWidth, kScreenshotHeight),
      RealMicros());
}

// Ctrl+S: the session's run table and the latest run's series.
void InteractiveSession::SaveData() {
  if (!calls_.save_data) return;
  controls_.Report(
      calls_.save_data(Scene(), LocalTimeNow(), run_log_.TableCsv(), run_log_.SeriesCsv()),
      RealMicros());
}

void InteractiveSession::ToggleRecording() {
  if (!recorder_) {
    recorder_ = std::make_unique<ScreenRecorder>();
    recorded_.clear();
    recording_scene_ = Scene();
    recording_started_ = LocalTimeNow();
    recorder_->Show(Shown().Saved(), ProgramMicros());
    controls_.SetRecording(true);
    // A folder that cannot take the recording is said at once, not when
    // the recording is over.
    if (calls_.recording_place) {
      if (const std::string place = calls_.recording_place(); !place.empty()) {
        controls_.Report(place, RealMicros());
      }
    }
    return;
  }
  StopRecording("");
}

void InteractiveSession::StopRecording(const std::string& why) {
  HoldClockDuring([&] {
    std::string rest = recorder_->Finish(ProgramMicros());
    // A GIF given out as it was made is whole only with its end.
    std::string gif = rest.empty() ? std::string() : std::move(recorded_) + rest;
    recorded_.clear();
    recorder_.reset();
    controls_.SetRecording(false);
    controls_.Report(why + calls_.save_recording(recording_scene_, recording_started_, gif),
                     RealMicros());
  });
}

void InteractiveSession::KeepRecordingBounded() {
  recorded_ += recorder_->TakeWritten();
  if (recorded_.size() + kLargestFrameBytes <= recording_limit_bytes_) return;
  StopRecording("recording stopped at its limit of " +
                std::to_string(recording_limit_bytes_ >> 20) + " MiB; ");
}

// --- the picture and the title --------------------------------------------

void InteractiveSession::UpdateTitle() {
  std::string title = controls_.Title(RealMicros());
  if (title == title_) return;
  title_ = std::move(title);
  calls_.show_title(title_);
}

// The cursor blinks in real time; while frozen it stays lit. A change asks
// for a new picture.
void InteractiveSession::UpdateCursorBlink() {
  const bool lit = cursor_ && (controls_.Frozen() || CursorLit(cursor_moved_us_, RealMicros()));
  if (lit == cursor_lit_) return;
  cursor_lit_ = lit;
  present_pending_ = true;
}

void InteractiveSession::ShowPlane(const Plane& plane, int mode) {
  if (typist_) typist_->SetMode(mode);
  plane_ = plane;
  mode_ = mode;
  present_pending_ = true;
  if (recorder_) {
    recorder_->Show(Shown().Saved(), ProgramMicros());
    KeepRecordingBounded();
  }
  PresentIfDue();
}

void InteractiveSession::ShowEntryCursor(const std::optional<EntryCursor>& cursor) {
  if (typist_) typist_->SetEntryCursor(cursor);
  if (cursor) entry_just_taken_ = false;
  cursor_ = cursor;
  cursor_moved_us_ = RealMicros();     // lit at once after every key
  cursor_lit_ = !cursor_.has_value();  // forces the update below
  UpdateCursorBlink();
  present_pending_ = true;
}

void InteractiveSession::PresentIfDue() {
  if (!present_pending_ || !calls_.frame_ready()) return;
  present_pending_ = false;
  calls_.present(Shown());
}

}  // namespace qm::host
