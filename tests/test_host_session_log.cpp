// A session saved as a key script plays again exactly: every key read at
// the same clock step, so the same screens and words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/host/session_log.h"
#include "shell/main_program.h"

namespace qm {
namespace {

// The headless backend with a session log beside it, as the window keeps one.
class LoggedRun : public Platform {
 public:
  LoggedRun(const std::string& keys, std::uint32_t clock_ms, double after_s)
      : inner_(ParseKeyScript(keys), clock_ms, after_s),
        clock_ms_(clock_ms),
        log_(static_cast<std::int64_t>(clock_ms) * 1000) {}
  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    log_.BeforePoll(keys.size());
    const std::size_t before = keys.size();
    inner_.Poll(idle, reading, keys);
    for (std::size_t i = before; i < keys.size(); ++i) log_.Delivered(keys[i]);
    log_.AfterPoll((static_cast<std::int64_t>(clock_ms_) + inner_.elapsed_ms()) * 1000,
                   reading == Reading::Keys && keys.empty());
  }
  std::uint32_t ClockTicks() override { return inner_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override { inner_.ShowPlane(plane, mode); }
  void QueueTones(std::span<const Tone> tones) override { inner_.QueueTones(tones); }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override { inner_.Bell(); }
  const host::SessionLog& log() const { return log_; }
  std::int64_t elapsed_ms() const { return inner_.elapsed_ms(); }

 private:
  HeadlessPlatform inner_;
  std::uint32_t clock_ms_;
  host::SessionLog log_;
};

struct Outcome {
  std::vector<std::string> text;
  Plane plane{};
  std::string script;  // the session saved as the run ended
};

Outcome RunLogged(const std::string& keys, double after_s) {
  const KeyScript script = ParseKeyScript(keys);
  const std::uint32_t clock_ms = script.StartClockMs().value_or(36000000);
  LoggedRun run(keys, clock_ms, after_s);
  Console con(run);
  try {
    MainProgram(con);
  } catch (const StopRequested&) {
  }
  const std::int64_t end_tod_us = (static_cast<std::int64_t>(clock_ms) + run.elapsed_ms()) * 1000;
  return {con.TextLines(), con.Raster(), run.log().Script(end_tod_us)};
}

struct SessionCase {
  const char* what;
  const char* keys;  // typed from the start, with the clock it starts at
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.what; }

// Keys typed fast and ahead of the program, a refused entry, a clock that
// starts inside a step and one that passes midnight.
const SessionCase kSessions[] = {
    {"pendulum", "{clock 10:00:00}{wait 2}xI{Enter} {Enter}{wait 4}x{wait 0.5}"},
    {"typed ahead",
     "{clock 10:00:00.037}{wait 1}x{wait 0.02}E{Enter}{Enter}6{wait 0.01}5{Enter}50{Enter}{wait "
     "3}"},
    {"refused entry",
     "{clock 12:34:56.123}x{wait 2}D{Enter} 99{Enter}{wait 1}3{Enter}0{Enter}{wait 5}"},
    {"midnight", "{clock 23:59:57.500}{wait 1.3}xV{Enter} {wait 3}"},
    // A key at once after the prompt's look for a held key's repeat.
    {"at once after a look", "{clock 09:00:00}x{wait 2}I{Enter} {wait 0t+}{Enter}{wait 2}x"},
};

class SavedSession : public ::testing::TestWithParam<SessionCase> {};

TEST_P(SavedSession, PlaysBackToTheSameScreen) {
  const Outcome live = RunLogged(GetParam().keys, 0.7);
  ASSERT_NE(live.script.find("x"), std::string::npos) << live.script;
  // Played from the saved script with --after 0, the run stops at the end
  // of the step the live run ended in, with the same screen and words; and
  // the replay, saved again, is the same session.
  std::string error;
  const auto options =
      ParseCommandLine({"--headless", "--keys", live.script, "--after", "0"}, error);
  ASSERT_TRUE(options) << error;
  const RunResult r = RunHeadless(*options);
  EXPECT_EQ(r.text, live.text);
  EXPECT_TRUE(r.plane == live.plane);
  // (It ends a step later, at the first moment of the step after.)
  const Outcome again = RunLogged(live.script, 0);
  EXPECT_EQ(again.text, live.text);
  auto keys_of = [](const std::string& script) { return script.substr(0, script.rfind("{wait")); };
  EXPECT_EQ(keys_of(again.script), keys_of(live.script));
}

INSTANTIATE_TEST_SUITE_P(Sessions, SavedSession, ::testing::ValuesIn(kSessions),
                         [](const auto& info) {
                           std::string n = info.param.what;
                           for (char& ch : n) ch = ch == ' ' ? '_' : ch;
                           return n;
                         });

TEST(SessionLog, WritesTheStartAndEachKeyAtItsStep) {
  host::SessionLog log(10LL * 3600 * 1000000 + 30000);  // 10:00:00.030
  const std::int64_t start = host::StepCountAt(10LL * 3600 * 1000000 + 30000);
  log.BeforePoll(0);
  log.Delivered("a");
  log.Delivered("{");
  log.AfterPoll(10LL * 3600 * 1000000 + 30000);
  log.BeforePoll(2);  // nothing read yet
  log.AfterPoll(10LL * 3600 * 1000000 + 30000 + 1000000);
  log.BeforePoll(1);  // "a" read after the poll a second on
  log.AfterPoll(10LL * 3600 * 1000000 + 30000 + 1100000);
  log.BeforePoll(0);
  EXPECT_EQ(log.KeysRead(), 2u);
  const std::int64_t a_step = host::StepCountAt(10LL * 3600 * 1000000 + 30000 + 1000000);
  const std::int64_t b_step = host::StepCountAt(10LL * 3600 * 1000000 + 30000 + 1100000);
  // 10:00:00.030 falls in the step that began at 09:59:59.981 (a step is
  // 65536/1193180 s); the replay starts at that step's first millisecond.
  EXPECT_EQ(log.Script(), "{clock 09:59:59.981}\n{wait " + std::to_string(a_step - start) +
                              "t}a{wait " + std::to_string(b_step - a_step) + "t}{{\n");
}

}  // namespace
}  // namespace qm
