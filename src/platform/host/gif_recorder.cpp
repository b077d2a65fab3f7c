/*
 * Turns timed pictures of the screen into the images of an animated GIF. ScreenRecorder keeps the
 * latest screen and draws it once the frame interval allows; GifEncoder turns the changed
 * rectangle into colour indexes and holds it as the pending frame, because its delay is known only
 * when the next frame or the end arrives. The GifWriter is made at the first frame, whose colours
 * become the global table. Times must rise from call to call, and once failed_ is set no more
 * images are written and Finish returns "".
 */
#include "platform/host/gif_recorder.h"

#include <algorithm>
#include <optional>

#include "platform/host/gif_writer.h"

namespace qm::host {
namespace {

// The colours of `area` in first-seen order, at most 256; nullopt when
// there are more (the picture never holds that many, but a caller might).
std::optional<std::vector<std::uint32_t>> ColoursOf(const std::uint32_t* pixels, int pitch,
                                                    const Rect& a) {
  std::vector<std::uint32_t> colours;
  std::uint32_t last = 0;
  bool have_last = false;
  for (int y = a.y; y < a.y + a.h; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch;
    for (int x = a.x; x < a.x + a.w; ++x) {
      // The top byte is dropped here and in GifEncoder::Add alike, so each pixel's colour is sure
      // to be found in the table later.
      const std::uint32_t c = row[x] & 0xFFFFFF;
      // Runs of one colour are common, and this spares them the linear search.
      if (have_last && c == last) continue;
      last = c;
      have_last = true;
      if (std::find(colours.begin(), colours.end(), c) != colours.end()) continue;
      if (colours.size() == 256) return std::nullopt;
      colours.push_back(c);
    }
  }
  return colours;
}

bool Covers(const std::vector<std::uint32_t>& table, const std::vector<std::uint32_t>& colours) {
  for (std::uint32_t c : colours) {
    if (std::find(table.begin(), table.end(), c) == table.end()) return false;
  }
  return true;
}

// Rounds to the nearest hundredth: 14'999 gives 1, 15'000 gives 2.
std::int64_t Hundredths(std::int64_t us) { return (us + 5000) / 10000; }

}  // namespace

int GifTableSize(std::size_t colours) {
  // Doubles until the colours fit: 0 to 2 give 2, 3 gives 4, 5 gives 8.
  int n = 2;  // the format's smallest table
  while (static_cast<std::size_t>(n) < colours) n *= 2;
  return n;
}

GifEncoder::GifEncoder(int w, int h) : w_(w), h_(h) {}

GifEncoder::~GifEncoder() = default;

bool GifEncoder::Start(const std::vector<std::uint32_t>& colours) {
  writer_ = MakeGifWriter();
  global_ = colours;
  return writer_->Open(w_, h_, global_);
}

void GifEncoder::Add(const std::uint32_t* pixels, int pitch_px, Rect a, std::int64_t t_us) {
  if (failed_) return;
  if (!pending_ && frames_ == 0) a = {0, 0, w_, h_};
  // Width and height are clipped before x and y move, as they need the old corner: x = -5, w = 20
  // leaves w = 15, then x = 0.
  a.w = std::min(a.x + a.w, w_) - std::max(a.x, 0);
  a.h = std::min(a.y + a.h, h_) - std::max(a.y, 0);
  a.x = std::max(a.x, 0);
  a.y = std::max(a.y, 0);
  if (a.w <= 0 || a.h <= 0) return;
  auto colours = ColoursOf(pixels, pitch_px, a);
  if (!colours) {
    failed_ = true;  // more than a GIF can hold; the picture never does this
    return;
  }
  if (!writer_) {
    first_us_ = t_us;
    if (!Start(*colours)) {
      failed_ = true;
      return;
    }
  }
  // Only now is the previous frame's end known. It has to go out before pending_ is replaced
  // below.
  if (pending_) WritePending(t_us);
  Pending p;
  p.area = a;
  p.t_us = t_us;
  // A frame gets a table of its own only if it has a colour the global one lacks; empty colours
  // stand for the global table.
  const bool global = Covers(global_, *colours);
  if (!global) p.colours = *colours;
  const std::vector<std::uint32_t>& table = global ? global_ : p.colours;
  p.indexes.resize(static_cast<std::size_t>(a.w) * a.h);
  std::uint8_t* out = p.indexes.data();
  // No masked colour can equal this, so the first pixel is always looked up.
  std::uint32_t last = 0xFFFFFFFF;
  std::uint8_t last_index = 0;
  for (int y = a.y; y < a.y + a.h; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch_px;
    for (int x = a.x; x < a.x + a.w; ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFF;
      if (c != last) {
        last = c;
        last_index =
            static_cast<std::uint8_t>(std::find(table.begin(), table.end(), c) - table.begin());
      }
      *out++ = last_index;
    }
  }
  pending_ = std::move(p);
}

void GifEncoder::WriteImage(const Rect& area, const std::uint8_t* indexes,
                            const std::vector<std::uint32_t>& local, int delay_cs,
                            int transparent) {
  if (failed_) return;
  if (!writer_->PutImage(area, indexes, local, delay_cs, transparent)) failed_ = true;
  ++frames_;
}

void GifEncoder::WritePending(std::int64_t until_us) {
  // Delays are rounded on the running total, so the whole animation lasts
  // as long as the program's clock ran, whatever the frames' lengths.
  until_us = std::max(until_us, pending_->t_us + kMinFrameMicros);
  // Frames at 0, 33'000 and 66'000 end the first two at 3 and 7 hundredths, so their delays are 3
  // and 4. Each frame gets at least 2, even if the total then runs ahead of the clock; later
  // frames absorb that.
  const std::int64_t end_cs = std::max(Hundredths(until_us - first_us_), written_cs_ + 2);
  std::int64_t delay = end_cs - written_cs_;
  written_cs_ = end_cs;
  WriteImage(pending_->area, pending_->indexes.data(), pending_->colours,
             static_cast<int>(std::min(delay, kMaxDelayHundredths)), kGifOpaque);
  delay -= std::min(delay, kMaxDelayHundredths);
  // A picture that stood longer than one frame can say goes on in frames
  // of one transparent pixel.
  const std::uint8_t clear = 0;
  // A delay of 70'000 hundredths becomes 65'535 on the picture and 4'465 on one clear pixel. Index
  // 0 exists in any table, and these images count in frames_ too.
  while (delay > 0) {
    const std::int64_t part = std::min(delay, kMaxDelayHundredths);
    WriteImage({0, 0, 1, 1}, &clear, {}, static_cast<int>(part), 0);
    delay -= part;
  }
  pending_.reset();
}

std::string GifEncoder::TakeWritten() {
  return writer_ && !failed_ ? writer_->TakeWritten() : std::string();
}

std::string GifEncoder::Finish(std::int64_t t_us) {
  if (!writer_ || !pending_) return {};
  WritePending(t_us);
  std::string bytes = writer_->Close();
  writer_.reset();
  if (failed_) return {};
  return bytes;
}

ScreenRecorder::ScreenRecorder() : frame_(static_cast<std::size_t>(kWidth) * kHeight) {
  presentation_.Resize(kWidth, kHeight);
}

void ScreenRecorder::Show(const Screen& screen, std::int64_t t_us) {
  // A newer screen replaces one still waiting: of screens at 0, 5'000 and 12'000 the middle one
  // never becomes a frame, and the last goes in at the first Tick from 20'000 on.
  latest_ = screen;
  have_latest_ = true;
  pending_ = true;
  Tick(t_us);
}

void ScreenRecorder::Tick(std::int64_t t_us) {
  if (!pending_) return;
  if (last_frame_us_ && t_us < *last_frame_us_ + kMinFrameMicros) return;
  TakeFrame(t_us);
}

void ScreenRecorder::TakeFrame(std::int64_t t_us) {
  pending_ = false;
  // Drawn and undrawn again: nothing to show.
  const std::optional<Presentation::Drawn> drawn =
      presentation_.Update(latest_, frame_.data(), kWidth);
  // last_frame_us_ stays as it was, so an unchanged picture does not delay the next real change.
  if (!drawn) return;
  encoder_.Add(frame_.data(), kWidth, drawn->area, t_us);
  last_frame_us_ = t_us;
}

std::string ScreenRecorder::Finish(std::int64_t t_us) {
  if (!have_latest_) return {};
  // The last picture goes in even before its interval is over; WritePending still gives it and the
  // frame before it 2 hundredths each.
  if (pending_) TakeFrame(last_frame_us_ ? std::max(t_us, *last_frame_us_) : t_us);
  return encoder_.Finish(t_us);
}

}  // namespace qm::host
