// The headless backend: an in-memory screen, a virtual clock and scripted keys.
//
// Virtual time advances 1 ms at every Poll (every PollKey and ReadTimer of
// the program). A scripted key enters the key buffer once the previous one
// has been read and 0.1 s more have passed; {wait S} holds the following
// items back S more seconds. When the script is used up and `after_s` more
// seconds have passed, Poll throws StopRequested.
//
// A program that waits polls the same few calls over and over while nothing
// changes. Once such a loop has gone round three times unchanged, the clock
// jumps over whole rounds of it up to the next clock step, the next script
// item, the end of the notes or the end of the run: the program sees every
// value at the same virtual millisecond as with a poll every millisecond,
// and a wait of an hour costs about as much as 65,000 clock steps.
//
// A prepared start types first, with the same pause between keys as the
// script; the script's items follow once it is done.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/key_script.h"
#include "platform/host/prepared_start.h"
#include "platform/host/run_log.h"
#include "platform/platform.h"

namespace qm {

class HeadlessPlatform : public Platform {
 public:
  using SnapshotFn = std::function<void(const ScriptItem&)>;

  HeadlessPlatform(KeyScript script, std::uint32_t clock_ms, double after_s,
                   SnapshotFn on_snapshot = {},
                   std::optional<host::PreparedStart> prepared = std::nullopt);

  // With false, every poll is one millisecond, as the timing model says;
  // the jumps must give the program exactly what that gives it.
  void SetSkipIdleLoops(bool skip) { skip_idle_loops_ = skip; }
  // Something beside the program (a recording) wants a poll at virtual
  // millisecond `ms`: no jump goes past it.
  void WakeBy(std::int64_t ms) { wake_ms_ = ms; }

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override;
  std::uint32_t ClockTicks() override;
  void ShowPlane(const Plane& plane, int mode) override;
  void QueueTones(std::span<const Tone> tones) override;
  bool TonesPlaying() override;
  void Bell() override;
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override;
  void SetScene(std::string_view mark) override;
  // Collected only when asked for (--csv, --series): otherwise a run costs
  // nothing more than before.
  void Publish(const Publication& item) override {
    if (collect_) run_log_.Publish(item);
  }
  void CollectPublished(bool on) { collect_ = on; }
  const host::RunLog& run_log() const { return run_log_; }

  const std::vector<Tone>& tones() const { return tones_; }
  int bells() const { return bells_; }
  double elapsed_s() const { return static_cast<double>(now_ms_) / 1000.0; }
  std::int64_t elapsed_ms() const { return now_ms_; }
  // Where the number entry edits now, if it does.
  const std::optional<EntryCursor>& entry_cursor() const { return cursor_; }
  int presents() const { return presents_; }
  // Clock steps since midnight of the day the run started (not wrapping).
  std::int64_t StepCount() const { return StepCountAt(now_ms_); }
  std::int64_t polls() const { return polls_; }

 private:
  // The longest loop of polls that is recognised, in calls.
  static constexpr int kMaxLoop = 8;
  static constexpr int kRounds = 3;

  void NoteReading(bool idle, Reading reading);
  int LoopLength() const;
  std::int64_t NextChangeMs(const std::deque<std::string>& keys) const;
  std::int64_t StepCountAt(std::int64_t ms) const;
  // The first virtual millisecond at which StepCount() reaches `steps`.
  std::int64_t MsAtStep(std::int64_t steps) const;
  void TakeScriptItems(std::deque<std::string>& keys);
  bool Typing() const { return typist_ && !typist_->Done(); }

  KeyScript script_;
  std::size_t next_ = 0;  // position in script_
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
  std::int64_t polls_ = 0;
  bool collect_ = false;
  host::RunLog run_log_;
  std::optional<host::PreparedTypist> typist_;
  std::int64_t last_poll_step_ = 0;  // the step the program saw last
  std::int64_t last_read_step_ = 0;  // the step it read the last key at
  std::int64_t typed_ms_ = 0;        // when the typist gave its last key
  std::int64_t looked_step_ = -1;    // an empty look at the keys since the read, at this step
  std::int64_t look_for_step_ = -1;  // the next key waits for an empty look at this step

  // The readings since anything last happened, the latest last.
  bool skip_idle_loops_ = true;
  bool acted_ = false;  // a picture, note or bell since the last poll
  std::int64_t wake_ms_ = -1;
  std::array<Reading, kMaxLoop * kRounds> quiet_{};
  int quiet_len_ = 0;
};

}  // namespace qm
