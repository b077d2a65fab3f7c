/*
 * Turns a browser's key name and modifier bits into the program's key strings. The name first
 * becomes a neutral key event, which the shared key table translates into a control or a key; a
 * one-byte name that yields neither is then passed on as typed text. No state is kept between
 * calls.
 */
#include "platform/web/web_keys.h"

#include <deque>
#include <utility>

namespace qm::web {
namespace {

// Matched whole and by exact case; a name not listed leaves the event's default name in place.
constexpr std::pair<std::string_view, host::KeyName> kKeyNames[] = {
    {"Enter", host::KeyName::Enter},
    {"Escape", host::KeyName::Escape},
    {"Backspace", host::KeyName::Backspace},
    {"Tab", host::KeyName::Tab},
    {"ArrowUp", host::KeyName::Up},
    {"ArrowDown", host::KeyName::Down},
    {"ArrowLeft", host::KeyName::Left},
    {"ArrowRight", host::KeyName::Right},
    {"Home", host::KeyName::Home},
    {"End", host::KeyName::End},
    {"PageUp", host::KeyName::PageUp},
    {"PageDown", host::KeyName::PageDown},
    {"Insert", host::KeyName::Insert},
    {"Delete", host::KeyName::Delete},
    {"F1", host::KeyName::F1},
    {"F2", host::KeyName::F2},
    {"F3", host::KeyName::F3},
    {"F4", host::KeyName::F4},
    {"F5", host::KeyName::F5},
    {"F6", host::KeyName::F6},
    {"F7", host::KeyName::F7},
    {"F8", host::KeyName::F8},
    {"F9", host::KeyName::F9},
    {"F10", host::KeyName::F10},
    {"F11", host::KeyName::F11},
    {"F12", host::KeyName::F12},
    {"Pause", host::KeyName::Pause},
    {"ScrollLock", host::KeyName::ScrollLock},
};

}  // namespace

host::KeyEvent KeyEventOf(std::string_view name, int mods, bool repeat) {
  host::KeyEvent e;
  e.mods.shift = (mods & kShift) != 0;
  e.mods.ctrl = (mods & kCtrl) != 0;
  e.mods.alt = (mods & kAlt) != 0;
  // No bit of `mods` is read for Num Lock, so it is reported as on.
  e.mods.num_lock = true;
  e.repeat = repeat;
  for (const auto& [browser_name, key_name] : kKeyNames) {
    if (name == browser_name) e.name = key_name;
  }
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') e.letter = c;
    // Capitals fold to lower case, so "Q" gives 'q' (81 - 65 + 97 = 113); only the modifiers still
    // tell Shift.
    if (c >= 'A' && c <= 'Z') e.letter = static_cast<char>(c - 'A' + 'a');
    if (e.letter != 0) e.name = host::KeyName::Letter;
  }
  return e;
}

KeyPress TranslateBrowserKey(std::string_view name, int mods, bool repeat) {
  const host::KeyEvent e = KeyEventOf(name, mods, repeat);
  host::KeyAction action = host::TranslateKeyDown(e);
  KeyPress press;
  press.control = action.control;
  // A translated key wins over text, so one press never yields both.
  if (!action.key.empty()) {
    press.keys.push_back(std::move(action.key));
    return press;
  }
  // A key that types a character is named by it: "Shift" or "Dead" type
  // nothing.
  if (action.control || name.size() != 1) return press;
  std::deque<std::string> typed;
  // Takes the original name, not `e.letter`, so "Q" is handed over as a capital.
  host::AppendTextKeys(name, e.mods, typed);
  press.keys.assign(typed.begin(), typed.end());
  return press;
}

}  // namespace qm::web
