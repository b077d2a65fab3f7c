// The browser's key names (KeyboardEvent.key) through the host's key table:
// each key must give the same key strings as the window gives for it.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/web/web_keys.h"

namespace qm::web {
namespace {

std::string Show(const std::deque<std::string>& keys) {
  if (keys.empty()) return "(none)";
  std::string out;
  for (const std::string& k : keys) {
    if (k.size() == 2 && k[0] == '\0') {
      out += "[scan " + std::to_string(static_cast<unsigned char>(k[1])) + "]";
    } else {
      for (const char c : k) out += "[code " + std::to_string(static_cast<unsigned char>(c)) + "]";
    }
  }
  return out;
}

TEST(WebKeys, BrowserKeyNamesGiveTheWindowsKeyStrings) {
  struct Case {
    const char* name;
    int mods;
    std::vector<std::string> want;
  };
  const std::string enter(kEnterKey), esc(kEscKey), bksp(kBackspaceKey), tab(kTabKey);
  const Case cases[] = {
      {"Enter", 0, {enter}},
      {"Escape", 0, {esc}},
      {"Backspace", 0, {bksp}},
      {"Tab", 0, {tab}},
      {"Tab", kShift, {ExtendedKey(scan::kShiftTab)}},
      {"ArrowUp", 0, {ExtendedKey(scan::kUp)}},
      {"ArrowDown", 0, {ExtendedKey(scan::kDown)}},
      {"ArrowLeft", 0, {ExtendedKey(scan::kLeft)}},
      {"ArrowRight", 0, {ExtendedKey(scan::kRight)}},
      {"ArrowLeft", kCtrl, {ExtendedKey(scan::kCtrlLeft)}},
      {"ArrowRight", kCtrl, {ExtendedKey(scan::kCtrlRight)}},
      {"Home", 0, {ExtendedKey(scan::kHome)}},
      {"End", 0, {ExtendedKey(scan::kEnd)}},
      {"End", kCtrl, {ExtendedKey(scan::kCtrlEnd)}},
      {"PageUp", 0, {ExtendedKey(scan::kPageUp)}},
      {"PageDown", 0, {ExtendedKey(scan::kPageDown)}},
      {"Insert", 0, {ExtendedKey(scan::kInsert)}},
      {"Delete", 0, {ExtendedKey(scan::kDelete)}},
      {"F1", 0, {ExtendedKey(scan::kF1)}},
      {"F10", 0, {ExtendedKey(scan::kF1 + 9)}},
      {"F3", kShift, {ExtendedKey(scan::kShiftF1 + 2)}},
      {"F3", kCtrl, {ExtendedKey(scan::kCtrlF1 + 2)}},
      {"F3", kAlt, {ExtendedKey(scan::kAltF1 + 2)}},
      {"a", 0, {"a"}},
      {"A", kShift, {"A"}},
      {"7", 0, {"7"}},
      {".", 0, {"."}},
      {"-", 0, {"-"}},
      {" ", 0, {" "}},
      {"%", kShift, {"%"}},
      {"a", kCtrl, {std::string(1, '\x01')}},
      {"Z", kCtrl | kShift, {std::string(1, '\x1a')}},
      // Keys that type nothing the program reads.
      {"F11", 0, {}},
      {"Shift", kShift, {}},
      {"Control", kCtrl, {}},
      {"Dead", 0, {}},
      {"Unidentified", 0, {}},
      {"CapsLock", 0, {}},
      {"é", 0, {}},
      {"1", kCtrl, {}},
  };
  for (const Case& c : cases) {
    std::deque<std::string> keys;
    const int n = AppendKeys(c.name, c.mods, false, keys);
    const std::deque<std::string> want(c.want.begin(), c.want.end());
    EXPECT_EQ(Show(keys), Show(want)) << c.name << " with modifiers " << c.mods;
    EXPECT_EQ(n, static_cast<int>(want.size())) << c.name;
  }
}

TEST(WebKeys, AHeldKeyRepeatsAndKeepsTheBuffersOrder) {
  std::deque<std::string> keys{"x"};
  EXPECT_EQ(AppendKeys("ArrowDown", 0, true, keys), 1);
  EXPECT_EQ(AppendKeys("5", 0, true, keys), 1);
  EXPECT_EQ(Show(keys), Show({"x", ExtendedKey(scan::kDown), "5"}));
}

}  // namespace
}  // namespace qm::web
