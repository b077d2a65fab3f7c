// The clock's steps from the local time of day. No SDL here.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace qm::sdl {

inline constexpr std::int64_t kMicrosPerDay = 86400LL * 1000000;

// floor(seconds since midnight x 1193180 / 65536). The day holds a sliver
// more than kTicksPerDay steps: its last 2 ms stay on the last step rather
// than wrapping early, so the clock never runs backwards before midnight.
std::uint32_t TicksAt(std::int64_t micros_since_midnight);

// Microseconds from `micros_since_midnight` to the start of the next step
// (midnight after the last one); always at least 1.
std::int64_t MicrosToNextTick(std::int64_t micros_since_midnight);

// The local time of day now, in microseconds since midnight.
std::int64_t LocalMicrosSinceMidnight();

}  // namespace qm::sdl
