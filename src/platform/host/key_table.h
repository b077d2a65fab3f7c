// The keyboard of every backend: a key event in neutral terms (which key,
// which modifiers, or the text it typed) becomes the program's key strings.
// A backend only names its library's keys in these terms.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace qm::host {

// The keys the program treats apart from the text they type.
enum class KeyName {
  Other,  // any key not below: only its text counts
  Enter,
  KeypadEnter,
  Escape,
  Backspace,
  Tab,
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  Delete,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Pause,  // Pause/Break
  ScrollLock,
  // The keypad's digit and point keys: editing keys while Num Lock is off,
  // text while it is on.
  Keypad0,
  Keypad1,
  Keypad2,
  Keypad3,
  Keypad4,
  Keypad5,
  Keypad6,
  Keypad7,
  Keypad8,
  Keypad9,
  KeypadPeriod,
  Letter,  // a..z, named in KeyEvent::letter
};

struct KeyMods {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool num_lock = false;
};

struct KeyEvent {
  KeyName name = KeyName::Other;
  char letter = 0;  // 'a'..'z' when name is Letter
  KeyMods mods;
  bool repeat = false;  // held down: the key's auto-repeat
};

// The window's own keys, which the program never receives: full screen and
// the classroom controls (see controls.h). Each has a Ctrl+letter chord
// too, for keyboards without Pause, Scroll Lock or function keys: no
// lesson reads a control letter, the browser lets a page take these, and
// none is a system key of the desktops schools use.
enum class Control {
  FullScreen,   // F11, Alt+Enter; Ctrl+F
  Freeze,       // Pause/Break; Ctrl+P
  Screenshot,   // F12; Ctrl+G
  Record,       // Shift+F12; Ctrl+R
  Slower,       // Ctrl+F11; Ctrl+D
  Faster,       // Ctrl+F12; Ctrl+U
  Palette,      // Shift+F11; Ctrl+B
  Mute,         // Scroll Lock; Ctrl+A
  Step,         // Ctrl+O: one clock step on while frozen (held, it repeats)
  CopyLink,     // Ctrl+L: the link that reopens the lesson with its entries
  SaveSession,  // Ctrl+K: the keys so far as a key script
  SaveData,     // Ctrl+S: the run table and the series as CSV
};

// The control a Ctrl+letter chord stands for, if any ('a'..'z').
std::optional<Control> ControlOfCtrlLetter(char letter);

// What a key press does.
struct KeyAction {
  std::string key;  // the key string it delivers, or empty for none
  // One of the window's own keys: acted on once per press, never on the
  // key's auto-repeat (holding F12 makes one picture; only the step
  // repeats), and never typed.
  std::optional<Control> control;
};

// Translates one key press. The window's own keys give their control;
// Enter, Esc, Backspace and Tab give their codes
// (Shift+Tab its scan code), the editing and function keys their scan codes
// (with Ctrl, Shift or Alt where they have one), Ctrl+letter its code 1..26;
// every other key gives nothing here and types its text, if any, through
// AppendTextKeys. Pure; cheap.
KeyAction TranslateKeyDown(const KeyEvent& event);

// Appends one key string for each printable ASCII character of `text` (the
// text a key press typed, UTF-8) to `keys`, and returns how many. Other
// characters are no keys of this program; with Ctrl held and not Alt the
// text is dropped whole, since the control letter came as its code.
int AppendTextKeys(std::string_view text, const KeyMods& mods, std::deque<std::string>& keys);

}  // namespace qm::host
