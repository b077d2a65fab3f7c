/*
 * Keeps program time as an anchor, a real time paired with the program time read at it, and adds
 * the real time since then divided by the divisor. A freeze, or a change of speed while running,
 * first moves the anchor to now, so that time already run keeps its old speed. The free functions
 * add a start time of day to this and work out steps and waits from it.
 */
#include "platform/host/program_clock.h"

#include <algorithm>

#include "platform/host/time_of_day.h"

namespace qm::host {

bool ValidDivisor(int divisor) {
  return std::find(kSpeedDivisors.begin(), kSpeedDivisors.end(), divisor) != kSpeedDivisors.end();
}

ProgramClock::ProgramClock(std::int64_t real_us, int divisor)
    : anchor_real_us_(real_us), divisor_(ValidDivisor(divisor) ? divisor : 1) {}

std::int64_t ProgramClock::At(std::int64_t real_us) const {
  if (frozen_) return anchor_program_us_;
  // A real clock read before the anchor (two threads, a coarse clock) must
  // not take the program back in time.
  const std::int64_t since = std::max<std::int64_t>(0, real_us - anchor_real_us_);
  return anchor_program_us_ + since / divisor_;
}

void ProgramClock::Anchor(std::int64_t real_us) {
  // This comes before the real anchor moves, since At measures from it; the other way round, the
  // time since the last anchor would be lost.
  anchor_program_us_ = At(real_us);
  anchor_real_us_ = std::max(anchor_real_us_, real_us);
}

void ProgramClock::Freeze(std::int64_t real_us) {
  if (frozen_) return;
  Anchor(real_us);
  frozen_ = true;
}

void ProgramClock::Resume(std::int64_t real_us) {
  if (!frozen_) return;
  frozen_ = false;
  // Program time goes on from where it stood: the time spent frozen is lost.
  anchor_real_us_ = real_us;
}

void ProgramClock::SetDivisor(int divisor, std::int64_t real_us) {
  if (!ValidDivisor(divisor) || divisor == divisor_) return;
  // No anchoring is needed here: At does not use the divisor while frozen, and Resume sets a new
  // real anchor.
  if (frozen_) {
    divisor_ = divisor;
    return;
  }
  Anchor(real_us);
  divisor_ = divisor;
}

void ProgramClock::Slower(std::int64_t real_us) {
  SetDivisor(std::min(divisor_ * 2, kSlowestDivisor), real_us);
}

void ProgramClock::Faster(std::int64_t real_us) { SetDivisor(std::max(divisor_ / 2, 1), real_us); }

// With divisor 4, real anchor 1000 and program anchor 0, program time 10 is due at 1040: At gives
// 39 / 4 = 9 at 1039 and 10 at 1040.
std::optional<std::int64_t> ProgramClock::RealUntil(std::int64_t program_us,
                                                    std::int64_t real_us) const {
  if (frozen_) return std::nullopt;
  const std::int64_t now = At(real_us);
  if (program_us <= now) return 0;
  // The first real time r with anchor_program + (r - anchor_real) / divisor
  // >= program_us under integer division.
  const std::int64_t due = anchor_real_us_ + (program_us - anchor_program_us_) * divisor_;
  return std::max<std::int64_t>(0, due - real_us);
}

std::int64_t ProgramTimeOfDay(const ProgramClock& clock, std::int64_t start_tod_us,
                              std::int64_t real_us) {
  const std::int64_t tod = (start_tod_us + clock.At(real_us)) % kMicrosPerDay;
  // The remainder takes the sign of the sum, so a negative one is moved up by a day.
  return tod < 0 ? tod + kMicrosPerDay : tod;
}

std::uint32_t ProgramTicks(const ProgramClock& clock, std::int64_t start_tod_us,
                           std::int64_t real_us) {
  return TicksAt(ProgramTimeOfDay(clock, start_tod_us, real_us));
}

std::optional<std::int64_t> RealMicrosToNextStep(const ProgramClock& clock,
                                                 std::int64_t start_tod_us, std::int64_t real_us) {
  const std::int64_t step_in = MicrosToNextTick(ProgramTimeOfDay(clock, start_tod_us, real_us));
  const auto wait = clock.RealUntil(clock.At(real_us) + step_in, real_us);
  if (!wait) return std::nullopt;
  return std::max<std::int64_t>(1, *wait);
}

}  // namespace qm::host
