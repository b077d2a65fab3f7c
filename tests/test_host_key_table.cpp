// The keyboard translation every backend shares: neutral key events in, the
// program's key strings out.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/host/key_table.h"
#include "platform/keys.h"

namespace qm::host {
namespace {

// Key strings shown readably in failure messages.
std::string Show(const std::string& key) {
  // An empty string is a real expected result in these tables, meaning the event gives the program
  // no key, so it gets a visible word instead of a blank in the failure message.
  if (key.empty()) return "(none)";
  // Extended keys are two bytes, a zero and then a scan code, so bytes 0 and 59 show as "scan 59".
  // The size is tested first, which keeps both index reads in range.
  if (key.size() == 2 && key[0] == '\0') {
    return "scan " + std::to_string(static_cast<unsigned char>(key[1]));
  }
  std::string out;
  // Plain char may be signed, so each byte goes through unsigned char before it is widened: byte
  // 0xC3 prints as 195, not -61.
  for (const char c : key) out += "code " + std::to_string(static_cast<unsigned char>(c));
  return out;
}

// The rows for Num Lock off pass this value too, so they rely on a default KeyMods having num_lock
// false.
constexpr KeyMods kNone{};
constexpr KeyMods kShift{.shift = true};
constexpr KeyMods kCtrl{.ctrl = true};
constexpr KeyMods kAlt{.alt = true};
constexpr KeyMods kNumLock{.num_lock = true};
// Both flags at once is how AltGr is expressed here, and the tests expect it to type text rather
// than act as a Ctrl chord. Designated initializers must follow the order of the fields in
// KeyMods, so shift comes before ctrl and ctrl before alt.
constexpr KeyMods kCtrlAlt{.ctrl = true, .alt = true};

// Covers first presses that reach the program as keys, along with presses that give nothing
// because their character comes separately as text through AppendTextKeys.
TEST(HostKeyTable, KeyPressesGiveTheirKeyStrings) {
  struct Case {
    const char* what;
    KeyName name;
    // Only read as a letter together with KeyName::Letter; the rows for other keys pass 0.
    char letter;
    KeyMods mods;
    std::string want;
  };
  const std::string enter(kEnterKey), esc(kEscKey), bksp(kBackspaceKey), tab(kTabKey);
  // The F key rows sample runs of consecutive codes: plain F1 to F10 are 59 to 68, Shift starts at
  // 84, and Ctrl+F5 at 98 puts Ctrl+F1 at 94. Alt+F10 at 113 puts Alt+F1 at 104, so Ctrl+Alt+F2
  // must give 105, where Ctrl alone would give 95. A Ctrl letter gives its place in the alphabet:
  // c is 3, h is 8, z is 26.
  const Case cases[] = {
      {"Enter", KeyName::Enter, 0, kNone, enter},
      {"keypad Enter", KeyName::KeypadEnter, 0, kNone, enter},
      {"Esc", KeyName::Escape, 0, kNone, esc},
      {"Backspace", KeyName::Backspace, 0, kNone, bksp},
      {"Tab", KeyName::Tab, 0, kNone, tab},
      {"Shift+Tab", KeyName::Tab, 0, kShift, ExtendedKey(scan::kShiftTab)},
      {"Up", KeyName::Up, 0, kNone, ExtendedKey(scan::kUp)},
      {"Ctrl+Up has no code of its own", KeyName::Up, 0, kCtrl, ExtendedKey(scan::kUp)},
      {"Down", KeyName::Down, 0, kNone, ExtendedKey(scan::kDown)},
      {"Left", KeyName::Left, 0, kNone, ExtendedKey(scan::kLeft)},
      {"Ctrl+Left", KeyName::Left, 0, kCtrl, ExtendedKey(scan::kCtrlLeft)},
      {"Right", KeyName::Right, 0, kNone, ExtendedKey(scan::kRight)},
      {"Ctrl+Right", KeyName::Right, 0, kCtrl, ExtendedKey(scan::kCtrlRight)},
      {"Home", KeyName::Home, 0, kNone, ExtendedKey(scan::kHome)},
      {"Ctrl+Home", KeyName::Home, 0, kCtrl, ExtendedKey(scan::kCtrlHome)},
      {"End", KeyName::End, 0, kNone, ExtendedKey(scan::kEnd)},
      {"Ctrl+End", KeyName::End, 0, kCtrl, ExtendedKey(scan::kCtrlEnd)},
      {"Page Up", KeyName::PageUp, 0, kNone, ExtendedKey(scan::kPageUp)},
      {"Ctrl+Page Up", KeyName::PageUp, 0, kCtrl, ExtendedKey(scan::kCtrlPageUp)},
      {"Page Down", KeyName::PageDown, 0, kNone, ExtendedKey(scan::kPageDown)},
      {"Ctrl+Page Down", KeyName::PageDown, 0, kCtrl, ExtendedKey(scan::kCtrlPageDown)},
      {"Insert", KeyName::Insert, 0, kNone, ExtendedKey(scan::kInsert)},
      {"Delete", KeyName::Delete, 0, kNone, ExtendedKey(scan::kDelete)},
      {"F1", KeyName::F1, 0, kNone, ExtendedKey(59)},
      {"F10", KeyName::F10, 0, kNone, ExtendedKey(68)},
      {"Shift+F1", KeyName::F1, 0, kShift, ExtendedKey(84)},
      {"Ctrl+F5", KeyName::F5, 0, kCtrl, ExtendedKey(98)},
      {"Alt+F10", KeyName::F10, 0, kAlt, ExtendedKey(113)},
      {"Alt wins over Ctrl on F keys", KeyName::F2, 0, kCtrlAlt, ExtendedKey(105)},
      {"Ctrl+C", KeyName::Letter, 'c', kCtrl, std::string(1, '\x03')},
      {"Ctrl+Z", KeyName::Letter, 'z', kCtrl, std::string(1, '\x1a')},
      {"Ctrl+H is Backspace's code", KeyName::Letter, 'h', kCtrl, std::string(1, '\x08')},
      {"Ctrl+Z", KeyName::Letter, 'z', kCtrl, std::string(1, '\x1a')},
      {"a plain letter types text instead", KeyName::Letter, 'a', kNone, ""},
      {"Ctrl+Alt+letter is text (AltGr)", KeyName::Letter, 'q', kCtrlAlt, ""},
      {"a key of no meaning", KeyName::Other, 0, kCtrl, ""},
      // The keypad: editing keys while Num Lock is off, text while it is on.
      {"keypad 4, Num Lock off", KeyName::Keypad4, 0, kNone, ExtendedKey(scan::kLeft)},
      {"Ctrl+keypad 4, Num Lock off", KeyName::Keypad4, 0, kCtrl, ExtendedKey(scan::kCtrlLeft)},
      {"keypad 6, Num Lock off", KeyName::Keypad6, 0, kNone, ExtendedKey(scan::kRight)},
      {"keypad 8, Num Lock off", KeyName::Keypad8, 0, kNone, ExtendedKey(scan::kUp)},
      {"keypad 2, Num Lock off", KeyName::Keypad2, 0, kNone, ExtendedKey(scan::kDown)},
      {"keypad 7, Num Lock off", KeyName::Keypad7, 0, kNone, ExtendedKey(scan::kHome)},
      {"keypad 1, Num Lock off", KeyName::Keypad1, 0, kNone, ExtendedKey(scan::kEnd)},
      {"keypad 9, Num Lock off", KeyName::Keypad9, 0, kNone, ExtendedKey(scan::kPageUp)},
      {"keypad 3, Num Lock off", KeyName::Keypad3, 0, kNone, ExtendedKey(scan::kPageDown)},
      {"keypad 0, Num Lock off", KeyName::Keypad0, 0, kNone, ExtendedKey(scan::kInsert)},
      {"keypad point, Num Lock off", KeyName::KeypadPeriod, 0, kNone, ExtendedKey(scan::kDelete)},
      {"keypad 5 is no editing key", KeyName::Keypad5, 0, kNone, ""},
      {"keypad 4, Num Lock on", KeyName::Keypad4, 0, kNumLock, ""},
      {"keypad point, Num Lock on", KeyName::KeypadPeriod, 0, kNumLock, ""},
  };
  for (const Case& c : cases) {
    const KeyAction got = TranslateKeyDown({c.name, c.letter, c.mods, false});
    EXPECT_EQ(Show(got.key), Show(c.want)) << c.what;
    // A key string and a window control exclude each other, so no row here may set a control,
    // including those whose key is empty.
    EXPECT_FALSE(got.control.has_value()) << c.what;
  }
}

// A held window key must do nothing at all on its repeats. Otherwise holding F11 would flip the
// screen mode back and forth, and a held Alt+Enter could fall through to Enter's own key string.
TEST(HostKeyTable, WindowKeysActOnceAndTypeNothing) {
  struct Case {
    const char* what;
    KeyName name;
    KeyMods mods;
    bool repeat;
    // std::nullopt means the event must trigger no control, as in the rows with repeat set.
    std::optional<Control> control;
  };
  const Case cases[] = {
      {"F11", KeyName::F11, kNone, false, Control::FullScreen},
      {"Alt+Enter", KeyName::Enter, kAlt, false, Control::FullScreen},
      {"Alt+keypad Enter", KeyName::KeypadEnter, kAlt, false, Control::FullScreen},
      {"F11 held down", KeyName::F11, kNone, true, std::nullopt},
      {"Alt+Enter held down", KeyName::Enter, kAlt, true, std::nullopt},
      {"Pause", KeyName::Pause, kNone, false, Control::Freeze},
      {"Ctrl+Pause (Break)", KeyName::Pause, kCtrl, false, Control::Freeze},
      {"Pause held down", KeyName::Pause, kNone, true, std::nullopt},
      {"F12", KeyName::F12, kNone, false, Control::Screenshot},
      {"F12 held down", KeyName::F12, kNone, true, std::nullopt},
      {"Shift+F12", KeyName::F12, kShift, false, Control::Record},
      {"Ctrl+F12", KeyName::F12, kCtrl, false, Control::Faster},
      {"Ctrl+F11", KeyName::F11, kCtrl, false, Control::Slower},
      {"Shift+F11", KeyName::F11, kShift, false, Control::Palette},
      {"Scroll Lock", KeyName::ScrollLock, kNone, false, Control::Mute},
  };
  for (const Case& c : cases) {
    const KeyAction got = TranslateKeyDown({c.name, 0, c.mods, c.repeat});
    EXPECT_EQ(got.control, c.control) << c.what;
    // Checked for the held rows as well: suppressing the control must not let the key through to
    // the program.
    EXPECT_EQ(Show(got.key), Show("")) << c.what;
  }
}

// Ctrl+S saves the tables: the program never gets its code 19, held down it
// saves once, and AltGr+S (Ctrl+Alt) still types its text.
TEST(HostKeyTable, CtrlSSavesTheTables) {
  struct Case {
    const char* what;
    char letter;
    KeyMods mods;
    bool repeat;
    std::optional<Control> control;
    // Checked next to the control, because an empty control alone would not show whether code 19
    // leaked through on a repeat.
    std::string key;
  };
  const Case cases[] = {
      {"Ctrl+S", 's', kCtrl, false, Control::SaveData, ""},
      {"Ctrl+Shift+S", 's', {.shift = true, .ctrl = true}, false, Control::SaveData, ""},
      {"Ctrl+S held down", 's', kCtrl, true, std::nullopt, ""},
      {"AltGr+S", 's', kCtrlAlt, false, std::nullopt, ""},
      {"S alone is text", 's', kNone, false, std::nullopt, ""},
      {"Ctrl+C is still its code", 'c', kCtrl, false, std::nullopt, std::string(1, '\x03')},
  };
  for (const Case& c : cases) {
    const KeyAction got = TranslateKeyDown({KeyName::Letter, c.letter, c.mods, c.repeat});
    EXPECT_EQ(got.control, c.control) << c.what;
    EXPECT_EQ(Show(got.key), Show(c.key)) << c.what;
  }
}

TEST(HostKeyTable, EveryControlHasACtrlLetterChordToo) {
  // For keyboards without Pause, Scroll Lock or function keys (laptops,
  // Chromebooks): each chord gives its control and types nothing; with
  // Alt (AltGr) it is text again.
  const std::pair<char, Control> kChords[] = {
      {'f', Control::FullScreen}, {'p', Control::Freeze},      {'o', Control::Step},
      {'d', Control::Slower},     {'u', Control::Faster},      {'g', Control::Screenshot},
      {'r', Control::Record},     {'b', Control::Palette},     {'a', Control::Mute},
      {'l', Control::CopyLink},   {'k', Control::SaveSession},
  };
  // The letter s is not in this list because CtrlSSavesTheTables checks it with its repeat and
  // AltGr cases.
  for (const auto& [letter, control] : kChords) {
    const KeyAction got = TranslateKeyDown({KeyName::Letter, letter, kCtrl, false});
    EXPECT_EQ(got.control, control) << letter;
    EXPECT_EQ(Show(got.key), Show("")) << letter;
    EXPECT_EQ(TranslateKeyDown({KeyName::Letter, letter, kCtrlAlt, false}).control, std::nullopt)
        << letter;
    // Held, only the step repeats: one step after another.
    EXPECT_EQ(TranslateKeyDown({KeyName::Letter, letter, kCtrl, true}).control.has_value(),
              control == Control::Step)
        << letter;
  }
  // The letters that stay the program's: the editing codes and the
  // browser's own shortcuts among them.
  for (const char letter : {'h', 'i', 'm', 'n', 't', 'w', 'q', 'c', 'v', 'x', 'z'}) {
    EXPECT_EQ(ControlOfCtrlLetter(letter), std::nullopt) << letter;
  }
}

TEST(HostKeyTable, TextGivesOneKeyPerPrintableCharacter) {
  struct Case {
    const char* what;
    std::string text;
    KeyMods mods;
    std::vector<std::string> want;
  };
  // Printable means 32 (space) to 126 (tilde), so 127 and 27 give nothing. The two UTF-8 bytes C3
  // A9 are both dropped, yet the x after them still counts. Text under Ctrl alone is ignored since
  // TranslateKeyDown has already dealt with that press; a second key would otherwise follow.
  const Case cases[] = {
      {"letters and digits", "a1", kNone, {"a", "1"}},
      {"the printable ends", " ~", kShift, {" ", "~"}},
      {"a character beyond ASCII is no key", "\xC3\xA9x", kNone, {"x"}},
      {"control characters are no keys", "\x7F\x1b", kNone, {}},
      {"Ctrl held: the control letter came as its code", "a", kCtrl, {}},
      {"Ctrl+Alt (AltGr) text counts", "@", kCtrlAlt, {"@"}},
  };
  for (const Case& c : cases) {
    // The queue starts with a waiting key to prove that new keys go behind it and that nothing
    // already queued is lost.
    std::deque<std::string> keys = {"earlier"};
    const int n = AppendTextKeys(c.text, c.mods, keys);
    std::vector<std::string> want = {"earlier"};
    want.insert(want.end(), c.want.begin(), c.want.end());
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.end()), want) << c.what;
    // The result counts only the keys added, not the queue's length: "a1" returns 2 although the
    // queue then holds 3.
    EXPECT_EQ(n, static_cast<int>(c.want.size())) << c.what;
  }
}

}  // namespace
}  // namespace qm::host
