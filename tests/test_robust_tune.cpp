// Music strings found by fuzzing: a long run of dots once made a note's
// length overflow to infinity, which the tone queue then turned into an
// undefined time. Such a note is now refused like any value out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/tune.h"
#include "platform/headless/headless_platform.h"

namespace qm {
namespace {

std::string Refusal(const std::string& music, TuneState& state, std::vector<Tone>& out) {
  try {
    ParseTune(music, state, out);
  } catch (const ConsoleError& e) {
    return e.what();
  }
  return "";
}

TEST(RobustTune, DotsBeyondADayAreRefusedAndChangeNothing) {
  struct Case {
    std::string music;
    bool refused;
  };
  const Case cases[] = {
      {"C" + std::string(2000, '.'), true},       // once an infinite duration
      {"P4" + std::string(2000, '.'), true},      // rests too
      {"T32L1C" + std::string(23, '.'), false},   // 7.5 s * 1.5^23: just under a day
      {"T32L1C" + std::string(24, '.'), true},    // just over
      {"T255C64" + std::string(38, '.'), false},  // the shortest note takes more dots
      {"T255C64" + std::string(39, '.'), true},
      {"T32L1N84" + std::string(24, '.'), true},  // notes by number take dots as well
  };
  for (const Case& c : cases) {
    TuneState state;
    state.octave = 3;
    std::vector<Tone> out = {{440, 1}};
    const std::string refusal = Refusal(c.music, state, out);
    if (c.refused) {
      EXPECT_EQ(refusal, "Illegal function call") << c.music;
      EXPECT_EQ(out.size(), 1u) << c.music;
      EXPECT_EQ(state.octave, 3) << c.music;
      EXPECT_EQ(state.tempo, 120) << c.music;
    } else {
      EXPECT_EQ(refusal, "") << c.music;
      for (const Tone& t : out) {
        EXPECT_TRUE(std::isfinite(t.duration_s) && t.duration_s >= 0 && t.duration_s <= 86400)
            << c.music;
      }
    }
  }
}

// Through the Console: the refused tune queues nothing on the backend.
TEST(RobustTune, ConsoleQueuesNothingForARefusedTune) {
  HeadlessPlatform platform({}, 10 * 3600 * 1000, 5);
  Console con(platform);
  try {
    con.PlayTune("MBC" + std::string(2000, '.'));
    ADD_FAILURE() << "the tune was played";
  } catch (const ConsoleError& e) {
    EXPECT_STREQ(e.what(), "Illegal function call");
  }
  EXPECT_TRUE(platform.tones().empty());
  EXPECT_FALSE(platform.TonesPlaying());
}

}  // namespace
}  // namespace qm
