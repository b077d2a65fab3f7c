// How the headless driver's key scripts spell keys, shared by the script's
// reader (headless) and the sessions the window and the page save as
// scripts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::host {

// The braced names ({Enter}, {Up}, {F1}, ...) and the key strings they stand for.
const std::vector<std::pair<std::string, std::string>>& ScriptKeyNames();

// One key as a script spells it: itself when printable, {{ or }}, its
// {Name}, else {chr N} (a character code) or {scan N} (an extended key).
std::string SpellScriptKey(std::string_view key);

// A time of day as {clock} takes it: HH:MM:SS.mmm.
std::string SpellScriptClock(std::uint32_t ms_since_midnight);

}  // namespace qm::host
