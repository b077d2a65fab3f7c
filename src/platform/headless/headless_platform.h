// The headless backend: an in-memory screen, a virtual clock and scripted keys.
//
// Virtual time advances 1 ms at every Poll (every PollKey and ReadTimer of
// the program). A scripted key enters the key buffer once the previous one
// has been read and 0.1 s more have passed; {wait S} holds the following
// items back S more seconds. When the script is used up and `after_s` more
// seconds have passed, Poll throws StopRequested.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/platform.h"

namespace qm {

class HeadlessPlatform : public Platform {
 public:
  using SnapshotFn = std::function<void(const ScriptItem&)>;

  HeadlessPlatform(std::vector<ScriptItem> script, std::uint32_t clock_ms, double after_s,
                   SnapshotFn on_snapshot = {});

  void Poll(bool idle, std::deque<std::string>& keys) override;
  std::uint32_t ClockTicks() override;
  void ShowPlane(const Plane& plane, int mode) override;
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override { ++bells_; }
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override { cursor_ = cursor; }

  const std::vector<Tone>& tones() const { return tones_; }
  int bells() const { return bells_; }
  double elapsed_s() const { return static_cast<double>(now_ms_) / 1000.0; }
  std::int64_t elapsed_ms() const { return now_ms_; }
  // Where the number entry edits now, if it does.
  const std::optional<EntryCursor>& entry_cursor() const { return cursor_; }
  int presents() const { return presents_; }

 private:
  std::vector<ScriptItem> script_;
  std::size_t next_ = 0;
  std::uint32_t clock_ms_;
  std::int64_t after_ms_;
  SnapshotFn on_snapshot_;
  std::int64_t now_ms_ = 0;
  std::int64_t ready_ms_ = 0;  // earliest time the next item may be taken
  bool key_unread_ = false;
  std::int64_t end_ms_ = -1;  // set once the script is used up
  std::int64_t tones_end_ms_ = 0;
  double tones_end_exact_ms_ = 0;
  std::vector<Tone> tones_;
  int bells_ = 0;
  int presents_ = 0;
  std::optional<EntryCursor> cursor_;
};

}  // namespace qm
