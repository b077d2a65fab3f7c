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
  // Seconds of the program's clock until the queued notes have all been
  // played (at a slower pace they take that many times longer).
  double TonesSecondsLeft() const;

  // The notes keep the program's clock: at 1/divisor of real time they last
  // `divisor` times longer at the same pitch, and while frozen they stand
  // still in silence. The bell is not the program's time and always rings
  // its short while. A divisor other than 1, 2, 4 or 8 is taken as 1.
  void SetPace(int divisor, bool frozen);
  // Renders silence while muted; the notes go on being timed.
  void SetMuted(bool muted) { muted_ = muted; }

  // Writes `frames` mono samples and moves on by as many.
  void Render(std::int16_t* out, int frames);
  // Moves on by `frames` samples without sound (no device to play them).
  void Skip(std::int64_t frames);

  // The sample rate it renders at.
  int SampleRate() const { return rate_; }

 private:
  // Note positions count eighths of a sample of the program's clock, so
  // every pace moves them on by a whole number each real sample.
  static constexpr std::int64_t kEighths = 8;
  struct Note {
    double freq_hz;
    std::int64_t end;  // first position after the note, in eighths
  };
  void DropFinished();

  int rate_;
  std::int16_t level_;
  std::int64_t pos_ = 0;          // the notes' position, in eighths of a sample
  std::int64_t step_ = kEighths;  // eighths per real sample; 0 while frozen
  std::int64_t real_pos_ = 0;     // real samples played, for the bell
  bool muted_ = false;
  std::deque<Note> notes_;
  double queued_end_s_ = 0;  // where the last queued note ends
  double phase_ = 0;
  std::int64_t bell_end_ = 0;
  double bell_phase_ = 0;
};

}  // namespace qm::host
