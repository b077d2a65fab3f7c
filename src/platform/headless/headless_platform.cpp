#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cmath>

#include "platform/host/time_of_day.h"

namespace qm {

namespace {
constexpr std::int64_t kMsPerDay = host::kMicrosPerDay / 1000;
constexpr std::int64_t kKeyGapMs = 100;

// The virtual clock steps by the same rule as the real one.
std::uint32_t TicksAtMs(std::int64_t tod_ms) { return host::TicksAt(tod_ms * 1000); }
}  // namespace

HeadlessPlatform::HeadlessPlatform(KeyScript script, std::uint32_t clock_ms, double after_s,
                                   SnapshotFn on_snapshot,
                                   std::optional<host::PreparedStart> prepared)
    : script_(std::move(script)),
      clock_ms_(clock_ms),
      after_ms_(static_cast<std::int64_t>(std::llround(after_s * 1000.0))),
      on_snapshot_(std::move(on_snapshot)) {
  if (prepared) typist_.emplace(std::move(*prepared));
  if (script_.empty() && !typist_) end_ms_ = after_ms_;
  last_poll_step_ = last_read_step_ = StepCountAt(0);
}

std::int64_t HeadlessPlatform::StepCountAt(std::int64_t ms) const {
  const std::int64_t at = static_cast<std::int64_t>(clock_ms_) + ms;
  return at / kMsPerDay * kTicksPerDay + TicksAtMs(at % kMsPerDay);
}

std::int64_t HeadlessPlatform::MsAtStep(std::int64_t steps) const {
  constexpr std::int64_t kNum = ClockStep::num * 1000, kDen = ClockStep::den;
  const std::int64_t tick = steps % kTicksPerDay;
  const std::int64_t at = steps / kTicksPerDay * kMsPerDay + (tick * kNum + kDen - 1) / kDen;
  return at - static_cast<std::int64_t>(clock_ms_);
}

void HeadlessPlatform::ShowEntryCursor(const std::optional<EntryCursor>& cursor) {
  cursor_ = cursor;
  if (typist_) typist_->SetEntryCursor(cursor);
}

void HeadlessPlatform::SetScene(std::string_view mark) {
  if (typist_) typist_->SetScene(mark);
}

void HeadlessPlatform::NoteReading(bool idle, Reading reading) {
  if (!idle || acted_) quiet_len_ = 0;
  acted_ = false;
  if (quiet_len_ == static_cast<int>(quiet_.size())) {
    std::copy(quiet_.begin() + 1, quiet_.end(), quiet_.begin());
    --quiet_len_;
  }
  quiet_[quiet_len_++] = reading;
}

// The length of the loop the quiet readings repeat, if they have gone round
// it kRounds times: the shortest p with the last kRounds*p readings
// repeating every p. 0 when there is none yet.
int HeadlessPlatform::LoopLength() const {
  for (int p = 1; p <= kMaxLoop && kRounds * p <= quiet_len_; ++p) {
    bool repeats = true;
    for (int i = quiet_len_ - kRounds * p + p; i < quiet_len_ && repeats; ++i)
      repeats = quiet_[i] == quiet_[i - p];
    if (repeats) return p;
  }
  return 0;
}

// The first millisecond after now at which a poll would give the program
// something new (another clock step, the next script item, the end of the
// notes, the end of the run) or one is wanted beside it.
std::int64_t HeadlessPlatform::NextChangeMs(const std::deque<std::string>& keys) const {
  const std::int64_t tod = (static_cast<std::int64_t>(clock_ms_) + now_ms_) % kMsPerDay;
  // The first millisecond of the next step, or midnight.
  const std::int64_t next_us = tod * 1000 + host::MicrosToNextTick(tod * 1000);
  const std::int64_t next_tod = (next_us + 999) / 1000;
  std::int64_t at = now_ms_ + (next_tod - tod);
  if (Typing()) {
    // The typist waits for the program, which an idle loop does not move.
    if (!key_unread_ && ready_ms_ > now_ms_) at = std::min(at, ready_ms_);
  } else if (next_ < script_.end() && !key_unread_) {
    at = std::min(at, ready_ms_);
  }
  if (key_unread_ && keys.empty()) at = now_ms_ + 1;  // the key was read: its gap starts
  if (end_ms_ >= 0) at = std::min(at, end_ms_);
  if (now_ms_ < tones_end_ms_) at = std::min(at, tones_end_ms_);
  if (now_ms_ < wake_ms_) at = std::min(at, wake_ms_);
  return at;
}

void HeadlessPlatform::Poll(bool idle, Reading reading, std::deque<std::string>& keys) {
  ++polls_;
  NoteReading(idle, reading);
  if (skip_idle_loops_ && idle) {
    if (const int loop = LoopLength()) {
      // Whole rounds only, so each call of the loop comes at the same
      // millisecond as it would have.
      const std::int64_t first = now_ms_ + 1;
      const std::int64_t rounds = (NextChangeMs(keys) - first) / loop;
      if (rounds > 0) now_ms_ += rounds * loop;
    }
  }
  ++now_ms_;
  if (key_unread_ && keys.empty()) {
    key_unread_ = false;
    ready_ms_ = now_ms_ + kKeyGapMs;
    last_read_step_ = last_poll_step_;
    looked_step_ = -1;
  }
  if (Typing()) {
    const bool may_type = !key_unread_ && now_ms_ >= ready_ms_;
    if (std::optional<std::string> key = typist_->Poll(reading, may_type)) {
      keys.push_back(std::move(*key));
      key_unread_ = true;
      typed_ms_ = now_ms_;
    }
  }
  // Without a script the run ends --after seconds after the typist's last
  // key, as after a script's; it may stop between polls (a bell).
  if (typist_ && !Typing() && next_ == script_.end() && end_ms_ < 0)
    end_ms_ = std::max(now_ms_, typed_ms_ + after_ms_);
  if (!Typing()) TakeScriptItems(keys);
  last_poll_step_ = StepCountAt(now_ms_);
  // The program looks at the keyboard now and finds nothing.
  if (reading == Reading::Keys && keys.empty() && !key_unread_) looked_step_ = last_poll_step_;
  if (end_ms_ >= 0 && now_ms_ >= end_ms_) throw StopRequested{};
}

void HeadlessPlatform::TakeScriptItems(std::deque<std::string>& keys) {
  while (next_ < script_.end() && !key_unread_) {
    std::size_t peek = next_;
    const KeyScript::Step item = script_.Next(peek);
    // A wait in clock steps counts from the read of the key before: it
    // replaces the typing pause rather than following it.
    if (item.kind != ScriptItem::Kind::WaitSteps && now_ms_ < ready_ms_) break;
    // A key that came after an empty look waits for one in its step.
    if (item.kind == ScriptItem::Kind::Key && look_for_step_ >= 0 && looked_step_ < look_for_step_)
      break;
    next_ = peek;
    switch (item.kind) {
      case ScriptItem::Kind::Key:
        keys.push_back(KeyScript::KeyString(item.key));
        key_unread_ = true;
        look_for_step_ = -1;
        break;
      case ScriptItem::Kind::Wait:
        ready_ms_ = std::max(ready_ms_, now_ms_) + item.wait_ms;
        // Keys held back by a wait arrive whether or not the program reads.
        break;
      case ScriptItem::Kind::WaitSteps:
        ready_ms_ = MsAtStep(last_read_step_ + item.wait_ms);
        look_for_step_ = item.looked ? last_read_step_ + item.wait_ms : -1;
        break;
      case ScriptItem::Kind::Step:
        // To the last millisecond of the next step: the program has had
        // that step whole, and not a moment of the one after.
        ready_ms_ = MsAtStep(StepCountAt(now_ms_) + 2) - 1;
        break;
      case ScriptItem::Kind::Clock:
        break;  // the driver starts the clock there
      case ScriptItem::Kind::Shot:
      case ScriptItem::Kind::Text:
        if (on_snapshot_) {
          ScriptItem snap;
          snap.kind = item.kind;
          snap.file = *item.file;
          on_snapshot_(snap);
        }
        break;
    }
    if (next_ == script_.end()) end_ms_ = std::max(now_ms_, ready_ms_) + after_ms_;
  }
}

std::uint32_t HeadlessPlatform::ClockTicks() {
  return TicksAtMs((static_cast<std::int64_t>(clock_ms_) + now_ms_) % kMsPerDay);
}

void HeadlessPlatform::ShowPlane(const Plane&, int mode) {
  ++presents_;
  acted_ = true;
  if (typist_) typist_->SetMode(mode);
}

void HeadlessPlatform::QueueTones(std::span<const Tone> tones) {
  acted_ = true;
  tones_end_exact_ms_ = std::max(tones_end_exact_ms_, static_cast<double>(now_ms_));
  for (const Tone& t : tones) {
    tones_.push_back(t);
    tones_end_exact_ms_ += t.duration_s * 1000.0;
  }
  tones_end_ms_ = static_cast<std::int64_t>(std::ceil(tones_end_exact_ms_));
}

bool HeadlessPlatform::TonesPlaying() { return now_ms_ < tones_end_ms_; }

void HeadlessPlatform::Bell() {
  ++bells_;
  acted_ = true;
  if (typist_) typist_->Bell();
}

}  // namespace qm
