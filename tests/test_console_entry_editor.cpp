// The editing keys of a number entry, on the text alone: where each key
// leaves the text, the cursor and insert mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/entry_editor.h"
#include "platform/keys.h"

namespace qm {
namespace {

// Each key is a whole string because Apply takes one key per call as a string. Cursor and editing
// keys are built from scan codes by ExtendedKey, while Tab, Backspace and Esc come straight from
// their own constants.
const std::string kL = ExtendedKey(scan::kLeft), kR = ExtendedKey(scan::kRight),
                  kHome = ExtendedKey(scan::kHome), kEnd = ExtendedKey(scan::kEnd),
                  kIns = ExtendedKey(scan::kInsert), kDel = ExtendedKey(scan::kDelete),
                  kWordL = ExtendedKey(scan::kCtrlLeft), kWordR = ExtendedKey(scan::kCtrlRight),
                  kCtrlEnd = ExtendedKey(scan::kCtrlEnd), kTab(kTabKey), kBksp(kBackspaceKey),
                  kEsc(kEscKey);

// Every row starts from a fresh editor, so the listed keys alone decide the result. A row checks
// the text, the cursor and insert mode together, because a key can leave the text right and still
// disturb one of the others.
TEST(EntryEditor, EachKeyMovesAndEditsAsItShould) {
  struct Case {
    const char* what;
    std::vector<std::string> keys;
    std::string text;
    // Counted from 0, so after plain typing it equals the text's length: "1", "2" leaves it at 2.
    std::size_t cursor;
    bool inserting;
  };
  // Tab after "123" adds 5 blanks to reach 8, while at 8 it goes on to 16. In "ab -c" Ctrl+Right
  // goes from 0 to 4, passing the blank and the "-".
  const Case cases[] = {
      {"typing appends", {"1", "2"}, "12", 2, false},
      {"Left then typing overwrites", {"1", "2", kL, "9"}, "19", 2, false},
      {"Left stops at the start", {"1", kL, kL}, "1", 0, false},
      {"Right steps over a character", {"1", "2", kHome, kR}, "12", 1, false},
      {"Right at the end types a blank", {"1", kR}, "1 ", 2, false},
      {"Ins then typing inserts", {"1", "2", kL, kIns, "9"}, "192", 2, true},
      {"a second Ins overwrites again", {"1", "2", kL, kIns, kIns, "9"}, "19", 2, false},
      {"Left ends insert", {"1", kIns, kL}, "1", 0, false},
      {"Del keeps insert", {"1", "2", kHome, kIns, kDel}, "2", 0, true},
      {"Backspace keeps insert", {"1", "2", kIns, kBksp}, "1", 1, true},
      {"Backspace at the start does nothing", {"1", kHome, kBksp}, "1", 0, false},
      {"Del at the end does nothing", {"1", kDel}, "1", 1, false},
      {"Esc empties and ends insert", {"1", kIns, kEsc}, "", 0, false},
      {"Ctrl+Left from inside a word: its start", {"a", "b", "c", kL, kWordL}, "abc", 0, false},
      {"Ctrl+Left over blanks to the word before",
       {"a", "b", " ", " ", "c", kL, kWordL, kWordL},
       "ab  c",
       0,
       false},
      {"Ctrl+Left: punctuation is no word", {"1", ".", "5", kWordL, kWordL}, "1.5", 0, false},
      {"Ctrl+Right to the start of the next word",
       {"a", "b", " ", "-", "c", kHome, kWordR},
       "ab -c",
       4,
       false},
      {"Ctrl+Right in the last word: the end", {"a", "b", kHome, kWordR}, "ab", 2, false},
      {"Ctrl+End cuts from the cursor", {"1", "2", "3", kL, kL, kCtrlEnd}, "1", 1, false},
      {"Tab blanks to the next multiple of 8", {"1", "2", "3", kTab}, "123     ", 8, false},
      {"Tab at a multiple of 8 goes a whole 8", {kTab, kTab}, std::string(16, ' '), 16, false},
      {"Tab in insert mode inserts blanks",
       {"1", "2", kHome, kIns, kTab},
       std::string(8, ' ') + "12",
       8,
       true},
      {"End after Home", {"1", "2", kHome, kEnd}, "12", 2, false},
  };
  for (const Case& c : cases) {
    EntryEditor e;
    // Apply must return true even when the key has nothing to do, such as Backspace at the start:
    // false is kept for keys the editor doesn't know.
    for (const std::string& k : c.keys) EXPECT_TRUE(e.Apply(k)) << c.what;
    EXPECT_EQ(e.text(), c.text) << c.what;
    EXPECT_EQ(e.cursor(), c.cursor) << c.what;
    EXPECT_EQ(e.inserting(), c.inserting) << c.what;
  }
}

TEST(EntryEditor, KeysOfNoUseHereAreRefusedAndChangeNothing) {
  // The control characters use the count-and-character constructor; a string made from the literal
  // "\0" would be empty instead of holding one NUL.
  const std::string refused[] = {ExtendedKey(scan::kUp),     ExtendedKey(scan::kF1),
                                 ExtendedKey(scan::kPageUp), std::string(1, '\x01'),
                                 std::string(1, '\x7f'),     std::string(1, '\0')};
  for (const std::string& k : refused) {
    EntryEditor e;
    // One typed character gives the refused key something to damage, so a changed text or a moved
    // cursor would show.
    e.Apply("7");
    // The key's last byte is printed as a number because these keys have no readable form.
    EXPECT_FALSE(e.Apply(k)) << static_cast<int>(static_cast<unsigned char>(k.back()));
    EXPECT_EQ(e.text(), "7");
    EXPECT_EQ(e.cursor(), 1u);
  }
}

}  // namespace
}  // namespace qm
