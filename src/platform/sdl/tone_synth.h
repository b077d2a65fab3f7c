// The tone generator behind the sound device: square waves for the queued
// notes, and the bell mixed beside them. No SDL here; the caller locks.
#pragma once

#include <cstdint>
#include <deque>
#include <span>

#include "platform/platform.h"

namespace qm::sdl {

// The bell: a short high beep, short enough that a few in a row stay apart.
inline constexpr double kBellHz = 800;
inline constexpr double kBellSeconds = 0.2;

class ToneSynth {
 public:
  explicit ToneSynth(int sample_rate, double amplitude = 0.2);

  // Notes play one after another from the end of those already queued, or
  // from now when nothing is queued.
  void Queue(std::span<const Tone> tones);
  // Starts the bell (again, if it is sounding).
  void Bell();

  bool TonesPlaying() const;
  // Nothing to play: no notes, no bell.
  bool Quiet() const;
  // Seconds until the queued notes have all been played.
  double TonesSecondsLeft() const;

  // Writes `frames` mono samples and moves on by as many.
  void Render(std::int16_t* out, int frames);
  // Moves on by `frames` samples without sound (no device to play them).
  void Skip(std::int64_t frames);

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

}  // namespace qm::sdl
