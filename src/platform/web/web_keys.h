// The page's key events in the host's neutral terms. The page sends the
// browser's name of the key (KeyboardEvent.key: "ArrowLeft", "F1", "a", "%")
// and its modifier bits; the host's key table does the rest.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/key_table.h"

namespace qm::web {

// Modifier bits of a key event as the page sends them.
inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

// The neutral event of a key the browser names `name`. The browser has
// already applied Num Lock to the keypad (its keys come as digits or as
// arrows), so the keypad needs no names of its own here.
host::KeyEvent KeyEventOf(std::string_view name, int mods, bool repeat);

// What one key press does: a classroom control, or the key strings it
// gives the program (none, or one for each printable character it types).
struct KeyPress {
  std::optional<host::Control> control;
  std::vector<std::string> keys;
};
KeyPress TranslateBrowserKey(std::string_view name, int mods, bool repeat);

}  // namespace qm::web
