#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {
constexpr std::int64_t kMsPerDay = 24LL * 3600 * 1000;
constexpr std::int64_t kKeyGapMs = 100;
}  // namespace

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptItem> script, std::uint32_t clock_ms,
                                   double after_s, SnapshotFn on_snapshot)
    : script_(std::move(script)),
      clock_ms_(clock_ms),
      after_ms_(static_cast<std::int64_t>(std::llround(after_s * 1000.0))),
      on_snapshot_(std::move(on_snapshot)) {
  if (script_.empty()) end_ms_ = after_ms_;
}

void HeadlessPlatform::Poll(bool, std::deque<std::string>& keys) {
  ++now_ms_;
  if (key_unread_ && keys.empty()) {
    key_unread_ = false;
    ready_ms_ = now_ms_ + kKeyGapMs;
  }
  while (next_ < script_.size() && !key_unread_ && now_ms_ >= ready_ms_) {
    const ScriptItem& item = script_[next_++];
    switch (item.kind) {
      case ScriptItem::Kind::Key:
        keys.push_back(item.key);
        key_unread_ = true;
        break;
      case ScriptItem::Kind::Wait:
        ready_ms_ = std::max(ready_ms_, now_ms_) +
                    static_cast<std::int64_t>(std::llround(item.wait_s * 1000.0));
        // Keys held back by a wait arrive whether or not the program reads.
        break;
      case ScriptItem::Kind::Shot:
      case ScriptItem::Kind::Text:
        if (on_snapshot_) on_snapshot_(item);
        break;
    }
    if (next_ == script_.size()) end_ms_ = std::max(now_ms_, ready_ms_) + after_ms_;
  }
  if (end_ms_ >= 0 && now_ms_ >= end_ms_) throw StopRequested{};
}

std::uint32_t HeadlessPlatform::ClockTicks() {
  const std::int64_t tod = (static_cast<std::int64_t>(clock_ms_) + now_ms_) % kMsPerDay;
  return static_cast<std::uint32_t>(tod * ClockStep::den / (ClockStep::num * 1000));
}

void HeadlessPlatform::ShowPlane(const Plane&, int) { ++presents_; }

void HeadlessPlatform::QueueTones(std::span<const Tone> tones) {
  tones_end_exact_ms_ = std::max(tones_end_exact_ms_, static_cast<double>(now_ms_));
  for (const Tone& t : tones) {
    tones_.push_back(t);
    tones_end_exact_ms_ += t.duration_s * 1000.0;
  }
  tones_end_ms_ = static_cast<std::int64_t>(std::ceil(tones_end_exact_ms_));
}

bool HeadlessPlatform::TonesPlaying() { return now_ms_ < tones_end_ms_; }

}  // namespace qm
