#include "platform/headless/key_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/keys.h"

namespace qm {

namespace {

const std::map<std::string, std::string, std::less<>>& KeyNames() {
  static const std::map<std::string, std::string, std::less<>> names = [] {
    std::map<std::string, std::string, std::less<>> m{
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
    for (int i = 0; i < 10; ++i) m["F" + std::to_string(i + 1)] = ExtendedKey(scan::kF1 + i);
    return m;
  }();
  return names;
}

double ParseSeconds(std::string_view text, std::string_view item) {
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0 || v > 1e6)
    throw ScriptError("key script: bad number of seconds in {" + std::string(item) + "}");
  return v;
}

}  // namespace

std::vector<ScriptItem> ParseKeyScript(std::string_view script) {
  std::vector<ScriptItem> items;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '}') {
      if (i + 1 < script.size() && script[i + 1] == '}') {
        items.push_back({ScriptItem::Kind::Key, "}", 0, {}});
        ++i;
        continue;
      }
      throw ScriptError("key script: lone '}' at position " + std::to_string(i + 1) +
                        " (write }} for a brace)");
    }
    if (c == '{') {
      if (i + 1 < script.size() && script[i + 1] == '{') {
        items.push_back({ScriptItem::Kind::Key, "{", 0, {}});
        ++i;
        continue;
      }
      const std::size_t close = script.find('}', i + 1);
      if (close == std::string_view::npos)
        throw ScriptError("key script: '{' at position " + std::to_string(i + 1) +
                          " is not closed");
      const std::string_view inner = script.substr(i + 1, close - i - 1);
      i = close;
      const std::size_t space = inner.find(' ');
      const std::string_view word = inner.substr(0, space);
      const std::string_view arg =
          space == std::string_view::npos ? std::string_view() : inner.substr(space + 1);
      if (word == "wait") {
        items.push_back({ScriptItem::Kind::Wait, {}, ParseSeconds(arg, inner), {}});
      } else if (word == "shot" || word == "text") {
        if (arg.empty())
          throw ScriptError("key script: {" + std::string(word) + "} needs a file name");
        items.push_back({word == "shot" ? ScriptItem::Kind::Shot : ScriptItem::Kind::Text,
                         {},
                         0,
                         std::string(arg)});
      } else {
        const auto it = KeyNames().find(inner);
        if (it == KeyNames().end())
          throw ScriptError("key script: unknown key name {" + std::string(inner) + "}");
        items.push_back({ScriptItem::Kind::Key, it->second, 0, {}});
      }
      continue;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E)
      throw ScriptError("key script: character " + std::to_string(u) + " at position " +
                        std::to_string(i + 1) + " is not a key (use {Name} for special keys)");
    items.push_back({ScriptItem::Kind::Key, std::string(1, c), 0, {}});
  }
  return items;
}

}  // namespace qm
