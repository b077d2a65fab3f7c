#include "platform/host/tone_synth.h"

#include <algorithm>
#include <cmath>

namespace qm::host {

ToneSynth::ToneSynth(int sample_rate, double amplitude)
    : rate_(std::max(1, sample_rate)),
      level_(static_cast<std::int16_t>(std::clamp(amplitude, 0.0, 0.5) * 32767)) {}

void ToneSynth::Queue(std::span<const Tone> tones) {
  // Ends are kept in seconds and rounded to samples one by one, so a long
  // tune does not drift from its nominal length.
  queued_end_s_ = std::max(queued_end_s_, static_cast<double>(pos_) / kEighths / rate_);
  for (const Tone& t : tones) {
    queued_end_s_ += std::max(0.0, t.duration_s);
    notes_.push_back({t.freq_hz, std::llround(queued_end_s_ * rate_) * kEighths});
  }
}

void ToneSynth::Bell() { bell_end_ = real_pos_ + std::llround(kBellSeconds * rate_); }

void ToneSynth::SetPace(int divisor, bool frozen) {
  if (divisor != 2 && divisor != 4 && divisor != 8) divisor = 1;
  step_ = frozen ? 0 : kEighths / divisor;
}

void ToneSynth::DropFinished() {
  while (!notes_.empty() && notes_.front().end <= pos_) notes_.pop_front();
}

bool ToneSynth::TonesPlaying() const { return !notes_.empty() && notes_.back().end > pos_; }

// Frozen notes make no sound, so the device may rest.
bool ToneSynth::Quiet() const { return (step_ == 0 || !TonesPlaying()) && bell_end_ <= real_pos_; }

double ToneSynth::TonesSecondsLeft() const {
  if (!TonesPlaying()) return 0;
  return static_cast<double>(notes_.back().end - pos_) / kEighths / rate_;
}

void ToneSynth::Render(std::int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i, pos_ += step_, ++real_pos_) {
    DropFinished();
    int sample = 0;
    if (!notes_.empty() && step_ > 0) {
      const double f = notes_.front().freq_hz;
      // Above half the sample rate a square wave would only alias.
      if (f > 0 && f < rate_ / 2.0) {
        sample += phase_ < 0.5 ? level_ : -level_;
        phase_ += f / rate_;
        phase_ -= std::floor(phase_);
      }
    }
    if (real_pos_ < bell_end_) {
      sample += bell_phase_ < 0.5 ? level_ : -level_;
      bell_phase_ += kBellHz / rate_;
      bell_phase_ -= std::floor(bell_phase_);
    }
    out[i] = muted_ ? 0 : static_cast<std::int16_t>(std::clamp(sample, -32767, 32767));
  }
  DropFinished();
}

void ToneSynth::Skip(std::int64_t frames) {
  if (frames <= 0) return;
  pos_ += frames * step_;
  real_pos_ += frames;
  DropFinished();
}

}  // namespace qm::host
