// The browser's key names (KeyboardEvent.key) through the host's key table:
// each key must give the same key strings as the window gives for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys.h"
#include "platform/web/web_keys.h"

namespace qm::web {
namespace {

// Makes key strings readable in failure messages, since many hold NUL or control characters. Two
// characters led by NUL are an extended key, shown by the second one's number: "\0K" gives [scan
// 75]. Other keys are shown character by character, so "a" gives [code 97].
std::string Show(const std::vector<std::string>& keys) {
  if (keys.empty()) return "(none)";
  std::string out;
  for (const std::string& k : keys) {
    if (k.size() == 2 && k[0] == '\0') {
      out += "[scan " + std::to_string(static_cast<unsigned char>(k[1])) + "]";
    } else {
      // Without the cast to unsigned char, bytes above 127 could print as negative numbers where
      // char is signed.
      for (const char c : k) out += "[code " + std::to_string(static_cast<unsigned char>(c)) + "]";
    }
  }
  return out;
}

// Covers keys meant for the program: each must give its key string, or nothing, and must not be
// taken for a control as well.
TEST(WebKeys, BrowserKeyNamesGiveTheWindowsKeyStrings) {
  struct Case {
    const char* name;
    int mods;
    std::vector<std::string> want;
  };
  const std::string enter(kEnterKey), esc(kEscKey), bksp(kBackspaceKey), tab(kTabKey);
  // Function keys are numbered in a row from F1 within each modifier's group, so F3 is always the
  // group's first code plus 2. For printable keys the browser's name already includes the effect
  // of Shift, as in "A" or "%". Ctrl with a letter gives its place in the alphabet in either case:
  // c is 3 and Z is 26, or 0x1a. Names such as "Dead" must not be typed out as text.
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
      {"c", kCtrl, {std::string(1, '\x03')}},
      {"Z", kCtrl | kShift, {std::string(1, '\x1a')}},
      // Keys that type nothing the program reads.
      {"Shift", kShift, {}},
      {"Control", kCtrl, {}},
      {"Dead", 0, {}},
      {"Unidentified", 0, {}},
      {"CapsLock", 0, {}},
      {"é", 0, {}},
      {"1", kCtrl, {}},
  };
  for (const Case& c : cases) {
    // The last argument tells whether the press is a repeat from a held key; false is the first
    // press.
    const KeyPress press = TranslateBrowserKey(c.name, c.mods, false);
    EXPECT_EQ(Show(press.keys), Show(c.want)) << c.name << " with modifiers " << c.mods;
    EXPECT_FALSE(press.control) << c.name;
  }
}

// For keys the program reads, a repeat gives the same string as the first press, so holding an
// arrow goes on moving.
TEST(WebKeys, HeldKeysRepeatForTheProgram) {
  EXPECT_EQ(Show(TranslateBrowserKey("ArrowDown", 0, true).keys), Show({ExtendedKey(scan::kDown)}));
  EXPECT_EQ(Show(TranslateBrowserKey("5", 0, true).keys), Show({"5"}));
}

TEST(WebKeys, TheWindowsControlKeysAreControlsAndNoKeys) {
  using host::Control;
  struct Case {
    const char* name;
    int mods;
    Control want;
  };
  // The modifier is part of the choice: F11 is full screen alone, slower with Ctrl and the palette
  // with Shift, and Enter is a control only with Alt. The letters listed here come before the
  // general Ctrl rule, so Ctrl+P freezes and does not also send character 16.
  const Case cases[] = {
      {"Pause", 0, Control::Freeze},
      {"F12", 0, Control::Screenshot},
      {"F12", kShift, Control::Record},
      {"F11", kCtrl, Control::Slower},
      {"F12", kCtrl, Control::Faster},
      {"F11", kShift, Control::Palette},
      {"ScrollLock", 0, Control::Mute},
      {"F11", 0, Control::FullScreen},
      {"Enter", kAlt, Control::FullScreen},
      // The same on any keyboard, with Ctrl and a letter, either case.
      {"p", kCtrl, Control::Freeze},
      {"d", kCtrl, Control::Slower},
      {"u", kCtrl, Control::Faster},
      {"g", kCtrl, Control::Screenshot},
      {"R", kCtrl | kShift, Control::Record},
      {"b", kCtrl, Control::Palette},
      {"a", kCtrl, Control::Mute},
      {"f", kCtrl, Control::FullScreen},
      {"l", kCtrl, Control::CopyLink},
      {"k", kCtrl, Control::SaveSession},
  };
  for (const Case& c : cases) {
    const KeyPress press = TranslateBrowserKey(c.name, c.mods, false);
    EXPECT_EQ(press.control, c.want) << c.name << " with modifiers " << c.mods;
    // A control must leave the key list empty, or the program would receive the same press as
    // input.
    EXPECT_EQ(Show(press.keys), Show({})) << c.name;
    // Holding a control key acts once.
    EXPECT_FALSE(TranslateBrowserKey(c.name, c.mods, true).control) << c.name;
  }
  // The step acts at each repeat of a held key.
  EXPECT_EQ(TranslateBrowserKey("o", kCtrl, false).control, Control::Step);
  // Ctrl+O is kept out of the table because the loop above requires a repeat to give no control.
  EXPECT_EQ(TranslateBrowserKey("o", kCtrl, true).control, Control::Step);
}

}  // namespace
}  // namespace qm::web
