/*
 * Keeps one flag per kind of reading to tell a repeated poll from a first one.
 */
#include "platform/host/pacing.h"

namespace qm::host {

bool MaySleep(PollPace& pace, bool idle, Reading reading) {
  // Cleared before the mark below, so this reading already counts as seen.
  if (!idle) pace = PollPace{};
  bool& seen = reading == Reading::Clock  ? pace.clock_seen
               : reading == Reading::Keys ? pace.keys_seen
                                          : pace.tones_seen;
  const bool again = seen;
  seen = true;
  return idle && again;
}

bool WakesAtClockSteps(const PollPace& pace) {
  return !pace.keys_seen || pace.clock_seen || pace.tones_seen;
}

}  // namespace qm::host
