// What the window and the page share, on a simulated real clock: the
// classroom controls as a backend applies them, the hold while frozen, the
// recording, the cursor's blink, the title and when an idle poll wakes.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/interactive_session.h"
#include "platform/host/program_clock.h"

namespace qm::host {
namespace {

constexpr std::int64_t kS = 1'000'000;
constexpr std::int64_t kMs = 1'000;

// A backend whose real clock moves only when the test (or a save, or a wait
// while frozen) moves it.
class SimulatedBackend : public InteractiveSession {
 public:
  explicit SimulatedBackend(SessionSetup setup) : InteractiveSession(std::move(setup)) {}

  using InteractiveSession::ApplyControl;
  using InteractiveSession::controls_;
  using InteractiveSession::cursor_lit_;
  using InteractiveSession::HoldWhileFrozen;
  using InteractiveSession::MicrosToWake;
  using InteractiveSession::MoveEntryCursor;
  using InteractiveSession::Palette;
  using InteractiveSession::present_pending_;
  using InteractiveSession::ProgramMicros;
  using InteractiveSession::recorder_;
  using InteractiveSession::redraw_all_;
  using InteractiveSession::scene_mark_;
  using InteractiveSession::UpdateCursorBlink;
  using InteractiveSession::UpdateTitle;

  std::int64_t now_us = 0;
  std::int64_t save_cost_us = 0;  // real time a save takes
  std::vector<std::string> titles;
  std::vector<bool> paces_frozen;  // the clock's state at each ApplyPace
  std::vector<std::int64_t> program_us_at_save;
  std::string recorded_scene;
  std::string recorded_gif;
  std::vector<std::int64_t> frozen_waits;
  // Runs in each wait while frozen, after the clock has moved on.
  std::function<void(SimulatedBackend&, std::deque<std::string>&)> while_frozen;
  int full_screen_toggles = 0;
  int notes_caught_up = 0;

 private:
  std::int64_t RealMicros() const override { return now_us; }
  void ApplyPace() override { paces_frozen.push_back(controls_.Frozen()); }
  void ShowTitle(const std::string& title) override { titles.push_back(title); }
  void PresentIfDue() override { present_pending_ = false; }
  void WaitWhileFrozen(std::int64_t wait_us, std::deque<std::string>& keys) override {
    frozen_waits.push_back(wait_us);
    now_us += wait_us;
    if (while_frozen) while_frozen(*this, keys);
  }
  std::string SaveScreenshot() override {
    program_us_at_save.push_back(ProgramMicros());
    now_us += save_cost_us;
    program_us_at_save.push_back(ProgramMicros());
    return "saved shot.png";
  }
  std::string SaveRecording(const std::string& scene, const std::tm&,
                            const std::string& gif) override {
    recorded_scene = scene;
    recorded_gif = gif;
    now_us += save_cost_us;
    return gif.empty() ? "recording not saved" : "saved clip.gif";
  }
  void ToggleFullScreen() override { ++full_screen_toggles; }
  void CatchUpNotes() override { ++notes_caught_up; }
};

TEST(HostSession, ASaveTakesNoneOfTheProgramsTimeWhereTheBackendHoldsTheClock) {
  struct Case {
    bool hold;
    std::int64_t program_us_after;  // the save starts at program second 1
    std::vector<bool> paces_frozen;
  };
  const Case cases[] = {
      {true, 1 * kS, {true, false, false}},
      {false, 3 * kS, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hold ? "held" : "not held");
    SessionSetup setup;
    setup.shown_title = "Quillmere";
    setup.hold_clock_while_saving = c.hold;
    SimulatedBackend b(setup);
    b.now_us = 1 * kS;
    b.save_cost_us = 2 * kS;
    b.ApplyControl(Control::Screenshot);
    EXPECT_EQ(b.program_us_at_save, (std::vector<std::int64_t>{1 * kS, c.program_us_after}));
    EXPECT_EQ(b.paces_frozen, c.paces_frozen);
    EXPECT_FALSE(b.controls_.Frozen());
    EXPECT_EQ(b.ProgramMicros(), c.program_us_after);
    EXPECT_EQ(b.notes_caught_up, 1);
    // Only the change is shown; the report leaves the title after a while.
    EXPECT_EQ(b.titles, std::vector<std::string>{"Quillmere - saved shot.png"});
    b.now_us += kReportMicros;
    b.UpdateTitle();
    b.UpdateTitle();
    EXPECT_EQ(b.titles, (std::vector<std::string>{"Quillmere - saved shot.png", "Quillmere"}));
  }
}

TEST(HostSession, ARecordingIsNamedAfterTheSceneItStartedIn) {
  SessionSetup setup;
  setup.lesson_letter = [](std::string_view mark) -> char { return mark == "Pendulum" ? 'g' : 0; };
  setup.hold_clock_while_saving = true;
  SimulatedBackend b(setup);
  b.scene_mark_ = "Pendulum";
  b.ApplyControl(Control::Record);
  ASSERT_NE(b.recorder_, nullptr);
  EXPECT_TRUE(b.controls_.Recording());
  EXPECT_EQ(b.titles.back(), "Quillmere - recording");
  b.scene_mark_ = "MainProgram";  // the lesson ended while recording
  b.now_us = 2 * kS;
  b.save_cost_us = 1 * kS;
  b.ApplyControl(Control::Record);
  EXPECT_EQ(b.recorder_, nullptr);
  EXPECT_FALSE(b.controls_.Recording());
  EXPECT_EQ(b.recorded_scene, "g");
  EXPECT_EQ(b.recorded_gif.substr(0, 3), "GIF");
  EXPECT_EQ(b.ProgramMicros(), 2 * kS) << "the clock stood while the recording was written";
  EXPECT_EQ(b.titles.back(), "Quillmere - saved clip.gif");
}

TEST(HostSession, OnlyThePaperSwitchRedrawsTheWholeScreen) {
  SimulatedBackend b({});
  b.present_pending_ = false;
  b.redraw_all_ = false;
  for (Control c : {Control::Mute, Control::Slower, Control::FullScreen}) {
    b.ApplyControl(c);
    EXPECT_FALSE(b.redraw_all_);
    EXPECT_FALSE(b.present_pending_);
  }
  EXPECT_EQ(b.full_screen_toggles, 1);
  b.ApplyControl(Control::Record);
  b.ApplyControl(Control::Palette);
  EXPECT_TRUE(b.redraw_all_);
  EXPECT_TRUE(b.present_pending_);
  EXPECT_EQ(b.Palette(), PaletteKind::Paper);
  EXPECT_EQ(b.titles.back(), "Quillmere - 1/2 speed, recording, paper colours, muted");
}

TEST(HostSession, WhileFrozenTheProgramIsHeldAndItsKeysWait) {
  SessionSetup setup;
  setup.shown_title = "Quillmere";
  SimulatedBackend b(setup);
  std::deque<std::string> keys;
  EXPECT_FALSE(b.HoldWhileFrozen(keys));
  EXPECT_TRUE(b.frozen_waits.empty());

  b.now_us = 1 * kS;
  b.ApplyControl(Control::Screenshot);  // reported until 9 s
  b.now_us = 2 * kS;
  b.ApplyControl(Control::Freeze);
  const std::int64_t frozen_at = b.ProgramMicros();
  int waits = 0;
  b.while_frozen = [&](SimulatedBackend& s, std::deque<std::string>& k) {
    if (++waits == 1) s.controls_.Deliver("a", k);
    if (waits == 3) s.ApplyControl(Control::Freeze);
  };
  EXPECT_TRUE(b.HoldWhileFrozen(keys));
  // It wakes when the report leaves the title, then at most every 10 s.
  EXPECT_EQ(b.frozen_waits, (std::vector<std::int64_t>{7 * kS, 10 * kS, 10 * kS}));
  EXPECT_EQ(keys, std::deque<std::string>{"a"});
  EXPECT_EQ(b.ProgramMicros(), frozen_at);
  EXPECT_EQ(b.titles, (std::vector<std::string>{"Quillmere - saved shot.png",
                                                "Quillmere - paused - saved shot.png",
                                                "Quillmere - paused", "Quillmere"}));
}

TEST(HostSession, TheEntryCursorBlinksInRealTimeAndStaysLitWhileFrozen) {
  SimulatedBackend b({});
  b.MoveEntryCursor(EntryCursor{});
  EXPECT_TRUE(b.cursor_lit_);
  EXPECT_TRUE(b.present_pending_);
  struct Step {
    std::int64_t at_us;
    bool lit;
  };
  for (const Step& s : {Step{249 * kMs, true}, Step{250 * kMs, false}, Step{500 * kMs, true},
                        Step{750 * kMs, false}}) {
    b.present_pending_ = false;
    b.now_us = s.at_us;
    b.UpdateCursorBlink();
    EXPECT_EQ(b.cursor_lit_, s.lit) << s.at_us;
    EXPECT_EQ(b.present_pending_, s.at_us != 249 * kMs) << "a new picture only on a change";
  }
  b.ApplyControl(Control::Freeze);
  EXPECT_TRUE(b.cursor_lit_);
  b.now_us = 1000 * kMs + 250 * kMs;
  b.UpdateCursorBlink();
  EXPECT_TRUE(b.cursor_lit_);
  b.MoveEntryCursor(std::nullopt);
  EXPECT_FALSE(b.cursor_lit_);
}

TEST(HostSession, AnIdlePollWakesAtTheFirstThingDue) {
  // From midnight the steps fall at 0, 54 925, 109 851, ... microseconds.
  SimulatedBackend b({});  // the clock started at midnight
  const std::int64_t to_step = *RealMicrosToNextStep(b.controls_.Clock(), 0, 240 * kMs);
  ASSERT_GT(to_step, 10 * kMs);
  EXPECT_EQ(b.MicrosToWake(240 * kMs, std::nullopt), to_step);
  EXPECT_EQ(b.MicrosToWake(240 * kMs, 5), 5) << "the notes end";
  EXPECT_EQ(b.MicrosToWake(240 * kMs, to_step + 1), to_step);
  b.MoveEntryCursor(EntryCursor{});
  EXPECT_EQ(b.MicrosToWake(240 * kMs, std::nullopt), 10 * kMs) << "the cursor blinks";
  b.MoveEntryCursor(std::nullopt);

  // Frozen, the clock never steps: a second at most, or the title's change.
  b.ApplyControl(Control::Freeze);
  EXPECT_EQ(b.MicrosToWake(240 * kMs, std::nullopt), 1 * kS);
  b.ApplyControl(Control::Screenshot);  // at real time 0, reported until 8 s
  EXPECT_EQ(b.MicrosToWake(7500 * kMs, std::nullopt), 500 * kMs);
}

}  // namespace
}  // namespace qm::host
