// Lesson U: the waveform of a travelling wave for wavelength and phase.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "scenario.h"

namespace qm {
namespace {

using test::Bit;
using test::RunFromMenu;

std::string TempFile(const std::string& name) { return test::TempPath("waves_u_" + name); }

// Curve pixels of column x, the position axis at y 100 aside.
int TopOf(const RunResult& r, int x) {
  for (int y = 50; y <= 160; ++y)
    if (y != 100 && Bit(r, x, y)) return y;
  return -1;
}
int BottomOf(const RunResult& r, int x) {
  for (int y = 160; y >= 50; --y)
    if (y != 100 && Bit(r, x, y)) return y;
  return -1;
}

struct WaveCase {
  const char* name;
  const char* entries;     // wavelength, period, phase
  int start_lo, start_hi;  // where the curve leaves the displacement axis (x 22)
  int crest_x;             // a column where the curve reaches y 60
  int trough_x;            // a column where it reaches y 140
  int zero_x;              // a column where it crosses the axis
};

class TravellingWave : public ::testing::TestWithParam<WaveCase> {};

TEST_P(TravellingWave, WaveformForPhase) {
  const WaveCase& c = GetParam();
  const RunResult r = RunFromMenu(std::string("U{Enter} ") + c.entries, 40);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(test::Row(r, 10), "按任意键退出.");

  // Just right of the displacement axis the curve is where its phase puts it.
  EXPECT_GE(TopOf(r, 22), c.start_lo);
  EXPECT_LE(BottomOf(r, 22), c.start_hi);
  EXPECT_NE(TopOf(r, 22), -1);

  EXPECT_EQ(TopOf(r, c.crest_x), 60);
  EXPECT_EQ(BottomOf(r, c.trough_x), 140);
  // At the crossing the curve may lie wholly on the axis line.
  if (TopOf(r, c.zero_x) != -1) {
    EXPECT_GE(TopOf(r, c.zero_x), 96);
    EXPECT_LE(BottomOf(r, c.zero_x), 104);
  }

  // The amplitude is 40, the curve ends at x 570 and nothing lies past it.
  for (int x = 21; x <= 570; ++x) {
    if (TopOf(r, x) < 0) continue;
    ASSERT_GE(TopOf(r, x), 60) << x;
    ASSERT_LE(BottomOf(r, x), 140) << x;
  }
  // (Row 7, y 108..125, holds the axis label "t" at x 592.)
  for (int x = 571; x < 640; ++x)
    for (int y = 50; y <= 160; ++y)
      if (y < 108 || y > 125) {
        ASSERT_FALSE(Bit(r, x, y)) << x << "," << y;
      }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TravellingWave,
    ::testing::Values(
        // The defaults (200, 0.1, 0): a crest at the start, the axis at 70,
        // a trough at 120, the next crest at 220.
        WaveCase{"Defaults", "{Enter}{Enter}{Enter}", 59, 62, 220, 120, 70},
        WaveCase{"Zeros", "0{Enter}0{Enter}0{Enter}", 59, 62, 220, 120, 70},
        // B = 90 starts on the axis and rises to a crest a quarter wave on.
        WaveCase{"Phase90", "{Enter}{Enter}90{Enter}", 96, 99, 70, 170, 120},
        // B = 180 starts at a trough.
        WaveCase{"Phase180", "{Enter}{Enter}180{Enter}", 138, 141, 120, 220, 70},
        // A wavelength of 100: crests every 100 pixels.
        WaveCase{"Wavelength100", "100{Enter}{Enter}{Enter}", 57, 62, 520, 570, 545}),
    [](const auto& info) { return std::string(info.param.name); });

// The waveform is that of the instant 0, where the period drops out: the
// picture below the prompts is the same for any accepted period.
TEST(TravellingWave, PeriodDoesNotChangeTheCurve) {
  const RunResult a = RunFromMenu("U{Enter} {Enter}0.05{Enter}30{Enter}", 40);
  const RunResult b = RunFromMenu("U{Enter} {Enter}0.2{Enter}30{Enter}", 40);
  ASSERT_EQ(a.exit_code, 0) << a.fatal_message;
  ASSERT_EQ(b.exit_code, 0) << b.fatal_message;
  int differing = 0;
  int drawn = 0;
  for (int y = 54; y < 162; ++y)
    for (int x = 0; x < 640; ++x) {
      differing += Bit(a, x, y) != Bit(b, x, y);
      drawn += Bit(a, x, y);
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(drawn, 550);
}

struct EntryCase {
  const char* entries;
  bool rejected;  // the last entry brings the input error
};

void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.entries; }

class TravellingWaveEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(TravellingWaveEntry, RangeOfEachParameter) {
  const RunResult r = RunFromMenu(std::string("U{Enter} ") + GetParam().entries + "{wait 1}{text " +
                                      TempFile("entry.txt") + "}",
                                  0.5);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  const std::string row10 = r.snapshots[0].text[9];
  if (GetParam().rejected) {
    EXPECT_EQ(row10.substr(19), "数据输入错误, 检查后重输.");
  } else {
    EXPECT_EQ(row10, "");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, TravellingWaveEntry,
    ::testing::Values(EntryCase{"99{Enter}", true}, EntryCase{"301{Enter}", true},
                      EntryCase{"100{Enter}", false}, EntryCase{"300{Enter}", false},
                      EntryCase{"{Enter}0.04{Enter}", true}, EntryCase{"{Enter}0.21{Enter}", true},
                      // The bounds are compared as stored, so both are accepted.
                      EntryCase{"{Enter}0.05{Enter}", false}, EntryCase{"{Enter}0.2{Enter}", false},
                      EntryCase{"{Enter}{Enter}-1{Enter}", true},
                      EntryCase{"{Enter}{Enter}181{Enter}", true},
                      EntryCase{"{Enter}{Enter}180{Enter}", false}),
    test::ParamName);

}  // namespace
}  // namespace qm
