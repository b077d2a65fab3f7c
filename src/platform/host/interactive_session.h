// What the window and the page share between the program and the person in
// front of it: the poll loop and its pacing, the classroom controls and the
// program's clock they steer, the keys held while frozen, the recording,
// the entry cursor's blink, when a picture is shown and the title.
//
// A backend owns one session, feeds it the events of its library (keys,
// text, a drawable that needs drawing again, a close) and fills in the
// fixed list of calls below with what only its library can do. Everything
// here runs on the real time the backend reports, so the tests drive it
// with a simulated clock.
#pragma once

#include <cstdint>
#include <ctime>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/controls.h"
#include "platform/host/gif_recorder.h"
#include "platform/host/key_table.h"
#include "platform/host/pacing.h"
#include "platform/host/palette.h"
#include "platform/host/prepared_start.h"
#include "platform/host/presentation.h"
#include "platform/host/run_log.h"
#include "platform/host/session_log.h"
#include "platform/platform.h"

namespace qm::host {

// What the session asks of a backend's library.
struct BackendCalls {
  // Real microseconds since the backend started.
  std::function<std::int64_t()> real_micros;
  // Takes the events that came and feeds them to the session. With a wait,
  // first waits at most that long (0: only lets the library have a turn)
  // for an event, or, when `for_frame`, for the display to take the next
  // picture, whichever comes first.
  std::function<void(std::optional<std::int64_t> wait_us, bool for_frame)> pump;
  // Whether the display takes a new picture now.
  std::function<bool()> frame_ready;
  // Shows the screen (see presentation.h).
  std::function<void(const Screen& screen)> present;
  std::function<void(const std::string& title)> show_title;
  // The notes follow the program's clock: its pace, its freeze; and the mute.
  std::function<void(int speed_divisor, bool frozen, bool muted)> pace_notes;
  // Brings the notes' timing up to now, before a control changes their pace.
  std::function<void()> catch_up_notes;
  // Seconds of the program's clock the queued notes still sound.
  std::function<double()> tones_seconds_left;
  // Looks after the sound device (it may rest when quiet); returns how soon
  // it must be looked after again, if it must.
  std::function<std::optional<std::int64_t>()> tend_sound;
  // Saves a picture (w x h pixels, 0xFFRRGGBB) or a finished recording
  // (GIF bytes; "" when it could not be encoded) made in `scene` at
  // `local` time; returns the line the title reports.
  std::function<std::string(std::string_view scene, const std::tm& local,
                            const std::vector<std::uint32_t>& pixels, int w, int h)>
      save_picture;
  std::function<std::string(std::string_view scene, const std::tm& local, const std::string& gif)>
      save_recording;
  // Saves the run table and the latest run's series as CSV text (the
  // series "" when that run has none) made in `scene` at `local` time;
  // returns the line the title reports.
  std::function<std::string(std::string_view scene, const std::tm& local,
                            const std::string& table_csv, const std::string& series_csv)>
      save_data;
  // Where a recording started now would be saved, checked at once: "" when
  // in the pictures folder, else the line the title reports (the folder it
  // goes to instead and why, or why it cannot be saved). Unset: no check.
  std::function<std::string()> recording_place;
  // Hands out the link that reopens lesson `letter` (0: none run yet) with
  // `entries`; returns the line the title reports.
  std::function<std::string(char letter, const std::vector<std::string>& entries)> copy_link;
  // Saves the session so far (a key script) made in `scene`; returns the
  // line the title reports.
  std::function<std::string(std::string_view scene, const std::tm& local,
                            const std::string& script)>
      save_session;
  // The link changed: a lesson began, or an entry of it was taken (may be
  // empty).
  std::function<void(char letter, const std::vector<std::string>& entries)> link_changed;
};

// What the command line or the page's address asks of a window or a page.
struct SessionOptions {
  ControlSettings controls;  // the speed, palette and sound to start with
  // The menu letter of the lesson a fault mark names, or 0: pictures are
  // named after it.
  std::function<char(std::string_view mark)> lesson_letter;
  // A lesson to open with its entries typed (--lesson, ?lesson=).
  std::optional<PreparedStart> prepared;
  // The course is in English: a copied link opens it in English too.
  bool english = false;
};

struct SessionSetup {
  SessionOptions options;
  // The real time of day at the start, in microseconds since midnight.
  std::int64_t start_tod_us = 0;
  // The title the window or page shows already, before the first update.
  std::string shown_title;
  // Whether the program's clock stands still while a picture or recording
  // is encoded and written, which takes real time that is none of its own.
  bool hold_clock_while_saving = false;
  // A program that computes without waiting lets the library have a turn
  // this often (0: never), so that it can still draw and take keys.
  std::int64_t busy_turn_us = 0;
  // A recording stops, whole, and is saved before it passes this; a
  // backend whose writer gives the GIF only at the end has no limit.
  std::uint64_t recording_limit_bytes = kMaxRecordingBytes;
};

// A busy poll looks for events no more often than this: keys still arrive
// at once for a person, and a drawing loop is not slowed by it.
inline constexpr std::int64_t kPumpIntervalMicros = 1000;

class InteractiveSession {
 public:
  // The program's clock starts at real time 0.
  InteractiveSession(SessionSetup setup, BackendCalls calls);
  ~InteractiveSession();
  // The backend is ready: the notes take their pace, the title its words.
  void Start();
  // The backend closes: a recording under way is saved. Call it while the
  // backend's calls still work.
  void Finish();
  InteractiveSession(const InteractiveSession&) = delete;
  InteractiveSession& operator=(const InteractiveSession&) = delete;

  // --- what the program calls (through the backend's Platform) -------------
  void Poll(bool idle, Reading reading, std::deque<std::string>& keys);
  std::uint32_t ClockTicks() const;
  // The program drew a new screen: it is recorded and shown when due.
  void ShowPlane(const Plane& plane, int mode);
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor);
  void SetScene(std::string_view mark);
  // The program rang its bell; the number entry took `text` as a number.
  void Bell();
  void NumberEntered(std::string_view text);
  // What a lesson computed: collected into the run table and the series.
  void Publish(const Publication& item) { run_log_.Publish(item); }

  // --- the events the backend feeds in ----------------------------------------
  // A key press, through the key table: a control, or a key for the program.
  void KeyDown(const KeyEvent& event);
  // The text a key press typed.
  void TypeText(std::string_view text, const KeyMods& mods);
  // A key of the program, or a classroom control.
  void TypeKey(std::string key);
  void ApplyControl(Control c);
  // The drawable must be drawn again (shown, resized, moved).
  void Redraw();
  // The window was closed: the next poll ends the program.
  void Close();
  // The page or window is hidden (or shown again): the program freezes
  // where it stands, unless frozen already, and goes on from there when
  // shown.
  void SetHidden(bool hidden);
  // An event that needs nothing, but came.
  void Nudge() { woke_ = true; }

  // --- what the backend and the tests may read --------------------------------
  const Controls& State() const { return controls_; }
  std::int64_t ProgramMicros() const { return controls_.ProgramMicros(RealMicros()); }
  PaletteKind Palette() const { return controls_.Palette(); }
  bool WantsFullScreen() const { return want_full_screen_; }
  bool Recording() const { return recorder_ != nullptr; }
  bool PicturePending() const { return present_pending_; }
  bool CursorShown() const { return cursor_lit_; }
  const RunLog& Published() const { return run_log_; }
  // The screen as the display shows it (the cursor when lit).
  Screen Shown() const;
  // Real microseconds from `real_us` until an idle poll must wake: the
  // program's next clock step if it reads the clock (see pacing.h; a
  // second when none), the end of the notes, a recording's frame held back,
  // the sound device's care, the cursor's blink or the title's next change,
  // whichever is first.
  std::int64_t MicrosToWake(std::int64_t real_us) const;
  // Brings the cursor's blink and the title up to the real time, and shows
  // a picture if one is due.
  void Refresh();
  // The keys read so far as a key script of the headless driver, to the
  // clock step now (see session_log.h).
  std::string SessionScript() const;
  // The lesson run now (0 before any) and the entries taken in it.
  char LinkLetter() const { return link_letter_; }
  const std::vector<std::string>& LinkEntries() const { return link_entries_; }

 private:
  std::int64_t RealMicros() const { return calls_.real_micros(); }
  void Pump(std::optional<std::int64_t> wait_us);
  void PollProgram(bool idle, Reading reading, std::deque<std::string>& keys);
  void TypePrepared(Reading reading, std::deque<std::string>& keys);
  void TakeKeys(std::deque<std::string>& keys);
  bool HoldWhileFrozen();
  void HoldClockDuring(const std::function<void()>& work);
  void ToggleRecording();
  // Ends the recording and saves it; the title reports `why` and where.
  void StopRecording(const std::string& why);
  // Takes what the recorder wrote; at the size limit, stops and saves.
  void KeepRecordingBounded();
  void SaveScreenshot();
  void SaveData();
  void PaceNotes();
  void UpdateTitle();
  void UpdateCursorBlink();
  void PresentIfDue();
  void TendSound();
  std::optional<std::int64_t> TonesLeftMicros() const;
  std::string Scene() const;

  BackendCalls calls_;
  Controls controls_;
  std::int64_t start_tod_us_;
  std::function<char(std::string_view)> lesson_letter_;
  bool hold_clock_while_saving_;
  std::int64_t busy_turn_us_;
  std::string scene_mark_ = kMenuMark;
  std::string title_;

  PollPace pace_;
  std::int64_t last_pump_us_ = -kPumpIntervalMicros;
  std::int64_t last_turn_us_ = 0;
  bool woke_ = false;
  bool quit_ = false;
  bool want_full_screen_ = false;
  std::optional<std::int64_t> sound_care_at_us_;  // real time the sound wants looking after
  std::deque<std::string> typed_;                 // keys for the program, not yet handed over

  // The screen the program drew last.
  Plane plane_{};
  int mode_ = 0;
  bool present_pending_ = true;

  RunLog run_log_;

  std::unique_ptr<ScreenRecorder> recorder_;
  std::string recorded_;  // the GIF so far, as the recorder gives it out
  std::uint64_t recording_limit_bytes_;
  std::string recording_scene_;
  std::tm recording_started_{};

  std::optional<EntryCursor> cursor_;
  bool cursor_lit_ = false;
  std::int64_t cursor_moved_us_ = 0;

  // A step while frozen: the program runs, its clock still, until a poll
  // that is idle.
  bool stepping_ = false;
  bool poll_idle_ = false;

  // The prepared start.
  std::optional<PreparedTypist> typist_;
  bool typed_unread_ = false;
  bool looked_again_ = true;  // the program found no key since the last typed

  SessionLog log_;
  char link_letter_ = 0;
  std::vector<std::string> link_entries_;
  bool entry_just_taken_ = false;  // no prompt since: a bell refuses it
};

// The local time now, to name pictures by.
std::tm LocalTimeNow();

}  // namespace qm::host
