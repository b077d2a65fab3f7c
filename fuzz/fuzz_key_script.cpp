// ParseKeyScript on arbitrary bytes. Only ScriptError may escape. Every item
// must be one the headless backend can play (a key as PollKey returns it, a
// finite wait, a named file), and writing the items back as a script must
// parse to the same items.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/key_script.h"

namespace {

using qm::ScriptItem;

// Aborting makes the fuzzer keep the input as a crash, and since this never returns, callers need
// no path for going on after a failed check.
[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "key script: %s\n", what);
  std::abort();
}

// The braced names and the keys they stand for, as the driver documents them.
std::string NameOf(const std::string& key) {
  static const char* const kPlain[][2] = {
      {"\r", "Enter"}, {"\x1b", "Esc"}, {"\b", "Bksp"}, {"\t", "Tab"}};
  for (const auto& p : kPlain)
    if (key == p[0]) return p[1];
  // An extended key is a zero byte and then its scan code. The cast to unsigned char keeps codes
  // from 128 up from turning negative where char is signed.
  if (key.size() == 2 && key[0] == '\0') {
    const int scan = static_cast<unsigned char>(key[1]);
    static const struct {
      int scan;
      const char* name;
    } kScans[] = {{72, "Up"},        {80, "Down"},       {75, "Left"},    {77, "Right"},
                  {71, "Home"},      {79, "End"},        {82, "Ins"},     {83, "Del"},
                  {115, "CtrlLeft"}, {116, "CtrlRight"}, {117, "CtrlEnd"}};
    for (const auto& s : kScans)
      if (scan == s.scan) return s.name;
    // Scan codes 59 to 68 are consecutive, so 59 gives F1 and 68 gives F10.
    if (scan >= 59 && scan <= 68) return "F" + std::to_string(scan - 58);
  }
  return "";
}

// Turns items back into script text. The text may differ from the input, since one key can be
// spelled in several ways; only the items it parses to have to match.
std::string Write(const std::vector<ScriptItem>& items) {
  std::string out;
  char buf[64];
  for (const ScriptItem& it : items) {
    switch (it.kind) {
      case ScriptItem::Kind::Key:
        // Braces are tested before the printable range, which contains them too: written singly,
        // "{" would open a braced name, so it goes out as "{{".
        if (it.key == "{" || it.key == "}") {
          out += it.key + it.key;
        } else if (it.key.size() == 1 && it.key[0] >= 0x20 && it.key[0] <= 0x7E) {
          out += it.key;
        } else {
          const std::string name = NameOf(it.key);
          out += name.empty() ? qm::SpellKey(it.key) : "{" + name + "}";
        }
        break;
      case ScriptItem::Kind::Wait:
        // 17 significant digits bring a double back exactly, which the != on wait_s in Same relies
        // on: 0.1 is written as 0.10000000000000001.
        std::snprintf(buf, sizeof buf, "{wait %.17g}", it.wait_s);
        out += buf;
        break;
      case ScriptItem::Kind::Shot:
      case ScriptItem::Kind::Text:
        out += (it.kind == ScriptItem::Kind::Shot ? "{shot " : "{text ") + it.file + "}";
        break;
      case ScriptItem::Kind::WaitSteps:
        // The "t" tells steps from seconds: 3 steps with looked set become {wait 3t+}, without it
        // {wait 3t}.
        out += "{wait " + std::to_string(it.steps) + (it.looked ? "t+}" : "t}");
        break;
      case ScriptItem::Kind::Step:
        out += "{step}";
        break;
      case ScriptItem::Kind::Clock:
        out += "{clock " + qm::SpellClock(it.clock_ms) + "}";
        break;
    }
  }
  return out;
}

// Compares all these fields whatever the kind, so a field that an item's kind does not use must
// also come out alike from both parses.
bool Same(const std::vector<ScriptItem>& a, const std::vector<ScriptItem>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].kind != b[i].kind || a[i].key != b[i].key || a[i].wait_s != b[i].wait_s ||
        a[i].file != b[i].file || a[i].steps != b[i].steps || a[i].looked != b[i].looked ||
        a[i].clock_ms != b[i].clock_ms)
      return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptItem> items;
  try {
    items = qm::ParseKeyScript(script).Items();
  } catch (const qm::ScriptError& e) {
    // The prefix is 12 characters long, counting the blank after the colon.
    if (std::string_view(e.what()).substr(0, 12) != "key script: ")
      Fail("message without its prefix");
    return 0;
  }
  for (const ScriptItem& it : items) {
    switch (it.kind) {
      case ScriptItem::Kind::Key:
        if (it.key.empty() || it.key.size() > 2) Fail("empty or overlong key");
        if (it.key.size() == 2 && it.key[0] != '\0') Fail("two-byte key that is not extended");
        break;
      case ScriptItem::Kind::Wait:
        // The isfinite test is needed for NaN, which would pass both range comparisons because
        // each of them is false for it.
        if (!std::isfinite(it.wait_s) || it.wait_s < 0 || it.wait_s > qm::kMaxWaitS)
          Fail("bad wait");
        break;
      case ScriptItem::Kind::Shot:
      case ScriptItem::Kind::Text:
        if (it.file.empty()) Fail("snapshot without a file");
        if (it.file.find('}') != std::string::npos) Fail("file name runs past its brace");
        break;
      case ScriptItem::Kind::WaitSteps:
        if (it.steps < 0 || it.steps > qm::kMaxWaitSteps) Fail("bad wait in steps");
        break;
      case ScriptItem::Kind::Step:
        break;
      case ScriptItem::Kind::Clock:
        // A day has 86400000 ms, so the last valid time is 86399999. Comparing addresses with the
        // front item rejects a clock anywhere but first, even one with an equal value.
        if (it.clock_ms >= 86400000u || &it != &items.front()) Fail("bad or late clock");
        break;
    }
  }
  std::vector<ScriptItem> again;
  try {
    again = qm::ParseKeyScript(Write(items)).Items();
  } catch (const qm::ScriptError&) {
    Fail("the script written back does not parse");
  }
  if (!Same(items, again)) Fail("the script written back parses differently");
  return 0;
}
