// The classroom controls: the clock and the keys the program sees, and what
// the title says.
#include <gtest/gtest.h>

#include "console/console.h"
#include "platform/host/controls.h"
#include "platform/host/program_clock.h"

namespace qm::host {
namespace {

// Drives Controls with real times in microseconds passed in by hand, so no test sleeps. The first
// tests call Apply, Deliver and ReleaseHeld directly and check the program's time, the key queue
// and the title. The last ones put the same Controls behind a Platform, where the Console sees the
// clock and keys only after the controls have acted on them.
constexpr std::int64_t kS = 1'000'000;

TEST(HostControls, FrozenClockStandsAndKeysWaitForTheResume) {
  Controls c({}, 0);
  std::deque<std::string> keys;
  c.Deliver("1", keys);
  EXPECT_EQ(keys, std::deque<std::string>{"1"});
  EXPECT_EQ(c.Apply(Control::Freeze, 2 * kS), ControlRequest::None);
  ASSERT_TRUE(c.Frozen());
  const std::int64_t at_freeze = c.ProgramMicros(2 * kS);
  c.Deliver("2", keys);
  // The explicit length keeps the leading NUL; built from the bare literal, the string would be
  // empty.
  c.Deliver(std::string("\0K", 2), keys);
  EXPECT_EQ(keys.size(), 1u) << "keys typed while frozen are held back";
  EXPECT_EQ(c.HeldKeys(), 2u);
  EXPECT_EQ(c.ProgramMicros(30 * kS), at_freeze);
  c.ReleaseHeld(keys);
  EXPECT_EQ(keys.size(), 1u) << "not while still frozen";

  c.Apply(Control::Freeze, 30 * kS);
  EXPECT_FALSE(c.Frozen());
  EXPECT_EQ(c.ProgramMicros(30 * kS), at_freeze) << "no jump on resume";
  EXPECT_EQ(c.ProgramMicros(31 * kS), at_freeze + kS);
  // The held keys are released before "3" is delivered, so the queue keeps the order of typing.
  c.ReleaseHeld(keys);
  c.Deliver("3", keys);
  EXPECT_EQ(keys, (std::deque<std::string>{"1", "2", std::string("\0K", 2), "3"}));
}

TEST(HostControls, SpeedKeysStepThroughTheFourSpeeds) {
  Controls c({.speed_divisor = 2}, 0);
  EXPECT_EQ(c.ProgramMicros(2 * kS), kS);
  // Slower doubles the divisor and stops at 8: from 2 it goes to 4, then 8, and stays there.
  const int expected_after_slower[] = {4, 8, 8};
  for (int d : expected_after_slower) {
    c.Apply(Control::Slower, 2 * kS);
    EXPECT_EQ(c.SpeedDivisor(), d);
  }
  const int expected_after_faster[] = {4, 2, 1, 1};
  for (int d : expected_after_faster) {
    c.Apply(Control::Faster, 2 * kS);
    EXPECT_EQ(c.SpeedDivisor(), d);
  }
  // All the speed changes came at real second 2, when the program stood at 1 s. At divisor 1 the
  // next real second adds a full one, giving 2 s; a change of speed must not rescale time already
  // passed.
  EXPECT_EQ(c.ProgramMicros(3 * kS), 2 * kS);
}

TEST(HostControls, TheBackendIsToldWhatNeedsThePicture) {
  Controls c({}, 0);
  // Apply returns a request for what only the backend can do; palette and mute are state kept in
  // Controls, so they return None.
  EXPECT_EQ(c.Apply(Control::Screenshot, 0), ControlRequest::SaveScreenshot);
  EXPECT_EQ(c.Apply(Control::Record, 0), ControlRequest::ToggleRecording);
  EXPECT_EQ(c.Apply(Control::FullScreen, 0), ControlRequest::ToggleFullScreen);
  EXPECT_EQ(c.Apply(Control::Palette, 0), ControlRequest::None);
  EXPECT_EQ(c.Palette(), PaletteKind::Paper);
  EXPECT_EQ(c.Apply(Control::Mute, 0), ControlRequest::None);
  EXPECT_TRUE(c.Muted());
  c.Apply(Control::Palette, 0);
  c.Apply(Control::Mute, 0);
  EXPECT_EQ(c.Palette(), PaletteKind::Classic);
  EXPECT_FALSE(c.Muted());
}

TEST(HostControls, TitleSaysTheStateInWords) {
  Controls c({}, 0);
  EXPECT_EQ(c.Title(0), "Quillmere");
  c.Apply(Control::Freeze, 0);
  EXPECT_EQ(c.Title(0), "Quillmere - paused");
  // The speed can change while frozen, and the title lists both.
  c.Apply(Control::Slower, 0);
  EXPECT_EQ(c.Title(0), "Quillmere - paused, 1/2 speed");
  c.Apply(Control::Freeze, 0);
  c.Apply(Control::Slower, 0);
  EXPECT_EQ(c.Title(0), "Quillmere - 1/4 speed");
  c.Apply(Control::Slower, 0);
  // The recording state is set from outside, because Apply only asks the backend to start or stop
  // one.
  c.SetRecording(true);
  c.Apply(Control::Palette, 0);
  c.Apply(Control::Mute, 0);
  EXPECT_EQ(c.Title(0), "Quillmere - 1/8 speed, recording, paper colours, muted");
}

TEST(HostControls, AReportStaysInTheTitleForAWhile) {
  Controls c({.muted = true}, 0);
  // With no report showing, the title has no change due.
  EXPECT_FALSE(c.TitleChangesAt(0).has_value());
  c.Report("saved /tmp/a.png", kS);
  EXPECT_EQ(c.Title(kS), "Quillmere - muted - saved /tmp/a.png");
  EXPECT_EQ(c.TitleChangesAt(kS), kS + kReportMicros);
  // The report's span excludes its end: it still shows a microsecond before kReportMicros have
  // passed and is gone exactly then.
  EXPECT_EQ(c.Title(kS + kReportMicros - 1), "Quillmere - muted - saved /tmp/a.png");
  EXPECT_EQ(c.Title(kS + kReportMicros), "Quillmere - muted");
  EXPECT_FALSE(c.TitleChangesAt(kS + kReportMicros).has_value());
  // A folder named in Chinese: one '?' for each character.
  c.Report("saved /home/\u5f20/\u56fe\u7247/a.png", 0);
  EXPECT_EQ(c.Title(0),
            "Quillmere - muted - saved /home/?/?"
            "?/a.png");
  // A line break, a tab or DEL in a folder's name would break the title.
  c.Report("saved /home/a\nb/c\td\x7f/x.png", 0);
  EXPECT_EQ(c.Title(0), "Quillmere - muted - saved /home/a?b/c?d?/x.png");
}

// A backend over the controls with a simulated real clock, as the window
// is: the Console's ReadTimer and PollKey see only what the controls let
// through.
class ControlledPlatform : public Platform {
 public:
  explicit ControlledPlatform(ControlSettings settings) : controls(settings, 0) {}
  void Poll(bool, Reading, std::deque<std::string>& keys) override {
    for (std::string& k : typed) controls.Deliver(std::move(k), keys);
    // Deliver was handed moved-from strings, so the list is emptied before the next poll could
    // deliver them again.
    typed.clear();
    controls.ReleaseHeld(keys);
  }
  std::uint32_t ClockTicks() override { return ProgramTicks(controls.Clock(), kStartTod, real_us); }
  void ShowPlane(const Plane&, int) override {}
  void QueueTones(std::span<const Tone>) override {}
  bool TonesPlaying() override { return false; }
  void Bell() override {}

  static constexpr std::int64_t kStartTod = 9LL * 3600 * kS;  // 09:00
  Controls controls;
  std::int64_t real_us = 0;
  std::vector<std::string> typed;
};

TEST(HostControls, ReadTimerStandsStillAcrossAFreezeAndGoesOnWithoutAJump) {
  ControlledPlatform p({});
  Console con(p);
  p.real_us = 10 * kS;
  const float before = con.ReadTimer();
  // The clock moves in steps of 65536/1193180 s, about 0.055 s, so a reading can lag by nearly one
  // step; 0.06 allows for that and for float rounding.
  EXPECT_NEAR(before, 9 * 3600 + 10, 0.06);
  p.controls.Apply(Control::Freeze, p.real_us);
  p.typed.push_back("7");
  for (int i = 0; i < 100; ++i) {
    p.real_us += 100'000;  // ten seconds of real time, polled
    // Exact equality is right here, since a frozen clock must give the same step at each poll.
    EXPECT_EQ(con.ReadTimer(), before);
    EXPECT_EQ(con.PollKey(), "") << "the key waits";
  }
  p.controls.Apply(Control::Freeze, p.real_us);
  EXPECT_EQ(con.ReadTimer(), before) << "no jump on resume";
  EXPECT_EQ(con.PollKey(), "7");
  p.real_us += 2 * kS;
  // Real time is now 22 s, but the ten frozen seconds do not count, so the program has moved only
  // 2 s.
  EXPECT_NEAR(con.ReadTimer(), before + 2, 0.06);
}

TEST(HostControls, ReadTimerRunsAtTheChosenSpeed) {
  for (int divisor : {1, 2, 4, 8}) {
    SCOPED_TRACE(divisor);
    ControlledPlatform p({.speed_divisor = divisor});
    Console con(p);
    const float start = con.ReadTimer();
    p.real_us = 16 * kS;
    // Even at divisor 8 the 16 real seconds give 2 s, far more than the one-step tolerance.
    EXPECT_NEAR(con.ReadTimer() - start, 16.0 / divisor, 0.06);
  }
}

}  // namespace
}  // namespace qm::host
