#include "platform/host/session_log.h"

#include <algorithm>

#include "platform/host/script_keys.h"
#include "platform/host/time_of_day.h"

namespace qm::host {

std::int64_t StepCountAt(std::int64_t micros) {
  const std::int64_t day = micros / kMicrosPerDay;
  return day * kTicksPerDay + TicksAt(micros - day * kMicrosPerDay);
}

SessionLog::SessionLog(std::int64_t start_tod_us)
    : start_tod_us_(start_tod_us), last_step_(StepCountAt(start_tod_us)) {}

void SessionLog::BeforePoll(std::size_t buffered) {
  while (unread_.size() > buffered) {
    reads_.push_back({last_step_, std::move(unread_.front()), looked_step_ == last_step_});
    unread_.pop_front();
    looked_step_ = -1;
  }
}

void SessionLog::Delivered(std::string key) { unread_.push_back(std::move(key)); }

void SessionLog::AfterPoll(std::int64_t tod_us, bool empty_look) {
  last_step_ = StepCountAt(tod_us);
  if (empty_look) looked_step_ = last_step_;
}

std::string SessionLog::Script(std::optional<std::int64_t> end_tod_us) const {
  // The replay starts at the first millisecond of the step this session
  // started in: the program sees the same steps from there.
  constexpr std::int64_t kNum = ClockStep::num * 1000, kDen = ClockStep::den;
  const std::int64_t start_step = StepCountAt(start_tod_us_);
  const std::int64_t tick = start_step % kTicksPerDay;
  const auto start_ms = static_cast<std::uint32_t>((tick * kNum + kDen - 1) / kDen);
  std::string out = "{clock " + SpellScriptClock(start_ms) + "}\n";
  std::int64_t from = start_step;
  std::size_t line = 0;
  std::vector<Read> items = reads_;
  // The end: the first moment of the step after the one shown last.
  if (end_tod_us) {
    const std::int64_t last = reads_.empty() ? start_step : reads_.back().step;
    items.push_back({std::max(last, StepCountAt(*end_tod_us) + 1), "", false});
  }
  for (const Read& r : items) {
    const std::string item = "{wait " + std::to_string(r.step - from) + (r.looked ? "t+}" : "t}") +
                             (r.key.empty() ? std::string() : SpellScriptKey(r.key));
    // Line breaks are ignored by the reader; they keep the file readable.
    if (line + item.size() > 78) {
      out += '\n';
      line = 0;
    }
    out += item;
    line += item.size();
    from = r.step;
  }
  out += '\n';
  return out;
}

}  // namespace qm::host
