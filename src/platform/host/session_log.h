// The keys of a session, kept so that it can be saved as a key script of
// the headless driver and played again exactly: each key at the clock step
// at which the program read it, the first counted from the step the
// program's clock started in. A backend tells the log what it puts in the
// program's key buffer and, at every poll, how full that buffer still is.
// Within its step a key is kept as there before the program's first look
// at the keyboard in it, or as come after an empty look: a key prompt takes
// a key at once after the one it read as a held key's repeat, and throws it
// away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace qm::host {

// Clock steps from midnight of the first day to `micros` later (not
// wrapping at midnight): the steps a session counts its keys in.
std::int64_t StepCountAt(std::int64_t micros_since_midnight);

class SessionLog {
 public:
  // The program's clock started at `start_tod_us` (microseconds since
  // midnight, the day it started on).
  explicit SessionLog(std::int64_t start_tod_us);

  // At the start of every poll, before any key goes in: how many keys the
  // program's buffer holds. The ones it no longer holds were read after
  // the last poll, at the step that poll saw.
  void BeforePoll(std::size_t buffered);
  // A key put into the program's buffer.
  void Delivered(std::string key);
  // At the end of every poll: the program's time of day now, in
  // microseconds since midnight of the start day (not wrapping), and
  // whether the program now looks at the keyboard and finds nothing.
  void AfterPoll(std::int64_t tod_us, bool empty_look = false);

  // The keys read so far as a key script: {clock} with the start, then
  // {wait Nt} and the key for each. With `end_tod_us`, a last {wait Nt}
  // runs the program to the end of the step it is in then (played with
  // --after 0, the run stops there).
  std::string Script(std::optional<std::int64_t> end_tod_us = std::nullopt) const;
  std::size_t KeysRead() const { return reads_.size(); }

 private:
  struct Read {
    std::int64_t step;
    std::string key;
    bool looked;  // the program found no key in that step since the read before
  };
  std::int64_t start_tod_us_;
  std::int64_t last_step_;
  std::int64_t looked_step_ = -1;  // an empty look since the last read, at this step
  std::deque<std::string> unread_;
  std::vector<Read> reads_;
};

}  // namespace qm::host
