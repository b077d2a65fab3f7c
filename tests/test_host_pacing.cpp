// When a window may sleep in a poll, on a simulated real clock: every pause
// must end on the clock step where a machine that polls flat out ends it,
// whatever came before it, also in slow motion.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "platform/host/pacing.h"
#include "platform/host/program_clock.h"
#include "shell/frame.h"

namespace qm::host {
namespace {

enum class Sleeper { Never, Paced, WhenIdle };

// A backend on a simulated real clock. Every poll costs a few microseconds;
// a poll that sleeps moves the clock on to the next step of the program's
// clock, as the window does.
class SimulatedWindow : public Platform {
 public:
  SimulatedWindow(Sleeper sleeper, int divisor) : sleeper_(sleeper), clock_(0, divisor) {}

  void Poll(bool idle, Reading reading, std::deque<std::string>&) override {
    real_us_ += kPollCostUs;
    bool sleep = false;
    switch (sleeper_) {
      case Sleeper::Never:
        break;
      case Sleeper::Paced:
        sleep = MaySleep(pace_, idle, reading);
        break;
      case Sleeper::WhenIdle:  // the rule the window had: a fault
        sleep = idle;
        break;
    }
    if (sleep) real_us_ += *RealMicrosToNextStep(clock_, kStartTodUs, real_us_);
  }
  std::uint32_t ClockTicks() override { return ProgramTicks(clock_, kStartTodUs, real_us_); }
  void ShowPlane(const Plane&, int) override {}
  void QueueTones(std::span<const Tone>) override {}
  bool TonesPlaying() override { return false; }
  void Bell() override {}

 private:
  static constexpr std::int64_t kPollCostUs = 7;
  static constexpr std::int64_t kStartTodUs = 36000LL * 1'000'000 + 12'345;  // off a step
  Sleeper sleeper_;
  ProgramClock clock_;
  PollPace pace_;
  std::int64_t real_us_ = 0;
};

enum class Before { KeyPrompt, Drawing, Pause };

// The clock step each of a few pauses of `n` hundredths ends on.
std::vector<std::uint32_t> PauseEnds(Sleeper sleeper, Before before, int n, int divisor = 1) {
  SimulatedWindow window(sleeper, divisor);
  Console con(window);
  ImageArray key_cell(32), goal_line(449);
  LessonFrame frame(con, key_cell, goal_line);
  con.SetMode(2);
  std::vector<std::uint32_t> ends;
  for (int i = 0; i < 6; ++i) {
    switch (before) {
      case Before::KeyPrompt:
        KeyPrompt(frame, kPromptPoll);
        break;
      case Before::Drawing:
        con.DrawLine(0, i, 100, i, -1);
        break;
      case Before::Pause:
        Pause(frame, n);
        break;
    }
    Pause(frame, n);
    ends.push_back(window.ClockTicks());
  }
  return ends;
}

TEST(HostPacing, PausesEndOnTheStepABusyMachineEndsThemOn) {
  for (const Before before : {Before::KeyPrompt, Before::Drawing, Before::Pause}) {
    for (const int n : {1, 10, 20, 50, 100}) {
      SCOPED_TRACE(::testing::Message()
                   << "before " << static_cast<int>(before) << ", Pause " << n);
      EXPECT_EQ(PauseEnds(Sleeper::Paced, before, n), PauseEnds(Sleeper::Never, before, n));
      EXPECT_EQ(PauseEnds(Sleeper::Paced, before, n, 4), PauseEnds(Sleeper::Never, before, n, 4))
          << "at a quarter of real time";
    }
  }
  // Sleeping in every idle poll makes the pause after a key prompt read its
  // start a step late, so the pauses take longer.
  const auto busy = PauseEnds(Sleeper::Never, Before::KeyPrompt, 10);
  const auto idle = PauseEnds(Sleeper::WhenIdle, Before::KeyPrompt, 10);
  EXPECT_GT(idle.back() - idle.front(), busy.back() - busy.front());
}

// A wait must still sleep: once per clock step, not once per poll.
TEST(HostPacing, WaitsSleepOncePerStep) {
  struct Case {
    std::vector<Reading> loop;  // what the waiting program reads, round and round
  };
  const Case cases[] = {
      {{Reading::Clock}},                                // Pause
      {{Reading::Keys}},                                 // a key prompt
      {{Reading::Clock, Reading::Keys}},                 // the input error's three seconds
      {{Reading::Keys, Reading::Clock, Reading::Clock}}  // the title
  };
  for (const Case& c : cases) {
    PollPace pace;
    int sleeps = 0, polls = 0;
    // Rounds of the loop within one step: the first poll of the step comes
    // after a change, the rest see nothing new.
    for (int step = 0; step < 10; ++step) {
      for (int round = 0; round < 3; ++round) {
        for (const Reading r : c.loop) {
          const bool idle = !(round == 0 && r == c.loop.front());
          if (MaySleep(pace, idle, r)) {
            ++sleeps;
            round = 3;  // slept to the next step
            break;
          }
          ++polls;
        }
      }
    }
    EXPECT_EQ(sleeps, 10) << c.loop.size();
    EXPECT_LE(polls, 10 * static_cast<int>(c.loop.size()) * 2) << c.loop.size();
  }
}

}  // namespace
}  // namespace qm::host
