// Key script items in clock steps: a saved session's keys come back at the
// clock step the program read them at; {step} moves the clock on one step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"
#include "platform/keys.h"
#include "shell/main_program.h"

namespace qm {
namespace {

TEST(KeyScriptSteps, ParseAndSpellBackTheSame) {
  const KeyScript s =
      ParseKeyScript("{clock 09:59:58.250}{wait 0t}a{wait 1573040t+}{step}{chr 1}{scan 73}");
  const std::vector<ScriptItem> items = s.Items();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].kind, ScriptItem::Kind::Clock);
  EXPECT_EQ(items[0].clock_ms, ((9 * 60 + 59) * 60 + 58) * 1000u + 250u);
  EXPECT_EQ(items[1].kind, ScriptItem::Kind::WaitSteps);
  EXPECT_EQ(items[1].steps, 0);
  EXPECT_EQ(items[3].steps, 1573040);
  EXPECT_FALSE(items[1].looked);
  EXPECT_TRUE(items[3].looked);
  EXPECT_EQ(items[4].kind, ScriptItem::Kind::Step);
  EXPECT_EQ(items[5].key, "\x01");
  EXPECT_EQ(items[6].key, ExtendedKey(scan::kPageUp));
  EXPECT_EQ(s.StartClockMs(), items[0].clock_ms);
  EXPECT_EQ(SpellClock(items[0].clock_ms), "09:59:58.250");
  EXPECT_FALSE(ParseKeyScript("a").StartClockMs().has_value());
}

TEST(KeyScriptSteps, EveryKeyIsSpelledSoThatItReadsBack) {
  std::vector<std::string> keys;
  for (int c = 1; c < 256; ++c) keys.emplace_back(1, static_cast<char>(c));
  for (int scan_code = 0; scan_code < 256; ++scan_code) keys.push_back(ExtendedKey(scan_code));
  for (const std::string& key : keys) {
    const std::string spelled = SpellKey(key);
    const std::vector<ScriptItem> back = ParseKeyScript(spelled).Items();
    ASSERT_EQ(back.size(), 1u) << spelled;
    EXPECT_EQ(back[0].key, key) << spelled;
  }
  EXPECT_EQ(SpellKey("{"), "{{");
  EXPECT_EQ(SpellKey("\r"), "{Enter}");
  EXPECT_EQ(SpellKey(ExtendedKey(scan::kF1 + 9)), "{F10}");
  EXPECT_EQ(SpellKey("\x1a"), "{chr 26}");
}

TEST(KeyScriptSteps, FaultsAreNamed) {
  const char* const kBad[] = {
      "{wait 1573041t}",   "{wait -1t}",       "{wait 1.5t}",   "{wait t}",
      "{chr 0}",           "{chr 256}",        "{scan 256}",    "{scan}",
      "a{clock 10:00:00}", "{clock 24:00:00}", "{clock 10:00}", "{clock 10:00:00.5}",
      "{step 2}",
  };
  for (const char* bad : kBad) EXPECT_THROW(ParseKeyScript(bad), ScriptError) << bad;
}

// The clock step at which the program read each key of a run.
struct KeyRead {
  std::int64_t step;
  std::string key;
  bool operator==(const KeyRead&) const = default;
};

class ReadLog : public Platform {
 public:
  ReadLog(const std::string& keys, std::uint32_t clock_ms)
      : inner_(ParseKeyScript(keys), clock_ms, 2) {}
  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    // Keys gone from the buffer since the last poll were read after it.
    while (given_.size() > keys.size()) {
      reads_.push_back({last_step_, given_.front()});
      given_.erase(given_.begin());
    }
    const std::size_t before = keys.size();
    inner_.Poll(idle, reading, keys);
    for (std::size_t i = before; i < keys.size(); ++i) given_.push_back(keys[i]);
    last_step_ = inner_.StepCount();
  }
  std::uint32_t ClockTicks() override { return inner_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override { inner_.ShowPlane(plane, mode); }
  void QueueTones(std::span<const Tone> tones) override { inner_.QueueTones(tones); }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override { inner_.Bell(); }
  std::vector<KeyRead> reads_;
  HeadlessPlatform inner_;

 private:
  std::vector<std::string> given_;
  std::int64_t last_step_ = 0;
};

std::vector<KeyRead> ReadsOf(const std::string& keys, std::uint32_t clock_ms = 36000000) {
  ReadLog log(keys, clock_ms);
  Console con(log);
  try {
    MainProgram(con);
  } catch (const StopRequested&) {
  }
  return log.reads_;
}

TEST(KeyScriptSteps, AWaitInStepsCountsFromTheReadOfTheKeyBefore) {
  // The menu reads at once: a key after {wait 5t} is read five steps after
  // the one before, with no typing pause in between; {wait 0t} is read at
  // the same step.
  const std::vector<KeyRead> r = ReadsOf("x{wait 40t}{Right}{wait 5t}{Left}{wait 0t}{Right}");
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[1].step - r[0].step, 40);
  EXPECT_EQ(r[2].step - r[1].step, 5);
  EXPECT_EQ(r[3].step - r[2].step, 0);
  // The first counts from the start of the run; over midnight it goes on.
  const std::vector<KeyRead> midnight = ReadsOf("{wait 30t}x", 86400000 - 1000);
  ASSERT_EQ(midnight.size(), 1u);
  EXPECT_EQ(midnight[0].step - (kTicksPerDay - 19), 30);
}

TEST(KeyScriptSteps, APlusWaitsForTheProgramToFindNoKeyFirst) {
  // Lesson I's first page reads its key, then looks again for the key's
  // repeats: a key there at once is taken for one and thrown away; after
  // that look it reaches the length prompt, and the default swings.
  auto run = [](const char* wait) {
    DriverOptions o;
    o.headless = true;
    o.keys = std::string("x{wait 2}I{Enter}{wait 1} ") + wait + "{Enter}";
    o.after_s = 2;
    return RunHeadless(o);
  };
  const RunResult at_once = run("{wait 0t}");
  EXPECT_EQ(at_once.text[3].find("周期"), std::string::npos) << at_once.text[3];
  ASSERT_TRUE(at_once.cursor.has_value());  // the prompt still waits
  const RunResult after_look = run("{wait 0t+}");
  EXPECT_NE(after_look.text[3].find("周期 T= 3.5"), std::string::npos) << after_look.text[3];
  EXPECT_FALSE(after_look.cursor.has_value());
}

TEST(KeyScriptSteps, AStepHoldsTheNextItemsToTheEndOfTheNextStep) {
  // Lesson I's pendulum: snapshots one {step} apart are one clock step
  // apart, and nothing else reaches the program (it goes on swinging).
  DriverOptions o;
  o.headless = true;
  o.keys =
      "{wait 31}I{Enter} {Enter}{wait 3}{text /dev/null}{step}{text /dev/null}{step}{step}{text "
      "/dev/null}";
  o.after_s = 0;
  const RunResult r = RunHeadless(o);
  ASSERT_EQ(r.snapshots.size(), 3u);
  EXPECT_EQ(r.snapshots[1].ticks - r.snapshots[0].ticks, 1u);
  EXPECT_EQ(r.snapshots[2].ticks - r.snapshots[1].ticks, 2u);
  EXPECT_EQ(r.snapshots[2].text, r.text);
  EXPECT_NE(r.text[9].find("按任意键退出"), std::string::npos);
  // The pendulum moves a picture every two steps or so.
  EXPECT_FALSE(r.snapshots[0].plane == r.snapshots[2].plane);
}

}  // namespace
}  // namespace qm
