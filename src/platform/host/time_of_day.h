// The clock's steps from the local time of day, for the backends that show
// the real time (the headless one keeps virtual time of its own).
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm::host {

inline constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;

// The clock step a time of day falls in: floor(seconds since midnight /
// ClockStep). The day holds a sliver
// more than kTicksPerDay steps: its last 2 ms stay on the last step rather
// than wrapping early, so the clock never runs backwards before midnight.
std::uint32_t TicksAt(std::int64_t micros_since_midnight);

// Microseconds from `micros_since_midnight` to the start of the next step
// (midnight after the last one); always at least 1.
std::int64_t MicrosToNextTick(std::int64_t micros_since_midnight);

// The local time of day now, in microseconds since midnight. Cheap enough
// for a busy clock loop: the time zone is looked up once a second.
std::int64_t LocalMicrosSinceMidnight();

}  // namespace qm::host
