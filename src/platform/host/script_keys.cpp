/*
 * Spells keys and times of day as key-script text, trying a key's plainest form first and its
 * number last.
 */
#include "platform/host/script_keys.h"

#include <cstdio>

#include "platform/keys.h"

namespace qm::host {

const std::vector<std::pair<std::string, std::string>>& ScriptKeyNames() {
  // Built once, on the first call, so the returned reference stays good afterwards.
  static const std::vector<std::pair<std::string, std::string>> names = [] {
    std::vector<std::pair<std::string, std::string>> v{
        {"Enter", std::string(kEnterKey)},
        {"Esc", std::string(kEscKey)},
        {"Bksp", std::string(kBackspaceKey)},
        {"Tab", std::string(kTabKey)},
        {"Up", ExtendedKey(scan::kUp)},
        {"Down", ExtendedKey(scan::kDown)},
        {"Left", ExtendedKey(scan::kLeft)},
        {"Right", ExtendedKey(scan::kRight)},
        {"Home", ExtendedKey(scan::kHome)},
        {"End", ExtendedKey(scan::kEnd)},
        {"Ins", ExtendedKey(scan::kInsert)},
        {"Del", ExtendedKey(scan::kDelete)},
        {"CtrlLeft", ExtendedKey(scan::kCtrlLeft)},
        {"CtrlRight", ExtendedKey(scan::kCtrlRight)},
        {"CtrlEnd", ExtendedKey(scan::kCtrlEnd)},
    };
    // The scan codes run on without a gap: i = 9 gives F10 as 59 + 9 = 68.
    for (int i = 0; i < 10; ++i)
      v.emplace_back("F" + std::to_string(i + 1), ExtendedKey(scan::kF1 + i));
    return v;
  }();
  return names;
}

std::string SpellScriptKey(std::string_view key) {
  // Braces go before the printable test, which would let them through undoubled.
  if (key == "{") return "{{";
  if (key == "}") return "}}";
  if (key.size() == 1 && key[0] >= 0x20 && key[0] <= 0x7E) return std::string(key);
  for (const auto& [name, named] : ScriptKeyNames()) {
    if (named == key) return "{" + name + "}";
  }
  // Extended keys without a name end here: Page Up becomes {scan 73}.
  if (const int scan_code = ScanCodeOf(key); scan_code >= 0)
    return "{scan " + std::to_string(scan_code) + "}";
  // The cast keeps codes above 127 positive where char is signed: byte 0xE1 gives {chr 225}.
  return "{chr " + std::to_string(key.empty() ? 0 : static_cast<unsigned char>(key[0])) + "}";
}

std::string SpellScriptClock(std::uint32_t ms) {
  char buf[16];
  // Hours wrap at 24: 70205040 gives 19:30:05.040, and 86400000 gives 00:00:00.000.
  std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", ms / 3600000 % 24, ms / 60000 % 60,
                ms / 1000 % 60, ms % 1000);
  return buf;
}

}  // namespace qm::host
