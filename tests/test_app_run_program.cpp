// The one run path: a fatal Console error goes to standard error as its
// message, then "in" and the procedure that was running, ends the program
// with status 3 and becomes its last screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/run_program.h"
#include "console/console.h"
#include "platform/headless/headless_platform.h"

namespace qm {
namespace {

// The headless backend, but the first poll inside a lesson fails as the
// Console fails on a call outside its limits.
class FailingInLesson : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  void SetScene(std::string_view mark) override {
    HeadlessPlatform::SetScene(mark);
    scene = std::string(mark);
  }
  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    if (!failed && scene.starts_with("Lesson")) {
      failed = true;
      throw ConsoleError("Overflow");
    }
    HeadlessPlatform::Poll(idle, reading, keys);
  }
  std::string scene;
  bool failed = false;
};

TEST(RunProgram, FatalErrorGoesToStandardErrorWithItsMark) {
  // Past the title into lesson A from the menu; a key for the fault's screen.
  FailingInLesson platform(ParseKeyScript("{wait 31}A{Enter}{wait 2}y"), 0, 60);
  Console con(platform);
  testing::internal::CaptureStderr();
  const ProgramEnd end = RunProgram(con);
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_TRUE(platform.failed) << "the lesson was not reached";
  EXPECT_EQ(end.exit_code, 3);
  EXPECT_EQ(end.fatal_message, "Overflow");
  EXPECT_EQ(err, "Overflow\nin " + platform.scene + "\n");
  EXPECT_TRUE(platform.scene.starts_with("Lesson")) << platform.scene;
  const auto lines = con.TextLines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "in " + platform.scene), lines.end());
}

}  // namespace
}  // namespace qm
