// The tone generator behind the sound device: square waves for the queued
// notes, and the bell mixed beside them. Not thread-safe: a backend that
// renders on an audio thread holds its lock around every call.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/platform.h"

namespace qm::host {

// The bell: a short high beep, short enough that a few in a row stay apart.
inline constexpr double kBellHz = 800;
inline constexpr double kBellSeconds = 0.2;

class ToneSynth {
 public:
  // Renders at `sample_rate` samples a second (at least 1) with square waves
  // of `amplitude` (clamped to 0..0.5) of full scale.
  explicit ToneSynth(int sample_rate, double amplitude = 0.2);

  // Notes play one after another from the end of those already queued, or
  // from now when nothing is queued.
  void Queue(std::span<const Tone> tones);
  // Starts the bell (again, if it is sounding).
  void Bell();

  // True while queued notes are still to be played.
  bool TonesPlaying() const;
  // Nothing to play: no notes, no bell.
  bool Quiet() const;
  // Seconds until the queued notes have all been played.
  double TonesSecondsLeft() const;

  // Writes `frames` mono samples and moves on by as many.
  void Render(std::int16_t* out, int frames);
  // Moves on by `frames` samples without sound (no device to play them).
  void Skip(std::int64_t frames);

  // The sample rate it renders at.
  int SampleRate() const { return rate_; }

 private:
  struct Note {
    double freq_hz;
    std::int64_t end;  // first sample after the note
  };
  void DropFinished();

  int rate_;
  std::int16_t level_;
  std::int64_t pos_ = 0;  // samples played so far
  std::deque<Note> notes_;
  double queued_end_s_ = 0;  // where the last queued note ends
  double phase_ = 0;
  std::int64_t bell_end_ = 0;
  double bell_phase_ = 0;
};

}  // namespace qm::host
