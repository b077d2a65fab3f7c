// When a poll of the program may sleep.
//
// The program waits by polling PollKey and ReadTimer over and over. A
// backend spares the processor by sleeping in such a poll until the next
// clock step or event, but only where a machine that polls flat out would
// have shown the program nothing new either: the program has already read
// what this poll reads (the current clock step, an empty keyboard, notes
// still sounding) since anything last happened, and reads it again. The
// first reading after a change (a picture drawn, a key, a new step) returns
// at once: a Pause that follows a key prompt must read the step it starts
// in, not the next one, or it lasts a step too long.
#pragma once

#include "platform/platform.h"

namespace qm::host {

// What the program has read since anything last happened.
struct PollPace {
  bool clock_seen = false;
  bool keys_seen = false;
  bool tones_seen = false;
};

// Whether the poll the Console reports (`idle`: nothing happened since its
// previous poll; `reading`: what the program reads next) may sleep until
// the next step of the program's clock or an event. Moves `pace` on.
bool MaySleep(PollPace& pace, bool idle, Reading reading);

// Whether a sleeping poll must wake at the program's next clock step: not
// while the program has read only the keyboard since anything last
// happened (a menu or a key prompt waiting), for it sees nothing of the
// steps; when it reads the clock again it reads the step of that moment.
bool WakesAtClockSteps(const PollPace& pace);

}  // namespace qm::host
