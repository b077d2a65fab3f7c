#include "platform/host/time_of_day.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace qm::host {
namespace {

// One step is kStepNumerator / kStepDenominator microseconds.
constexpr std::int64_t kStepNumerator = ClockStep::num * 1000000;
constexpr std::int64_t kStepDenominator = ClockStep::den;

// The first microsecond of step n.
std::int64_t StartOfTick(std::int64_t n) {
  return (n * kStepNumerator + kStepDenominator - 1) / kStepDenominator;
}

}  // namespace

std::uint32_t TicksAt(std::int64_t micros_since_midnight) {
  const std::int64_t us = std::clamp<std::int64_t>(micros_since_midnight, 0, kMicrosPerDay - 1);
  const std::int64_t ticks = us * kStepDenominator / kStepNumerator;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ticks, kTicksPerDay - 1));
}

std::int64_t MicrosToNextTick(std::int64_t micros_since_midnight) {
  const std::int64_t us = std::clamp<std::int64_t>(micros_since_midnight, 0, kMicrosPerDay - 1);
  const std::uint32_t t = TicksAt(us);
  const std::int64_t next = t + 1 >= kTicksPerDay ? kMicrosPerDay : StartOfTick(t + 1);
  return std::max<std::int64_t>(1, next - us);
}

std::int64_t LocalMicrosSinceMidnight() {
  // The offset from UTC changes only on whole seconds, so one localtime_r a
  // second keeps a busy clock loop cheap.
  static std::time_t cached_second = -1;
  static std::int64_t cached_second_of_day = 0;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const std::int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  const std::time_t second = static_cast<std::time_t>(micros / 1000000);
  if (second != cached_second) {
    std::tm local{};
    localtime_r(&second, &local);
    cached_second = second;
    cached_second_of_day = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
  }
  return cached_second_of_day * 1000000 + micros % 1000000;
}

}  // namespace qm::host
