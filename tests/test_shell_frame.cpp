// The lesson frame helpers: stage rule, key prompts, pauses, input errors.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "shell/frame.h"

namespace qm {
namespace {

// A keyboard that has all its keys waiting at once (a held key's repeats),
// on a 1 ms virtual clock.
class BurstPlatform : public Platform {
 public:
  explicit BurstPlatform(std::deque<std::string> keys, std::uint32_t start_ms = 0)
      : pending_(std::move(keys)), ms_(start_ms) {}
  // Each call moves the clock on 1 ms whether or not the caller is idle, so elapsed time here is
  // simply the number of polls. The first call hands over the whole queue at once, and later calls
  // bring no keys.
  void Poll(bool, Reading, std::deque<std::string>& keys) override {
    ++ms_;
    while (!pending_.empty()) {
      keys.push_back(pending_.front());
      pending_.pop_front();
    }
  }
  std::uint32_t ClockTicks() override {
    // The clock steps 1193180 / 65536, about 18.2, times a second, so the count goes from 0 to 1
    // at 55 ms. Taking the remainder by a day makes it restart at 0 at midnight. The product needs
    // the 64-bit ms_, as late in the day it reaches about 10^14.
    return static_cast<std::uint32_t>((ms_ % 86400000) * 1193180 / 65536000);
  }
  void ShowPlane(const Plane&, int) override {}
  void QueueTones(std::span<const Tone>) override {}
  bool TonesPlaying() override { return false; }
  void Bell() override { ++bells; }

  std::deque<std::string> pending_;
  // Not wrapped at midnight, unlike ClockTicks(), so tests can subtract two values of it across
  // the change of day.
  std::int64_t ms_;
  int bells = 0;
};

// Members are initialised in the order they are declared, so the platform must stay before the
// console, and both the console and the two images before the frame that is built on them.
struct FrameFixture {
  explicit FrameFixture(std::deque<std::string> keys, std::uint32_t start_ms = 0)
      : platform(std::move(keys), start_ms), con(platform), frame(con, key_cell, goal_line) {
    // Words 0 and 1 are an image's width in bits and its height. A 24x20 cell takes 3 * 20 = 60
    // bytes, that is 30 words and the 2 of the header, which fills the 32 exactly.
    key_cell[0] = 24;
    key_cell[1] = 20;
    goal_line[0] = 320;
    goal_line[1] = 18;
  }
  BurstPlatform platform;
  Console con;
  ImageArray key_cell = ImageArray(32);
  ImageArray goal_line = ImageArray(449);
  LessonFrame frame;
};

TEST(Frame, StageIsNormalisedAndWrittenBack) {
  // Each row is the stage passed in, the stage written back and the screen mode. Odd stages become
  // 1 and even ones 2, with 0 counted as even.
  const int cases[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 1, 1}, {4, 2, 2}, {0, 2, 2}};
  for (const auto& c : cases) {
    FrameFixture f({});
    int stage = c[0];
    SetupLessonScreen(f.frame, stage);
    EXPECT_EQ(stage, c[1]) << c[0];
    EXPECT_EQ(f.con.Mode(), c[2]) << c[0];
    EXPECT_EQ(f.con.CursorRow(), 1);
    EXPECT_EQ(f.con.CursorColumn(), 1);
  }
}

TEST(Frame, GoalLineLandsOnTheSamePhysicalPixelsInBothStages) {
  FrameFixture f({});
  f.goal_line.set_byte(0, 0x80);  // the first pixel of the goal line
  int stage = 1;
  SetupLessonScreen(f.frame, stage);
  // Row 181 of 80 bytes, then byte 144 / 8 = 18: the goal line's left edge is at x = 144.
  // Comparing the whole byte also checks that the next seven pixels are clear.
  EXPECT_EQ(f.con.Raster()[181 * 80 + 144 / 8], 0x80);
  stage = 2;
  SetupLessonScreen(f.frame, stage);
  EXPECT_EQ(f.con.Raster()[181 * 80 + 144 / 8], 0x80);
}

TEST(Frame, HeldKeyIsReadOffWithABeepEach) {
  FrameFixture f({"a", "a", "a", "b"});
  int stage = 2;
  SetupLessonScreen(f.frame, stage);
  // The first "a" is the answer; the two after it are repeats and account for the two bells.
  EXPECT_EQ(KeyPrompt(f.frame, kPromptExit), "a");
  EXPECT_EQ(f.platform.bells, 2);
  // The different key that ended the repeats was read and dropped.
  EXPECT_EQ(f.con.PollKey(), "");
  EXPECT_EQ(f.con.TextLines()[9], "按任意键退出.");
}

TEST(Frame, PromptModes) {
  {
    FrameFixture f({});
    int stage = 2;
    SetupLessonScreen(f.frame, stage);
    // Polling must return at once with an empty string: this platform has no key to give, so a
    // waiting prompt would not end.
    EXPECT_EQ(KeyPrompt(f.frame, kPromptPoll), "");
    EXPECT_EQ(f.con.TextLines()[9], "按任意键退出.");
  }
  {
    FrameFixture f({"\x1b"});
    int stage = 1;
    SetupLessonScreen(f.frame, stage);
    EXPECT_EQ(KeyPrompt(f.frame, kPromptEscOrGo), "\x1b");
    EXPECT_EQ(f.con.TextLines()[9], "按ESC键退出,任意键继续.");
  }
  {
    FrameFixture f({std::string("\0K", 2)});
    int stage = 1;
    SetupLessonScreen(f.frame, stage);
    // Mode 7 leaves the prompt row blank but still returns the key, with both characters. The
    // length given to std::string keeps the leading NUL from ending the text.
    EXPECT_EQ(KeyPrompt(f.frame, 7), std::string("\0K", 2));
    EXPECT_EQ(f.con.TextLines()[9], "");
  }
}

TEST(Frame, PauseEndsAtTheFirstReadingPastItsLength) {
  struct Case {
    int n;
    double min_s, max_s;
  };
  // The length is in hundredths of a second, and the pause can only end on a clock step. From the
  // start of a step, 10 asks for 0.1 s and ends at the second step, near 0.11 s.
  for (const Case c : {Case{0, 0.0, 0.056}, Case{10, 0.1, 0.166}, Case{100, 1.0, 1.056}}) {
    FrameFixture f({});
    f.con.SetMode(2);
    const std::int64_t before = f.platform.ms_;
    Pause(f.frame, c.n);
    const double took = (f.platform.ms_ - before) / 1000.0;
    EXPECT_GE(took, c.min_s) << c.n;
    EXPECT_LE(took, c.max_s) << c.n;
  }
  // A moment before midnight the pause ends when the clock restarts.
  FrameFixture f({}, 86400000 - 300);
  const std::int64_t before = f.platform.ms_;
  // Ten seconds are asked for with 300 ms of the day left, so only the restart of the clock can
  // end this within the limit.
  Pause(f.frame, 1000);
  EXPECT_LT(f.platform.ms_ - before, 400);
}

TEST(Frame, InputErrorShowsForThreeSecondsOrUntilAKey) {
  // Also when midnight comes a second after it is shown (both starts are
  // the first millisecond of a clock step).
  for (const std::uint32_t start_ms : {0u, 86399010u}) {
    HeadlessPlatform platform({}, start_ms, 100);
    Console con(platform);
    ImageArray key_cell(32), goal_line(449);
    LessonFrame frame(con, key_cell, goal_line);
    con.SetMode(2);
    const double t0 = platform.elapsed_s();
    ShowInputError(frame);
    const double took = platform.elapsed_s() - t0;
    // Unlike Pause(), this wait keeps its length over midnight. 55 clock steps make about 3.02 s
    // and 56 about 3.08 s, so the upper limit rejects even one step too many.
    EXPECT_GE(took, 3.0) << start_ms;
    EXPECT_LE(took, 3.07) << start_ms;
    EXPECT_EQ(platform.bells(), 1);
    EXPECT_EQ(con.TextLines()[9], "");
  }

  FrameFixture f({"x"});
  f.con.SetMode(2);
  ShowInputError(f.frame);
  EXPECT_LT(f.platform.ms_, 100) << "a key ends it at once";
  EXPECT_EQ(f.con.PollKey(), "") << "and is consumed";
}

TEST(Frame, ParameterPromptRetriesAtTheSamePlace) {
  // -5 fails the check and brings up the input error. The 4 s wait outlasts its three seconds; an
  // earlier Enter would be consumed in ending the message. The second Enter, with nothing typed,
  // then takes the default of 40.
  HeadlessPlatform platform(ParseKeyScript("-5{Enter}{wait 4}{Enter}"), 0, 10);
  Console con(platform);
  ImageArray key_cell(32), goal_line(449);
  key_cell[0] = 24;
  key_cell[1] = 20;
  goal_line[0] = 320;
  goal_line[1] = 18;
  LessonFrame frame(con, key_cell, goal_line);
  int stage = 2;
  SetupLessonScreen(frame, stage);
  const float v = ParameterPrompt(frame, 2, 5, "V0(0～100) [40]      "_gb, 40.0f,
                                  [](float x) { return x > 0; });
  EXPECT_EQ(v, 40);
  EXPECT_EQ(platform.bells(), 1);
  // The line is reused from column 5: no trace of the -5 is left, and the question mark stands
  // where the prompt's trailing blanks began.
  EXPECT_EQ(con.TextLines()[1], "    V0(0～100) [40]?");
  EXPECT_EQ(con.CursorRow(), 3);
}

// Halves go up, negative ones too (towards zero, unlike std::round), and the
// float's own value is what is rounded: 0.15f lies a little above 0.15.
TEST(Frame, RoundToPlacesRoundsHalvesUp) {
  struct Case {
    float x;
    int places;
    float want;
  };
  // 2.25, 1.125 and 7.5 are exact in binary and so true halves: -2.25 scales to -22.5 and goes up
  // to -22. 0.35f and 1.005f lie just below their decimals and go down.
  const Case cases[] = {
      {2.25f, 1, 2.3f},       {-2.25f, 1, -2.2f}, {2.24f, 1, 2.2f},   {0.15f, 1, 0.2f},
      {0.35f, 1, 0.3f},       {1.005f, 2, 1.0f},  {1.125f, 2, 1.13f}, {-0.004f, 2, 0.0f},
      {123.456f, 2, 123.46f}, {7.0f, 0, 7.0f},    {7.5f, 0, 8.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundToPlaces(c.x, c.places), c.want) << c.x << " to " << c.places << " places";
  }
}

}  // namespace
}  // namespace qm
