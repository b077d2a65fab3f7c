// The keys as the program sees them: one key string per key press.
//
// A key string is one character code (a printable character, or Enter, Esc,
// Backspace, Tab, a control letter 1..26), or for an extended key a zero
// byte followed by its scan code. The Console, the menu, the key script and
// every backend speak this; nothing else spells the codes out.
#pragma once

#include <string>
#include <string_view>

namespace qm {

// Character codes of the keys that are not printable characters.
inline constexpr char kEnterChar = 13;
inline constexpr char kBackspaceChar = 8;
inline constexpr char kTabChar = 9;
inline constexpr char kEscChar = 27;

// The same as key strings.
inline constexpr std::string_view kEnterKey = "\r";
inline constexpr std::string_view kBackspaceKey = "\b";
inline constexpr std::string_view kTabKey = "\t";
inline constexpr std::string_view kEscKey = "\x1b";

// Scan codes of the extended keys.
namespace scan {
inline constexpr int kShiftTab = 15;
inline constexpr int kF1 = 59;  // F1..F10 are 59..68
inline constexpr int kHome = 71;
inline constexpr int kUp = 72;
inline constexpr int kPageUp = 73;
inline constexpr int kLeft = 75;
inline constexpr int kRight = 77;
inline constexpr int kEnd = 79;
inline constexpr int kDown = 80;
inline constexpr int kPageDown = 81;
inline constexpr int kInsert = 82;
inline constexpr int kDelete = 83;
inline constexpr int kShiftF1 = 84;  // Shift+F1..F10 are 84..93
inline constexpr int kCtrlF1 = 94;   // Ctrl+F1..F10 are 94..103
inline constexpr int kAltF1 = 104;   // Alt+F1..F10 are 104..113
inline constexpr int kCtrlLeft = 115;
inline constexpr int kCtrlRight = 116;
inline constexpr int kCtrlEnd = 117;
inline constexpr int kCtrlPageDown = 118;
inline constexpr int kCtrlHome = 119;
inline constexpr int kCtrlPageUp = 132;
}  // namespace scan

// The key string of the extended key with this scan code.
inline std::string ExtendedKey(int scan_code) {
  return std::string{'\0', static_cast<char>(scan_code)};
}

// The scan code of an extended key string, or -1 for any other key string.
inline int ScanCodeOf(std::string_view key) {
  if (key.size() != 2 || key[0] != '\0') return -1;
  return static_cast<unsigned char>(key[1]);
}

}  // namespace qm
