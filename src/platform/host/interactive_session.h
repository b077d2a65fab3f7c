// What the window and the page share between the program and the person in
// front of it: the classroom controls and the program's clock they steer,
// the recording, the entry cursor's blink and the title. A backend derives
// from this and supplies the few things only its library can do (the real
// clock, the notes' pace, the title, a picture handed out, a wait while
// frozen); everything here runs on the real time it reports, so the tests
// drive it with a simulated clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/controls.h"
#include "platform/host/gif_recorder.h"
#include "platform/host/palette.h"
#include "platform/platform.h"

namespace qm::host {

struct SessionSetup {
  ControlSettings controls;  // the speed, palette and sound to start with
  // The menu letter of the lesson a fault mark names, or 0: pictures are
  // named after it.
  std::function<char(std::string_view mark)> lesson_letter;
  // The real time of day at the start, in microseconds since midnight.
  std::int64_t start_tod_us = 0;
  // The title the window or page shows already, before the first update.
  std::string shown_title;
  // Whether the program's clock stands still while a picture or recording
  // is encoded and written, which takes real time that is none of its own.
  bool hold_clock_while_saving = false;
};

class InteractiveSession {
 public:
  InteractiveSession(const InteractiveSession&) = delete;
  InteractiveSession& operator=(const InteractiveSession&) = delete;

 protected:
  // The program's clock starts at real time 0.
  explicit InteractiveSession(SessionSetup setup);
  virtual ~InteractiveSession();

  // --- what the backend supplies --------------------------------------------
  // Real microseconds since the start.
  virtual std::int64_t RealMicros() const = 0;
  // The notes follow the controls: the clock's pace, its freeze and the mute.
  virtual void ApplyPace() = 0;
  virtual void ShowTitle(const std::string& title) = 0;
  virtual void PresentIfDue() = 0;
  // While frozen: waits at most `wait_us` (less on an event) and takes the
  // keys and controls that came meanwhile.
  virtual void WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) = 0;
  // Saves the screen as a picture; returns the line the title reports.
  virtual std::string SaveScreenshot() = 0;
  // Saves a finished recording (empty when it could not be encoded) that
  // started at `started` in scene `scene`; returns the line to report.
  virtual std::string SaveRecording(const std::string& scene, const std::tm& started,
                                    const std::string& gif) = 0;
  virtual void ToggleFullScreen() {}
  // Brings the notes' timing up to now, before a control changes their pace.
  virtual void CatchUpNotes() {}

  // --- what it calls --------------------------------------------------------
  void ApplyControl(Control c);
  // Holds the program while frozen; returns true when it did (the clock
  // and the keys then have news). The keys held back go into `keys` after.
  bool HoldWhileFrozen(std::deque<std::string>& keys);
  void ToggleRecording();
  void UpdateTitle();
  // The cursor blinks in real time; while frozen it stays lit. A change
  // asks for a new picture.
  void UpdateCursorBlink();
  // The program drew a new screen: it is recorded and shown when due.
  void ShowScreen(const Plane& plane, int mode);
  void MoveEntryCursor(const std::optional<EntryCursor>& cursor);
  // Real microseconds from `real_us` until an idle poll must wake: the
  // program's next clock step (a second when none), the end of the notes
  // (`tones_left_us`, in real time), the cursor's blink or the title's next
  // change, whichever is first.
  std::int64_t MicrosToWake(std::int64_t real_us, std::optional<std::int64_t> tones_left_us) const;

  std::uint32_t ProgramTicks() const;
  std::int64_t ProgramMicros() const { return controls_.ProgramMicros(RealMicros()); }
  PaletteKind Palette() const {
    return controls_.Paper() ? PaletteKind::Paper : PaletteKind::Classic;
  }
  // The name pictures take after the scene shown.
  std::string Scene() const;
  static std::tm LocalTimeNow();
  // Runs `work` with the program's clock held, if it is not frozen already.
  void HoldClockDuring(const std::function<void()>& work);

  Controls controls_;
  std::int64_t start_tod_us_;  // the real time of day at the start
  std::string scene_mark_ = "MainProgram";

  // The screen the program drew last.
  Plane plane_{};
  int mode_ = 0;
  bool present_pending_ = true;
  bool redraw_all_ = true;

  std::unique_ptr<ScreenRecorder> recorder_;

  std::optional<EntryCursor> cursor_;
  bool cursor_lit_ = false;

 private:
  std::function<char(std::string_view)> lesson_letter_;
  bool hold_clock_while_saving_;
  std::string title_;
  std::string recording_scene_;
  std::tm recording_started_{};
  std::int64_t cursor_moved_us_ = 0;
};

}  // namespace qm::host
