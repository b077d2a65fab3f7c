// The headless driver's key scripts: keys as typed, {Name} for other keys,
// {wait S}, {shot FILE}, {text FILE}; {{ and }} are literal braces.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct ScriptItem {
  enum class Kind { Key, Wait, Shot, Text };
  Kind kind = Kind::Key;
  std::string key;    // Key: the key string as PollKey returns it
  double wait_s = 0;  // Wait
  std::string file;   // Shot, Text
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Line breaks are ignored, so a long script may be split over lines.
// Throws ScriptError naming the first fault.
std::vector<ScriptItem> ParseKeyScript(std::string_view script);

}  // namespace qm
