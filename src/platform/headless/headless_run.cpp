#include "platform/headless/headless_run.h"

#include <new>
#include <span>
#include <utility>

#include "platform/headless/files.h"
#include "platform/headless/png_writer.h"

namespace qm {

// The headless backend with its screen recorded on the virtual clock (at
// --speed, the recording plays that many times slower). A frame goes out
// once the next one shows how long it stood, so only one is ever held.
class HeadlessRun::Recorded final : public Platform {
 public:
  explicit Recorded(HeadlessRun& run) : run_(run), inner_(run.headless_) {}

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    inner_.Poll(idle, reading, keys);
    Guarded([&] { recorder_->Tick(Now()); });
    KeepFrameDue();
  }
  std::uint32_t ClockTicks() override { return inner_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override {
    inner_.ShowPlane(plane, mode);
    plane_ = plane;
    mode_ = mode;
    Offer();
  }
  void QueueTones(std::span<const Tone> tones) override { inner_.QueueTones(tones); }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override { inner_.Bell(); }
  void ShowEntryCursor(const std::optional<EntryCursor>& cursor) override {
    inner_.ShowEntryCursor(cursor);
    if (run_.setup_.cursor) Offer();
  }
  void SetScene(std::string_view mark) override { inner_.SetScene(mark); }
  void Publish(const Publication& item) override { inner_.Publish(item); }

  // Ends the recording (unless the size limit did) and says how it went.
  RecordingOutcome Finish() {
    if (recorder_) Stop();
    RecordingOutcome out;
    out.gif = std::move(recording_);
    out.frames = frames_;
    out.bytes = bytes_;
    out.stopped_s = stopped_s_;
    out.broken = broken_;
    out.error = error_;
    return out;
  }

 private:
  std::int64_t Now() const { return inner_.elapsed_ms() * 1000 * run_.setup_.speed_divisor; }
  void Offer() {
    Guarded([&] { recorder_->Show(run_.PictureOf(plane_, mode_, inner_.entry_cursor()), Now()); });
    KeepFrameDue();
  }
  // Runs `work` on the recorder and sends on what it made. A recording
  // that runs out of memory, or whose sink takes no more, breaks off; one
  // whose next frame could pass the size limit ends there as a whole GIF.
  template <typename Work>
  void Guarded(const Work& work) {
    if (!recorder_) return;
    try {
      work();
      Send(recorder_->TakeWritten());
      if (recorder_ && bytes_ + host::kLargestFrameBytes > run_.setup_.record_limit_bytes) {
        stopped_s_ = inner_.elapsed_s();
        Stop();
      }
    } catch (const std::bad_alloc&) {
      BreakOff("out of memory");
    }
  }
  void Stop() {
    try {
      std::string rest = recorder_->Finish(Now());
      const bool failed = recorder_->Failed() || (bytes_ > 0 && rest.empty());
      frames_ = recorder_->Frames();
      recorder_.reset();
      if (failed) {
        BreakOff("the GIF could not be made");
      } else {
        Send(std::move(rest));
      }
    } catch (const std::bad_alloc&) {
      BreakOff("out of memory");
    }
  }
  void Send(std::string bytes) {
    if (bytes.empty() || broken_) return;
    bytes_ += bytes.size();
    if (!run_.setup_.record_sink) {
      recording_ += bytes;
    } else if (!run_.setup_.record_sink(bytes)) {
      BreakOff("");  // the sink knows why
    }
  }
  void BreakOff(const std::string& why) {
    if (recorder_) frames_ = recorder_->Frames();
    recorder_.reset();
    recording_.clear();
    recording_.shrink_to_fit();
    if (!broken_) error_ = why;
    broken_ = true;
  }
  // A picture held back for the frame interval goes in at the first poll
  // after it is due; the virtual clock must not jump past that poll.
  void KeepFrameDue() {
    if (!recorder_) return;
    if (const auto due_us = recorder_->NextFrameDue()) {
      const std::int64_t per_ms = 1000LL * run_.setup_.speed_divisor;
      inner_.WakeBy((*due_us + per_ms - 1) / per_ms);
    }
  }

  HeadlessRun& run_;
  HeadlessPlatform& inner_;
  std::unique_ptr<host::ScreenRecorder> recorder_ = std::make_unique<host::ScreenRecorder>();
  Plane plane_{};
  int mode_ = 0;
  std::string recording_;
  std::uint64_t bytes_ = 0;
  int frames_ = 0;
  std::optional<double> stopped_s_;
  bool broken_ = false;
  std::string error_;
};

HeadlessRun::HeadlessRun(HeadlessSetup setup, std::function<ScreenText()> read_screen)
    : setup_(std::move(setup)),
      read_screen_(std::move(read_screen)),
      headless_(
          std::move(setup_.script), setup_.clock_ms, setup_.after_s,
          [this](const ScriptItem& item) { TakeSnapshot(item); }, setup_.prepared) {
  headless_.SetSkipIdleLoops(!setup_.poll_every_ms);
  headless_.CollectPublished(setup_.collect_published);
  if (setup_.record) recorded_ = std::make_unique<Recorded>(*this);
}

HeadlessRun::~HeadlessRun() = default;

Platform& HeadlessRun::Backend() {
  if (recorded_) return *recorded_;
  return headless_;
}

host::Screen HeadlessRun::PictureOf(const Plane& plane, int mode,
                                    const std::optional<EntryCursor>& cursor) const {
  return {plane, mode, setup_.palette, setup_.cursor ? cursor : std::nullopt};
}

void HeadlessRun::TakeSnapshot(const ScriptItem& item) {
  ScreenText screen = read_screen_();
  Snapshot s;
  s.file = item.file;
  s.plane = screen.plane;
  s.mode = screen.mode;
  s.text = std::move(screen.text);
  s.cursor = headless_.entry_cursor();
  s.ticks = headless_.ClockTicks();
  std::string error;
  const bool written = item.kind == ScriptItem::Kind::Shot
                           ? WriteScreenPng(item.file, PictureOf(s.plane, s.mode, s.cursor), &error)
                           : WriteTextFile(item.file, s.text, error);
  if (!written) write_errors_.push_back(error);
  snapshots_.push_back(std::move(s));
}

RecordingOutcome HeadlessRun::FinishRecording() {
  return recorded_ ? recorded_->Finish() : RecordingOutcome{};
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines,
                   std::string& error) {
  std::string text;
  for (const std::string& l : lines) text += l + '\n';
  return WriteFileSafely(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

}  // namespace qm
