// The clock's steps from the real time of day.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/host/time_of_day.h"

namespace qm::host {
namespace {

TEST(HostTimeOfDay, TicksFollowTheTimeOfDay) {
  EXPECT_EQ(TicksAt(0), 0u);
  EXPECT_EQ(TicksAt(1'000'000), 18u);                       // 18.2 a second
  EXPECT_EQ(TicksAt(36000LL * 1'000'000), 655433u);         // 10:00:00
  EXPECT_EQ(TicksAt(kMicrosPerDay - 1), kTicksPerDay - 1);  // never wraps early
}

// A sleep of MicrosToNextTick must end on the next step, never the one after.
TEST(HostTimeOfDay, WakeTimeIsTheNextStepBoundary) {
  const std::int64_t starts[] = {
      0, 1, 54'924, 54'925, 36000LL * 1'000'000 + 7, kMicrosPerDay - 60'000, kMicrosPerDay - 1};
  for (std::int64_t us : starts) {
    for (int n = 0; n < 3 && us < kMicrosPerDay; ++n) {
      SCOPED_TRACE(us);
      const std::uint32_t t = TicksAt(us);
      const std::int64_t wait = MicrosToNextTick(us);
      ASSERT_GE(wait, 1);
      ASSERT_LE(wait, 57'100);  // the day's last step is 2 ms longer
      EXPECT_EQ(TicksAt(us + wait - 1), t);
      if (us + wait >= kMicrosPerDay) {
        EXPECT_EQ(us + wait, kMicrosPerDay);  // the step after is midnight's 0
      } else {
        EXPECT_EQ(TicksAt(us + wait), t + 1);
      }
      us += wait;
    }
  }
}

}  // namespace
}  // namespace qm::host
