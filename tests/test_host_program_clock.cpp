// The program's clock over a simulated real clock: freeze and slow motion.
#include <gtest/gtest.h>

#include "platform/host/program_clock.h"
#include "platform/host/time_of_day.h"

namespace qm::host {
namespace {

constexpr std::int64_t kS = 1'000'000;

TEST(HostProgramClock, FreezeHoldsTheTimeAndResumeGoesOnWithoutAJump) {
  ProgramClock c(5 * kS);  // real time 5 s is program time 0
  EXPECT_EQ(c.At(5 * kS), 0);
  EXPECT_EQ(c.At(7 * kS), 2 * kS);
  c.Freeze(7 * kS);
  EXPECT_TRUE(c.Frozen());
  EXPECT_EQ(c.At(7 * kS), 2 * kS);
  EXPECT_EQ(c.At(60 * kS), 2 * kS) << "the clock stands while frozen";
  c.Resume(60 * kS);
  EXPECT_EQ(c.At(60 * kS), 2 * kS) << "no jump on resume";
  EXPECT_EQ(c.At(61 * kS), 3 * kS);
  // Freezing twice or resuming a running clock changes nothing.
  c.Resume(62 * kS);
  EXPECT_EQ(c.At(62 * kS), 4 * kS);
  c.Freeze(62 * kS);
  c.Freeze(70 * kS);
  c.Resume(80 * kS);
  EXPECT_EQ(c.At(81 * kS), 5 * kS);
}

TEST(HostProgramClock, EachSpeedRunsAtItsShareOfRealTime) {
  for (int divisor : {1, 2, 4, 8}) {
    SCOPED_TRACE(divisor);
    ProgramClock c(0, divisor);
    EXPECT_EQ(c.Divisor(), divisor);
    EXPECT_EQ(c.At(8 * kS), 8 * kS / divisor);
    EXPECT_EQ(c.At(8 * kS + 1), 8 * kS / divisor + (divisor == 1 ? 1 : 0));
  }
}

TEST(HostProgramClock, ChangingSpeedKeepsTheTimeReached) {
  ProgramClock c(0);
  c.Slower(4 * kS);  // 1/2 from program time 4 s
  EXPECT_EQ(c.Divisor(), 2);
  EXPECT_EQ(c.At(6 * kS), 5 * kS);
  c.Slower(6 * kS);
  c.Slower(6 * kS);
  c.Slower(6 * kS);  // stops at 1/8
  EXPECT_EQ(c.Divisor(), 8);
  EXPECT_EQ(c.At(14 * kS), 6 * kS);
  c.Faster(14 * kS);
  EXPECT_EQ(c.Divisor(), 4);
  EXPECT_EQ(c.At(18 * kS), 7 * kS);
  for (int i = 0; i < 4; ++i) c.Faster(18 * kS);
  EXPECT_EQ(c.Divisor(), 1);
  EXPECT_EQ(c.At(19 * kS), 8 * kS);
}

TEST(HostProgramClock, AChangeReadAtAnEarlierRealTimeCountsNoTimeTwice) {
  // A real clock read before the clock's anchor (a coarse clock, another
  // thread) must neither take the program back nor count the real time up
  // to the anchor a second time.
  struct Case {
    const char* what;
    int divisor;  // before the change
    void (*change)(ProgramClock&, std::int64_t real_us);
    std::int64_t at_3ms;  // program time at real 3 ms
  };
  const Case cases[] = {
      {"slower", 1, [](ProgramClock& c, std::int64_t r) { c.Slower(r); }, 1000},
      {"faster", 2, [](ProgramClock& c, std::int64_t r) { c.Faster(r); }, 2000},
      {"1/8", 1, [](ProgramClock& c, std::int64_t r) { c.SetDivisor(8, r); }, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramClock clock(1000, c.divisor);  // real 1 ms is program time 0
    c.change(clock, 500);
    EXPECT_EQ(clock.At(1000), 0);
    EXPECT_EQ(clock.At(3000), c.at_3ms);
  }
}

TEST(HostProgramClock, SpeedChangedWhileFrozenTakesEffectOnResume) {
  ProgramClock c(0);
  c.Freeze(3 * kS);
  c.SetDivisor(4, 10 * kS);
  EXPECT_EQ(c.At(20 * kS), 3 * kS);
  c.Resume(20 * kS);
  EXPECT_EQ(c.At(24 * kS), 4 * kS);
}

TEST(HostProgramClock, OddStepsOfRealTimeNeverLoseProgramTime) {
  // A thousand real readings 3 us apart at 1/8: program time follows the
  // total, not the sum of rounded-down pieces.
  ProgramClock c(0, 8);
  std::int64_t last = 0;
  for (std::int64_t real = 0; real <= 3000; real += 3) {
    const std::int64_t now = c.At(real);
    EXPECT_GE(now, last);
    last = now;
  }
  EXPECT_EQ(last, 3000 / 8);
  EXPECT_EQ(c.At(-5), 0) << "a reading from before the start";
}

TEST(HostProgramClock, RealUntilIsTheFirstRealTimeTheClockReadsTheTarget) {
  struct Case {
    int divisor;
    std::int64_t real_us, target_us;
  };
  const Case cases[] = {
      {1, 0, 1000}, {2, 0, 1000}, {8, 123, 1000}, {4, 7, 2}, {8, 999, 0}, {2, 1001, 500},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.divisor << " " << k.real_us << " " << k.target_us);
    ProgramClock c(0, k.divisor);
    const auto wait = c.RealUntil(k.target_us, k.real_us);
    ASSERT_TRUE(wait.has_value());
    EXPECT_GE(c.At(k.real_us + *wait), k.target_us);
    if (*wait > 0) {
      EXPECT_LT(c.At(k.real_us + *wait - 1), k.target_us) << "not one microsecond late";
    }
  }
  ProgramClock frozen(0);
  frozen.Freeze(10);
  EXPECT_FALSE(frozen.RealUntil(1000, 10).has_value()) << "a frozen clock reaches nothing";
}

TEST(HostProgramClock, OnlyTheFourSpeedsAreTaken) {
  ProgramClock c(0, 3);
  EXPECT_EQ(c.Divisor(), 1);
  c.SetDivisor(16, 0);
  EXPECT_EQ(c.Divisor(), 1);
  c.SetDivisor(0, 0);
  EXPECT_EQ(c.Divisor(), 1);
}

TEST(HostProgramClock, TimeOfDayStartsFromTheRealOneAndFollowsTheProgramClock) {
  const std::int64_t start = 10LL * 3600 * kS;  // 10:00 when the program started
  ProgramClock c(500 * kS, 2);
  EXPECT_EQ(ProgramTicks(c, start, 500 * kS), TicksAt(start));
  EXPECT_EQ(ProgramTicks(c, start, 520 * kS), TicksAt(start + 10 * kS)) << "half speed";
  // Just before midnight it wraps to the first step, as the real clock does.
  const std::int64_t late = kMicrosPerDay - kS;
  ProgramClock d(0);
  EXPECT_EQ(ProgramTicks(d, late, 0), TicksAt(late));
  EXPECT_EQ(ProgramTicks(d, late, 2 * kS), TicksAt(kS));
}

TEST(HostProgramClock, TheWaitForTheNextStepIsInRealTime) {
  // A step is about 54.9 ms of the program's clock: 8 times that at 1/8.
  const std::int64_t start = 0;
  for (int divisor : {1, 2, 8}) {
    SCOPED_TRACE(divisor);
    ProgramClock c(0, divisor);
    const std::int64_t real = 1000;  // program time 1000/divisor us
    const auto wait = RealMicrosToNextStep(c, start, real);
    ASSERT_TRUE(wait.has_value());
    EXPECT_EQ(ProgramTicks(c, start, real), 0u);
    EXPECT_EQ(ProgramTicks(c, start, real + *wait), 1u) << "the step has come";
    EXPECT_EQ(ProgramTicks(c, start, real + *wait - 1), 0u) << "not a microsecond before";
    EXPECT_NEAR(static_cast<double>(real + *wait), 54925.4 * divisor, divisor + 1.0);
  }
  ProgramClock frozen(0);
  frozen.Freeze(0);
  EXPECT_FALSE(RealMicrosToNextStep(frozen, start, kS).has_value()) << "frozen: no step comes";
}

}  // namespace
}  // namespace qm::host
