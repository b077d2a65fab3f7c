// The clock the program reads, laid over the real one: a freeze stops it and
// slow motion runs it at 1/2, 1/4 or 1/8 of real time. Pure arithmetic on
// microseconds, so the window, the browser and the tests share it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace qm::host {

// The speeds the clock runs at, as divisors of real time: 1, 1/2, 1/4, 1/8.
inline constexpr std::array<int, 4> kSpeedDivisors = {1, 2, 4, 8};
// How many times slower than real time the program's clock may run.
inline constexpr int kSlowestDivisor = kSpeedDivisors.back();

class ProgramClock {
 public:
  // Program time 0 is real time `real_us`; the clock runs 1/divisor as fast
  // as real time. A divisor that is not 1, 2, 4 or 8 is taken as 1.
  explicit ProgramClock(std::int64_t real_us = 0, int divisor = 1);

  // Program microseconds at real time `real_us` (never before the last
  // change of state). Never runs backwards; stands still while frozen.
  std::int64_t At(std::int64_t real_us) const;

  void Freeze(std::int64_t real_us);
  void Resume(std::int64_t real_us);
  bool Frozen() const { return frozen_; }
  // While frozen, the clock stands at `program_us` from now on (never
  // earlier than it stood); nothing while running.
  void AdvanceFrozen(std::int64_t program_us) {
    if (frozen_ && program_us > anchor_program_us_) anchor_program_us_ = program_us;
  }

  // 1, 2, 4 or 8; the program time reached so far is kept.
  void SetDivisor(int divisor, std::int64_t real_us);
  int Divisor() const { return divisor_; }
  // One step slower (up to 1/8) or faster (up to real time).
  void Slower(std::int64_t real_us);
  void Faster(std::int64_t real_us);

  // Real microseconds from `real_us` until the program clock reads
  // `program_us` (0 when it already does); nullopt while frozen.
  std::optional<std::int64_t> RealUntil(std::int64_t program_us, std::int64_t real_us) const;

 private:
  void Anchor(std::int64_t real_us);

  std::int64_t anchor_real_us_;
  std::int64_t anchor_program_us_ = 0;
  int divisor_ = 1;
  bool frozen_ = false;
};

// Whether `divisor` is one of the speeds the clock runs at.
bool ValidDivisor(int divisor);

// The time of day the program reads: the real time of day when its clock
// started (`start_tod_us`, microseconds since midnight), moved on by the
// program's clock and wrapping at midnight.
std::int64_t ProgramTimeOfDay(const ProgramClock& clock, std::int64_t start_tod_us,
                              std::int64_t real_us);
// Its clock step.
std::uint32_t ProgramTicks(const ProgramClock& clock, std::int64_t start_tod_us,
                           std::int64_t real_us);
// Real microseconds from `real_us` until that step changes (at least 1), or
// nullopt while frozen: what a backend may sleep when nothing else is due.
std::optional<std::int64_t> RealMicrosToNextStep(const ProgramClock& clock,
                                                 std::int64_t start_tod_us, std::int64_t real_us);

}  // namespace qm::host
