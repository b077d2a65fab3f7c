// Number entry: editing keys, conversion and the rejections' screen layout.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace qm {
namespace {

struct Entry {
  float value;
  std::vector<std::string> lines;
  int row, col, bells;
};

// Types `keys` at an InputNumber whose "? " starts at row 3, column 5.
Entry Enter(const std::string& keys) {
  HeadlessPlatform platform(ParseKeyScript(keys), 0, 30);
  Console con(platform);
  con.SetMode(2);
  con.SetTextWindow(1, 10);
  con.Locate(3, 5);
  const float v = con.InputNumber();
  return {v, con.TextLines(), con.CursorRow(), con.CursorColumn(), platform.bells()};
}

TEST(NumberEntry, EditingKeys) {
  struct Case {
    const char* keys;
    float value;
    const char* echo;  // row 3 as left on the screen
  };
  const Case cases[] = {
      {"{Enter}", 0, "    ?"},
      {"12.5{Enter}", 12.5f, "    ? 12.5"},
      {" -3 {Enter}", -3, "    ?  -3"},
      {"1e2{Enter}", 100, "    ? 1e2"},
      {"12{Left}{Left}9{Enter}", 92, "    ? 92"},       // overwrite at the start
      {"12{Left}{Ins}9{Enter}", 192, "    ? 192"},      // insert
      {"12{Left}{Ins}{Left}9{Enter}", 92, "    ? 92"},  // a move ends insert
      {"123{Home}{Del}{Enter}", 23, "    ? 23"},
      {"123{Bksp}{Enter}", 12, "    ? 12"},
      {"12{Esc}7{Enter}", 7, "    ? 7"},
      {"1 23{CtrlLeft}{CtrlEnd}{Enter}", 1, "    ? 1"},
      {"4 5{Home}{CtrlRight}{Del}{Enter}", 4, "    ? 4"},
      {"{Tab}5{Enter}", 5, "    ?         5"},
      {"5{Home}{End}0{Enter}", 50, "    ? 50"},
      {"7{Right}{Enter}", 7, "    ? 7"},
  };
  for (const Case& c : cases) {
    const Entry e = Enter(c.keys);
    EXPECT_EQ(e.value, c.value) << c.keys;
    EXPECT_EQ(e.lines[2], c.echo) << c.keys;
    EXPECT_EQ(e.row, 4) << c.keys;
    EXPECT_EQ(e.col, 1) << c.keys;
    EXPECT_EQ(e.bells, 0) << c.keys;
  }
}

TEST(NumberEntry, OtherControlKeysOnlyBeep) {
  const Entry e = Enter("1{Up}{Down}{F1}2{Enter}");
  EXPECT_EQ(e.value, 12);
  EXPECT_EQ(e.bells, 3);
}

// 255 characters at most, typed, inserted, tabbed or stepped over with
// Right; each key refused beeps. "? " starts at column 5 of row 3: 74
// characters there, 80 on rows 4 and 5, and the last 21 on row 6.
TEST(NumberEntry, EntryStopsAt255Characters) {
  const std::string zeros74(74, '0'), zeros21(21, '0');
  struct Case {
    std::string keys;
    int bells;
    std::string row3, row6;
  };
  const Case cases[] = {
      {std::string(260, '0'), 5, "    ? " + zeros74, zeros21},
      {std::string(255, '0') + "{Home}{Ins}111", 3, "    ? " + zeros74, zeros21},
      {std::string(254, '0') + "{Home}{Ins}..", 1, "    ? ." + zeros74.substr(1), zeros21},
      {std::string(255, '0') + "{End}{Right}{Tab}", 2, "    ? " + zeros74, zeros21},
  };
  for (const Case& c : cases) {
    const Entry e = Enter(c.keys + "{Enter}");
    EXPECT_EQ(e.value, 0) << c.keys;
    EXPECT_EQ(e.bells, c.bells) << c.keys;
    EXPECT_EQ(e.lines[2], c.row3) << c.keys;
    EXPECT_EQ(e.lines[5], c.row6) << c.keys;
    EXPECT_EQ(e.row, 7) << c.keys;
  }
}

TEST(NumberEntry, PromptThatFillsTheRowBreaksTheLineOnce) {
  // "? " in the last two columns leaves the cursor pending: the entry's
  // first character, or Enter, moves to the next row once, never twice.
  struct Case {
    int row;
    const char* keys;
    int end_row;
    int prompt_row;  // where "?" is left
    int entry_row;   // where the echo is left (0: nothing typed)
  };
  // On the window's bottom row Enter alone scrolls once, not twice.
  const Case cases[] = {
      {3, "{Enter}", 4, 3, 0},   {3, "{Left}{Home}{Enter}", 4, 3, 0}, {3, "5{Enter}", 5, 3, 4},
      {10, "{Enter}", 10, 9, 0}, {10, "5{Enter}", 10, 8, 9},
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform(ParseKeyScript(c.keys), 0, 30);
    Console con(platform);
    con.SetMode(2);
    con.SetTextWindow(1, 10);
    con.Locate(6, 1);
    con.PrintText("mark");
    con.Locate(c.row, 79);
    EXPECT_EQ(con.InputNumber(), c.entry_row ? 5 : 0) << c.row << c.keys;
    EXPECT_EQ(con.CursorRow(), c.end_row) << c.row << c.keys;
    EXPECT_EQ(con.CursorColumn(), 1) << c.row << c.keys;
    const auto lines = con.TextLines();
    EXPECT_EQ(lines[c.prompt_row - 1], std::string(78, ' ') + "?") << c.row << c.keys;
    if (c.entry_row) {
      EXPECT_EQ(lines[c.entry_row - 1], "5") << c.row << c.keys;
    }
    const int scrolls = c.row == 10 ? 10 - c.prompt_row : 0;
    EXPECT_EQ(lines[5 - scrolls], "mark") << c.row << c.keys;
  }
}

TEST(NumberEntry, NotANumberIsAskedAgainBelow) {
  const Entry e = Enter("abc{Enter}5{Enter}");
  EXPECT_EQ(e.value, 5);
  EXPECT_EQ(e.lines[2], "    ? abc");
  EXPECT_EQ(e.lines[3], "");
  EXPECT_EQ(e.lines[4], "Redo from start");
  EXPECT_EQ(e.lines[5], "? 5");
  EXPECT_EQ(e.row, 7);
  const Entry comma = Enter("1,2{Enter}3{Enter}");
  EXPECT_EQ(comma.value, 3);
  EXPECT_EQ(comma.lines[4], "Redo from start");
}

TEST(NumberEntry, OverflowIsSaidBeforeRedo) {
  const Entry e = Enter("1e39{Enter}{Enter}");
  EXPECT_EQ(e.value, 0);
  EXPECT_EQ(e.lines[4], "Overflow");
  EXPECT_EQ(e.lines[5], "Redo from start");
  EXPECT_EQ(e.lines[6], "?");
}

TEST(NumberEntry, RejectionsOnTheBottomRowScrollTheWindow) {
  HeadlessPlatform platform(ParseKeyScript("x{Enter}8{Enter}"), 0, 30);
  Console con(platform);
  con.SetMode(2);
  con.SetTextWindow(1, 10);
  con.Locate(10, 1);
  EXPECT_EQ(con.InputNumber(), 8);
  const auto lines = con.TextLines();
  EXPECT_EQ(lines[5], "? x");
  EXPECT_EQ(lines[6], "");
  EXPECT_EQ(lines[7], "Redo from start");
  EXPECT_EQ(lines[8], "? 8");
  EXPECT_EQ(lines[9], "");
  EXPECT_EQ(lines[10], "");  // the bottom band row is never written
}

}  // namespace
}  // namespace qm
