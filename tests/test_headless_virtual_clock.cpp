// The headless clock jumps over loops that poll with nothing changing. The
// program must see exactly what a poll of one millisecond each gives it:
// every picture, key, clock step and note at the same virtual millisecond.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/run_program.h"
#include "console/console.h"
#include "platform/headless/headless_platform.h"

namespace qm {
namespace {

// One thing the program showed or saw, and when.
struct Event {
  std::int64_t ms;
  char what;  // 'p' picture, 'k' key arrived, 'c' clock step read, 'n' notes, 'b' bell
  std::uint64_t value;
  bool operator==(const Event&) const = default;
};

std::uint64_t Hash(const Plane& plane, int mode) {
  std::uint64_t h = 1469598103934665603ull ^ static_cast<std::uint64_t>(mode);
  for (std::uint8_t b : plane) h = (h ^ b) * 1099511628211ull;
  return h;
}

// Passes everything to the headless backend and writes down what happens.
class Recorder : public Platform {
 public:
  Recorder(const std::string& keys, std::uint32_t clock_ms, bool skip)
      : inner_(ParseKeyScript(keys), clock_ms, 2) {
    inner_.SetSkipIdleLoops(skip);
  }
  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    const std::size_t before = keys.size();
    reading_ = reading;
    inner_.Poll(idle, reading, keys);
    for (std::size_t i = before; i < keys.size(); ++i)
      Note('k', static_cast<unsigned char>(keys[i].back()));
  }
  std::uint32_t ClockTicks() override {
    const std::uint32_t t = inner_.ClockTicks();
    if (reading_ == Reading::Clock && t != last_read_) {
      last_read_ = t;
      Note('c', t);
    }
    return t;
  }
  void ShowPlane(const Plane& plane, int mode) override {
    inner_.ShowPlane(plane, mode);
    Note('p', Hash(plane, mode));
  }
  void QueueTones(std::span<const Tone> tones) override {
    inner_.QueueTones(tones);
    Note('n', tones.size());
  }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override {
    inner_.Bell();
    Note('b', 0);
  }

  std::vector<Event> events;
  std::int64_t polls() const { return inner_.polls(); }

 private:
  void Note(char what, std::uint64_t value) {
    events.push_back({std::llround(inner_.elapsed_s() * 1000), what, value});
  }
  HeadlessPlatform inner_;
  Reading reading_ = Reading::Keys;
  std::uint32_t last_read_ = ~0u;
};

struct Trace {
  std::vector<Event> events;
  std::int64_t polls;
  int exit_code = 0;
};

Trace RunTraced(const std::string& keys, std::uint32_t clock_ms, bool skip) {
  Recorder rec(keys, clock_ms, skip);
  Console con(rec);
  Trace run;
  run.exit_code = RunProgram(con).exit_code;
  run.events = std::move(rec.events);
  run.polls = rec.polls();
  return run;
}

std::vector<std::string> LessonKeys() {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/bench/lesson_keys.txt");
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line))
    if (line.size() > 3 && line[1] == ':')
      out.push_back(line.substr(line.find_first_not_of(' ', 2)));
  return out;
}

void ExpectSameRun(const std::string& keys, std::uint32_t clock_ms) {
  SCOPED_TRACE(keys);
  const Trace step = RunTraced(keys, clock_ms, false);
  const Trace jump = RunTraced(keys, clock_ms, true);
  EXPECT_EQ(jump.exit_code, step.exit_code);
  ASSERT_GT(step.events.size(), 10u);
  const std::size_t n = std::min(step.events.size(), jump.events.size());
  for (std::size_t i = 0; i < n; ++i) {
    const Event &a = step.events[i], &b = jump.events[i];
    ASSERT_EQ(a, b) << "event " << i << ": '" << a.what << "' at " << a.ms << " ms with polls, '"
                    << b.what << "' at " << b.ms << " ms with jumps";
  }
  EXPECT_EQ(jump.events.size(), step.events.size());
  EXPECT_LT(jump.polls * 4, step.polls) << "the jumps should save most polls";
}

TEST(HeadlessJumps, EveryLessonSeesWhatOneMillisecondPollsShowIt) {
  const std::vector<std::string> lessons = LessonKeys();
  ASSERT_EQ(lessons.size(), 22u);
  for (const std::string& keys : lessons) ExpectSameRun("{wait 31}" + keys + "{Esc}", 36000000);
}

TEST(HeadlessJumps, TitleEntryErrorsAndMidnightSeeTheSame) {
  const struct {
    const char* keys;
    std::uint32_t clock_ms;
  } cases[] = {
      {"{wait 31}{Esc}", 36000000},            // the title runs out
      {"{wait 3.3}x{wait 1}{Esc}", 36000000},  // a key ends the tune
      {"{wait 31}A{Enter} -5{Enter}{wait 4}{Enter}{Enter}{wait 15}{Enter}{Esc}", 36000000},
      {"{wait 31}C{Enter} a0.09{Enter}{wait 1}x{Enter}{Enter}{wait 8}{Enter}{Esc}", 0},
      {"{wait 31}I{Enter}{Enter}{Enter}{wait 8}{Enter}{Esc}", 86400000 - 35000},  // midnight
      {"{wait 31}{wait 3600}T{Enter}{Enter}{Enter}{Enter}{wait 20}{Enter}{Esc}", 36000000},
  };
  for (const auto& c : cases) ExpectSameRun(c.keys, c.clock_ms);
}

// What the driver writes: the pictures and text grids of the key script,
// the last screen and a recording of the whole run.
TEST(HeadlessJumps, RecordingsAndSnapshotsAreTheSame) {
  const std::string gif = (std::filesystem::path(::testing::TempDir()) / "jumps.gif").string();
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}L{Enter}{Enter}{wait 5}{shot /dev/null}{wait 3}{Enter}{text /dev/null}";
  o.after_s = 1;
  o.record = gif;
  o.poll_every_ms = true;
  const RunResult step = RunHeadless(o);
  o.poll_every_ms = false;
  const RunResult jump = RunHeadless(o);
  ASSERT_GT(step.recording_frames, 50);
  EXPECT_EQ(jump.recording_frames, step.recording_frames);
  EXPECT_TRUE(jump.recording == step.recording) << "the GIFs differ";
  ASSERT_EQ(jump.snapshots.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(jump.snapshots[i].plane, step.snapshots[i].plane) << i;
    EXPECT_EQ(jump.snapshots[i].text, step.snapshots[i].text) << i;
  }
  EXPECT_EQ(jump.plane, step.plane);
  EXPECT_EQ(jump.virtual_s, step.virtual_s);
}

// A wait in the menu costs a few polls a clock step, not one a millisecond.
TEST(HeadlessJumps, AnHourInTheMenuCostsAFewPollsAStep) {
  const Trace run = RunTraced("{wait 31}{wait 3600}{Esc}", 36000000, true);
  const double steps = 3631 * 1193180.0 / 65536;
  EXPECT_LT(static_cast<double>(run.polls), 6 * steps);
}

TEST(HeadlessClock, TheDaysLastStepHoldsUntilMidnight) {
  // The day holds a sliver more than whole steps: its last milliseconds
  // stay on the last step, as the window's clock does.
  struct Case {
    std::uint32_t clock_ms;
    std::uint32_t ticks;
  };
  const Case cases[] = {
      {0, 0},
      {54, 0},
      {55, 1},
      {86'399'942, kTicksPerDay - 2},
      {86'399'943, kTicksPerDay - 1},
      {86'399'998, kTicksPerDay - 1},
      {86'399'999, kTicksPerDay - 1},
  };
  for (const Case& c : cases) {
    HeadlessPlatform p(ParseKeyScript("x"), c.clock_ms, 1);
    EXPECT_EQ(p.ClockTicks(), c.ticks) << c.clock_ms;
  }
  // Over the last second of the day the clock only rises, and stays in range;
  // at midnight it starts again.
  HeadlessPlatform p(ParseKeyScript("{wait 5}x"), 86'399'000, 1);
  p.SetSkipIdleLoops(false);
  std::deque<std::string> keys;
  std::uint32_t last = p.ClockTicks();
  for (int ms = 1; ms < 1000; ++ms) {
    p.Poll(false, Reading::Clock, keys);
    const std::uint32_t t = p.ClockTicks();
    ASSERT_LE(t, kTicksPerDay - 1) << ms;
    ASSERT_GE(t, last) << ms;
    last = t;
  }
  p.Poll(false, Reading::Clock, keys);
  EXPECT_EQ(p.ClockTicks(), 0u);
}

}  // namespace
}  // namespace qm
