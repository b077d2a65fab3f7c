// The tone generator of the backends that play sound, rendered into memory.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/host/tone_synth.h"

namespace qm::host {
namespace {

constexpr int kRate = 48000;

std::vector<std::int16_t> Render(ToneSynth& s, double seconds) {
  std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kRate));
  s.Render(out.data(), static_cast<int>(out.size()));
  return out;
}

// Full cycles of a square wave: rising edges between samples [from, to).
int RisingEdges(const std::vector<std::int16_t>& v, int from, int to) {
  int n = 0;
  for (int i = std::max(from, 1); i < to; ++i) n += v[i - 1] < 0 && v[i] > 0;
  return n;
}

bool SilentBetween(const std::vector<std::int16_t>& v, int from, int to) {
  for (int i = from; i < to; ++i) {
    if (v[i] != 0) return false;
  }
  return true;
}

TEST(HostToneSynth, NotesPlayInTurnAtTheirPitchAndLength) {
  ToneSynth s(kRate);
  const Tone tune[] = {{392, 0.25}, {0, 0.125}, {311, 0.5}};
  s.Queue(tune);
  EXPECT_TRUE(s.TonesPlaying());
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.875, 1e-6);
  const auto v = Render(s, 1.0);
  EXPECT_NEAR(RisingEdges(v, 0, 12000), 98, 1);       // 392 Hz for 1/4 s
  EXPECT_TRUE(SilentBetween(v, 12000, 18000));        // the rest
  EXPECT_NEAR(RisingEdges(v, 18000, 42000), 155, 1);  // 311 Hz for 1/2 s
  EXPECT_TRUE(SilentBetween(v, 42000, 48000));
  EXPECT_FALSE(s.TonesPlaying());
}

TEST(HostToneSynth, PlayingEndsExactlyWithTheLastNote) {
  ToneSynth s(kRate);
  const Tone note[] = {{440, 0.1}};
  s.Queue(note);
  std::vector<std::int16_t> buf(4799);
  s.Render(buf.data(), 4799);
  EXPECT_TRUE(s.TonesPlaying());
  s.Render(buf.data(), 1);
  EXPECT_FALSE(s.TonesPlaying());
  EXPECT_TRUE(s.Quiet());
}

TEST(HostToneSynth, ManyShortNotesDoNotDrift) {
  // 1/27 s is no whole number of samples; rounding each note would lose
  // about a second over this many.
  ToneSynth s(kRate);
  std::vector<Tone> notes(2700, Tone{262, 1.0 / 27});
  s.Queue(notes);
  EXPECT_NEAR(s.TonesSecondsLeft(), 100.0, 1.0 / kRate);
  s.Skip(100LL * kRate - 1);
  EXPECT_TRUE(s.TonesPlaying());
  s.Skip(1);
  EXPECT_FALSE(s.TonesPlaying());
}

TEST(HostToneSynth, NotesQueuedLaterStartFromNowOrFromTheQueueEnd) {
  ToneSynth s(kRate);
  const Tone note[] = {{440, 0.5}};
  s.Skip(kRate);  // a second of nothing must not be owed to the next note
  s.Queue(note);
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.5, 1e-6);
  s.Skip(kRate / 4);
  s.Queue(note);  // joins the end of the first
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.75, 1e-6);
}

TEST(HostToneSynth, BellSoundsBesideTheTuneAndIsNotPartOfIt) {
  ToneSynth s(kRate);
  s.Bell();
  EXPECT_FALSE(s.TonesPlaying());
  EXPECT_FALSE(s.Quiet());
  const Tone note[] = {{262, 1.0}};
  s.Queue(note);
  const auto v = Render(s, 0.5);
  // While both sound the levels add up: 0 and twice the single level occur.
  int zeros = 0, loud = 0, single = std::abs(v[v.size() - 1]);
  for (int i = 0; i < static_cast<int>(kBellSeconds * kRate); ++i) {
    zeros += v[i] == 0;
    loud += std::abs(v[i]) == 2 * single;
  }
  EXPECT_GT(zeros, 1000);
  EXPECT_GT(loud, 1000);
  EXPECT_NEAR(RisingEdges(v, 10000, 24000), 76, 1);  // the tune alone after
}

TEST(HostToneSynth, SlowerPacesStretchNotesAtTheSamePitch) {
  for (int divisor : {1, 2, 4, 8}) {
    SCOPED_TRACE(divisor);
    ToneSynth s(kRate);
    s.SetPace(divisor, false);
    const Tone note[] = {{400, 0.125}};
    s.Queue(note);
    EXPECT_NEAR(s.TonesSecondsLeft(), 0.125, 1e-6) << "left in the program's seconds";
    const int real = kRate / 8 * divisor;
    const auto v = Render(s, 0.125 * divisor + 0.1);
    EXPECT_NEAR(RisingEdges(v, 0, real), 50 * divisor, 1) << "400 Hz throughout";
    EXPECT_TRUE(SilentBetween(v, real, static_cast<int>(v.size())));
    EXPECT_FALSE(s.TonesPlaying());
  }
}

TEST(HostToneSynth, FrozenNotesStandStillInSilenceAndGoOnAfter) {
  ToneSynth s(kRate);
  const Tone note[] = {{400, 0.5}};
  s.Queue(note);
  Render(s, 0.25);
  s.SetPace(1, true);
  EXPECT_TRUE(s.Quiet()) << "the device may rest while frozen";
  const auto frozen = Render(s, 2.0);
  EXPECT_TRUE(SilentBetween(frozen, 0, static_cast<int>(frozen.size())));
  EXPECT_TRUE(s.TonesPlaying());
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.25, 1e-6);
  s.Skip(kRate);  // no device: frozen time is not owed either
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.25, 1e-6);
  s.SetPace(1, false);
  const auto after = Render(s, 0.5);
  EXPECT_NEAR(RisingEdges(after, 0, kRate / 4), 100, 1);
  EXPECT_TRUE(SilentBetween(after, kRate / 4, kRate / 2));
}

TEST(HostToneSynth, MutedNotesAreSilentButKeepTheirTime) {
  ToneSynth s(kRate);
  s.SetMuted(true);
  const Tone note[] = {{400, 0.25}};
  s.Queue(note);
  s.Bell();
  const auto v = Render(s, 0.2);
  EXPECT_TRUE(SilentBetween(v, 0, static_cast<int>(v.size())));
  EXPECT_NEAR(s.TonesSecondsLeft(), 0.05, 1e-6);
  s.SetMuted(false);
  const auto rest = Render(s, 0.1);
  EXPECT_NEAR(RisingEdges(rest, 0, kRate / 20), 20, 1);
}

}  // namespace
}  // namespace qm::host
