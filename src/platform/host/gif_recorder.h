// Animated GIFs of the screen: each frame only the rectangle that changed,
// shown for as long as the program's clock kept it, with a colour table as
// small as the picture needs. A GifWriter (gif_writer.h) writes the file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/palette.h"
#include "platform/host/presentation.h"
#include "platform/host/scaler.h"
#include "platform/platform.h"

namespace qm::host {

class GifWriter;

// The largest recording: one stops, whole, before it passes this (about
// 12 hours of a swinging pendulum, days of most lessons).
inline constexpr std::uint64_t kMaxRecordingBytes = 256ull << 20;
// No frame of 640 x 480 takes more than this in the file, so a recording
// this far from its limit stops before the next frame.
inline constexpr std::uint64_t kLargestFrameBytes = 1u << 20;

// GIF players hold a frame of 0 or 1 hundredths for a tenth of a second, so
// no frame is shorter than this.
inline constexpr std::int64_t kMinFrameMicros = 20'000;
// The longest delay one frame can carry (65535 hundredths).
inline constexpr std::int64_t kMaxDelayHundredths = 65535;

class GifEncoder {
 public:
  // An animation of w x h pixels that loops for ever.
  GifEncoder(int w, int h);
  ~GifEncoder();
  GifEncoder(const GifEncoder&) = delete;
  GifEncoder& operator=(const GifEncoder&) = delete;

  // The picture from `t_us` on (program microseconds, rising): w x h pixels
  // 0xFFRRGGBB at `pixels`, `pitch_px` apart, of which only `changed`
  // differs from the previous picture (the first is taken whole). The frame
  // before it is shown until `t_us`.
  void Add(const std::uint32_t* pixels, int pitch_px, Rect changed, std::int64_t t_us);

  // Ends the animation, its last frame shown until `t_us`, and returns the
  // GIF file's bytes ("" if no frame was added or giflib failed).
  std::string Finish(std::int64_t t_us);

  // The file's bytes made so far and not yet taken, for a file written as
  // it is made (the native writer; the script writer gives all at Finish).
  // Finish then returns only the rest.
  std::string TakeWritten();
  bool Failed() const { return failed_; }

  int Frames() const { return frames_; }
  int Width() const { return w_; }
  int Height() const { return h_; }

 private:
  struct Pending {
    Rect area;
    std::vector<std::uint8_t> indexes;
    std::vector<std::uint32_t> colours;  // empty: the global table
    std::int64_t t_us = 0;
  };
  bool Start(const std::vector<std::uint32_t>& colours);
  void WritePending(std::int64_t until_us);
  void WriteImage(const Rect& area, const std::uint8_t* indexes,
                  const std::vector<std::uint32_t>& local, int delay_cs, int transparent);

  int w_, h_;
  std::unique_ptr<GifWriter> writer_;
  std::vector<std::uint32_t> global_;
  std::optional<Pending> pending_;
  std::int64_t first_us_ = 0;
  std::int64_t written_cs_ = 0;  // hundredths given to frames so far
  int frames_ = 0;
  bool failed_ = false;
};

// A recording of the screen as the window shows it, at 640 x 480 and sharp:
// a frame when the picture changed, at most one per kMinFrameMicros of the
// recording's clock, each only the rectangle that changed.
class ScreenRecorder {
 public:
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 480;

  ScreenRecorder();

  // The screen shows `screen` from `t_us` on (the recording's clock,
  // rising). The copy is cheap; the frame is made once due.
  void Show(const Screen& screen, std::int64_t t_us);
  // Time has passed: a picture held back by the frame interval goes in once
  // its time has come. Cheap when there is none.
  void Tick(std::int64_t t_us);
  // Ends the recording at `t_us` and returns the GIF ("" if nothing was
  // shown or the encoder failed).
  std::string Finish(std::int64_t t_us);

  int Frames() const { return encoder_.Frames(); }
  // See GifEncoder::TakeWritten.
  std::string TakeWritten() { return encoder_.TakeWritten(); }
  bool Failed() const { return encoder_.Failed(); }
  // When the picture held back by the frame interval goes in, if one is.
  std::optional<std::int64_t> NextFrameDue() const {
    if (!pending_) return std::nullopt;
    return last_frame_us_ ? *last_frame_us_ + kMinFrameMicros : 0;
  }

 private:
  void TakeFrame(std::int64_t t_us);

  GifEncoder encoder_{kWidth, kHeight};
  Presentation presentation_;
  Screen latest_;
  bool have_latest_ = false;
  bool pending_ = false;  // latest_ may differ from the last frame
  std::optional<std::int64_t> last_frame_us_;
  std::vector<std::uint32_t> frame_;  // 640 x 480
};

}  // namespace qm::host
