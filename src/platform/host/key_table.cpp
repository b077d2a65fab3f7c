/*
 * Turns a key press into a control of the window or a key string for the program. TranslateKeyDown
 * asks ControlFor first, so a chord claimed there never reaches the program; then it tries the
 * keys with fixed strings, the scan codes and last the control letters. A press that matches none
 * of these leaves the action empty, and its text comes through AppendTextKeys. No state is kept
 * between calls, so the order of the tests settles every conflict.
 */
#include "platform/host/key_table.h"

#include "platform/keys.h"

namespace qm::host {
namespace {

// The editing keys and their scan codes, alone and with Ctrl.
struct ExtendedCode {
  KeyName name;
  int plain;
  // Equal to plain where Ctrl makes no difference, as for Up or Insert, so the lookup needs no
  // special case.
  int with_ctrl;
};
constexpr ExtendedCode kExtendedCodes[] = {
    {KeyName::Up, scan::kUp, scan::kUp},
    {KeyName::Down, scan::kDown, scan::kDown},
    {KeyName::Left, scan::kLeft, scan::kCtrlLeft},
    {KeyName::Right, scan::kRight, scan::kCtrlRight},
    {KeyName::Home, scan::kHome, scan::kCtrlHome},
    {KeyName::End, scan::kEnd, scan::kCtrlEnd},
    {KeyName::PageUp, scan::kPageUp, scan::kCtrlPageUp},
    {KeyName::PageDown, scan::kPageDown, scan::kCtrlPageDown},
    {KeyName::Insert, scan::kInsert, scan::kInsert},
    {KeyName::Delete, scan::kDelete, scan::kDelete},
};

std::optional<Control> ControlFor(KeyName name, char letter, const KeyMods& mods) {
  switch (name) {
    case KeyName::Letter:
      // With Alt down too this is no control: Windows reports AltGr as Ctrl+Alt, and the character
      // it types must still get through as text.
      if (mods.ctrl && !mods.alt) return ControlOfCtrlLetter(letter);
      return std::nullopt;
    case KeyName::Pause:
      return Control::Freeze;  // Ctrl+Pause is Break: the same key
    case KeyName::ScrollLock:
      return Control::Mute;
    case KeyName::Enter:
    case KeyName::KeypadEnter:
      if (mods.alt) return Control::FullScreen;
      return std::nullopt;
    case KeyName::F11:
      // Ctrl is tested before Shift, so Ctrl+Shift+F11 is Slower, not Palette.
      if (mods.ctrl) return Control::Slower;
      if (mods.shift) return Control::Palette;
      return Control::FullScreen;
    case KeyName::F12:
      if (mods.ctrl) return Control::Faster;
      if (mods.shift) return Control::Record;
      return Control::Screenshot;
    default:
      return std::nullopt;
  }
}

// The keypad's keys as the editing keys they are while Num Lock is off.
constexpr std::pair<KeyName, KeyName> kKeypadEditing[] = {
    {KeyName::Keypad8, KeyName::Up},     {KeyName::Keypad2, KeyName::Down},
    {KeyName::Keypad4, KeyName::Left},   {KeyName::Keypad6, KeyName::Right},
    {KeyName::Keypad7, KeyName::Home},   {KeyName::Keypad1, KeyName::End},
    {KeyName::Keypad9, KeyName::PageUp}, {KeyName::Keypad3, KeyName::PageDown},
    {KeyName::Keypad0, KeyName::Insert}, {KeyName::KeypadPeriod, KeyName::Delete},
};

// The scan code of an extended key, or 0 for keys that are not extended.
int ExtendedScanCode(KeyName name, const KeyMods& mods) {
  // With Num Lock off, Keypad8 becomes Up here and is then found in the table below. With it on, a
  // keypad digit matches nothing and gives 0, which leaves it to arrive as text.
  if (!mods.num_lock) {
    for (const auto& [keypad, editing] : kKeypadEditing) {
      if (name == keypad) name = editing;
    }
  }
  for (const ExtendedCode& e : kExtendedCodes) {
    if (name == e.name) return mods.ctrl ? e.with_ctrl : e.plain;
  }
  // Relies on F1 to F10 standing in sequence in KeyName: F3 gives n = 2, so Shift+F3 is
  // scan::kShiftF1 + 2. With several modifiers held, Alt wins over Ctrl and Ctrl over Shift.
  if (name >= KeyName::F1 && name <= KeyName::F10) {
    const int n = static_cast<int>(name) - static_cast<int>(KeyName::F1);
    if (mods.alt) return scan::kAltF1 + n;
    if (mods.ctrl) return scan::kCtrlF1 + n;
    if (mods.shift) return scan::kShiftF1 + n;
    return scan::kF1 + n;
  }
  return 0;
}

}  // namespace

// Matches lower case only: 'S' gives nothing. A letter added here stops reaching the program as a
// control code.
std::optional<Control> ControlOfCtrlLetter(char letter) {
  // Not H, I, M or [ (Backspace, Tab, Enter and Esc as control codes), nor
  // N, T, W, Q (the browser's own: new window, tab, close, quit).
  switch (letter) {
    case 's':
      return Control::SaveData;
    case 'f':
      return Control::FullScreen;
    case 'p':
      return Control::Freeze;
    case 'g':
      return Control::Screenshot;
    case 'r':
      return Control::Record;
    case 'd':
      return Control::Slower;
    case 'u':
      return Control::Faster;
    case 'b':
      return Control::Palette;
    case 'a':
      return Control::Mute;
    case 'o':
      return Control::Step;
    case 'l':
      return Control::CopyLink;
    case 'k':
      return Control::SaveSession;
    default:
      return std::nullopt;
  }
}

KeyAction TranslateKeyDown(const KeyEvent& event) {
  const KeyName name = event.name;
  const KeyMods& mods = event.mods;
  KeyAction action;
  if (const std::optional<Control> control = ControlFor(name, event.letter, mods)) {
    // A repeat returns an empty action rather than falling through; otherwise holding Ctrl+S would
    // deliver code 19 to the program.
    if (!event.repeat || *control == Control::Step) action.control = control;
    return action;
  }
  switch (name) {
    case KeyName::Enter:
    case KeyName::KeypadEnter:
      action.key = kEnterKey;
      return action;
    case KeyName::Escape:
      action.key = kEscKey;
      return action;
    case KeyName::Backspace:
      action.key = kBackspaceKey;
      return action;
    case KeyName::Tab:
      action.key = mods.shift ? ExtendedKey(scan::kShiftTab) : std::string(kTabKey);
      return action;
    default:
      break;
  }
  if (const int scan_code = ExtendedScanCode(name, mods); scan_code != 0) {
    action.key = ExtendedKey(scan_code);
    return action;
  }
  // Control letters are not text; they come as their codes 1 to 26.
  if (name == KeyName::Letter && mods.ctrl && !mods.alt && event.letter >= 'a' &&
      event.letter <= 'z') {
    // For example 'c' gives 99 - 97 + 1 = 3.
    action.key = std::string(1, static_cast<char>(event.letter - 'a' + 1));
  }
  return action;
}

int AppendTextKeys(std::string_view text, const KeyMods& mods, std::deque<std::string>& keys) {
  if (mods.ctrl && !mods.alt) return 0;
  int n = 0;
  for (const char c : text) {
    // Unsigned, so the bytes of a multi-byte UTF-8 character are 0x80 or more and all fail the
    // range: "aé" appends one key and returns 1.
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b <= 0x7E) {
      keys.emplace_back(1, c);
      ++n;
    }
  }
  return n;
}

}  // namespace qm::host
