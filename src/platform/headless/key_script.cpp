/*
 * Packs a key script into a flat array of 16-bit units and reads it back one item at a time. Both
 * the text parser and the constructor from hand-made items check values first and then append
 * units, since the packing itself masks nothing. Next() tells the items apart by the range the
 * first unit falls in, so writer and reader must agree on the tags below. File names sit in a list
 * of their own and the units hold only their index. Errors surface as ScriptError while a script
 * is being built; reading trusts the units and the position it is given.
 */
#include "platform/headless/key_script.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>

#include "platform/host/script_keys.h"
#include "platform/keys.h"

namespace qm {

namespace {

// How an item sits in the units: a key is one unit below kWaitTag; a wait
// is kWaitTag with the high bits of its milliseconds, then the low 16 bits;
// a snapshot is kFileTag (with kTextBit for {text}) and the high bits of its
// file's index, then the low 16 bits.
// A clock item is kClockTag with the high bits of its milliseconds, then
// the low 16; a wait in clock steps kStepsTag likewise; {step} is kStepTag.
constexpr std::uint16_t kExtendedBit = 0x100;
// Next() tests the tags in ascending order, so their numeric order matters. Key codes reach 0x1FF
// at most and so stay below this first tag.
constexpr std::uint16_t kClockTag = 0x2000;
constexpr std::uint16_t kStepTag = 0x3000;
constexpr std::uint16_t kStepsTag = 0x4000;
constexpr std::uint16_t kWaitTag = 0x8000;
constexpr std::uint16_t kFileTag = 0xC000;
// Shares its value with kClockTag, but is only looked at once a unit is known to be at or above
// kFileTag.
constexpr std::uint16_t kTextBit = 0x2000;
// An index below 2^29 leaves at most 13 high bits, which end just under kTextBit.
constexpr std::uint32_t kMaxFiles = 1u << 29;
constexpr std::int64_t kMaxWaitMs = static_cast<std::int64_t>(kMaxWaitS * 1000);
// The high part has to fit in the 14 bits under kWaitTag: a full day is 86,400,000 ms, whose high
// part is 0x526.
static_assert((kMaxWaitMs >> 16) < 0x4000);
constexpr std::int64_t kMsPerDay = 86400LL * 1000;
// A wait in steps keeps its steps doubled, the low bit saying `looked`.
static_assert((kMsPerDay >> 16) < 0x1000 && ((2 * kMaxWaitSteps + 1) >> 16) < 0x4000);

// `scan` must be 0 to 255, or it would spill into the bits above kExtendedBit. Scan 59 gives
// 0x13B.
std::uint16_t Extended(int scan) { return static_cast<std::uint16_t>(kExtendedBit | scan); }

// Built on the first call and kept. The transparent std::less<> lets the parser look up a
// string_view without making a string of it.
const std::map<std::string, std::uint16_t, std::less<>>& KeyNames() {
  static const std::map<std::string, std::uint16_t, std::less<>> names = [] {
    std::map<std::string, std::uint16_t, std::less<>> m;
    for (const auto& [name, key] : host::ScriptKeyNames()) m[name] = KeyScript::KeyCode(key);
    return m;
  }();
  return names;
}

// Takes whatever strtod reads, so fractions and exponents pass; the result is rounded to the
// nearest millisecond, 2.5 becoming 2500.
std::int64_t ParseWaitMs(std::string_view text, std::string_view item) {
  // strtod needs a terminated string, which a view into the script is not.
  const std::string s(text);
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // The end pointer catches trailing characters such as "5x", and isfinite turns away "inf" and
  // "nan", which strtod accepts.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v) || v < 0)
    throw ScriptError("key script: bad number of seconds in {" + std::string(item) + "}");
  if (v > kMaxWaitS)
    throw ScriptError("key script: {" + std::string(item) + "} waits longer than a day (" +
                      std::to_string(static_cast<int>(kMaxWaitS)) + " s)");
  return std::llround(v * 1000.0);
}

// A whole number from `lo` to `hi`, all digits.
std::int64_t ParseWhole(std::string_view text, std::int64_t lo, std::int64_t hi,
                        std::string_view item) {
  std::int64_t v = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars stops at the first character that is no digit and reports overflow through `ec`, so
  // "12x", an empty text and a number too large for 64 bits all end here.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || v < lo || v > hi)
    throw ScriptError("key script: {" + std::string(item) + "} needs a whole number from " +
                      std::to_string(lo) + " to " + std::to_string(hi));
  return v;
}

std::uint32_t ParseClockMs(std::string_view text, std::string_view item) {
  const std::optional<std::uint32_t> ms = ParseTimeOfDayMs(text);
  if (!ms)
    throw ScriptError("key script: {" + std::string(item) +
                      "} needs a time of day HH:MM:SS or HH:MM:SS.mmm");
  return *ms;
}

}  // namespace

std::uint16_t KeyScript::KeyCode(std::string_view key) {
  // The cast through unsigned char keeps characters from 0x80 up from being sign-extended into the
  // tag range.
  if (key.size() == 1) return static_cast<unsigned char>(key[0]);
  if (key.size() == 2 && key[0] == '\0') return Extended(static_cast<unsigned char>(key[1]));
  throw ScriptError("key script: not a key string");
}

std::string KeyScript::KeyString(std::uint16_t code) {
  // The braces build a two-character string; a plain literal would end at its leading NUL.
  if (code & kExtendedBit) return std::string{'\0', static_cast<char>(code & 0xFF)};
  return std::string(1, static_cast<char>(code));
}

void KeyScript::AddKey(std::uint16_t code) {
  data_->units.push_back(code);
  ++data_->count;
}

// `ms` must already lie within 0 and kMaxWaitMs. A wait of 100 s is 100000 ms, or 0x186A0, and is
// stored as 0x8001, 0x86A0.
void KeyScript::AddWait(std::int64_t ms) {
  data_->units.push_back(static_cast<std::uint16_t>(kWaitTag | (ms >> 16)));
  data_->units.push_back(static_cast<std::uint16_t>(ms & 0xFFFF));
  ++data_->count;
}

void KeyScript::AddFile(ScriptItem::Kind kind, std::string file) {
  // Taken before the push, so it is the new name's own index. A repeated name gets a second entry,
  // which keeps Files() in script order.
  const std::size_t index = data_->files.size();
  if (index >= kMaxFiles) throw ScriptError("key script: too many {shot} and {text} items");
  data_->files.push_back(std::move(file));
  const std::uint16_t tag = kind == ScriptItem::Kind::Text ? kFileTag | kTextBit : kFileTag;
  data_->units.push_back(static_cast<std::uint16_t>(tag | (index >> 16)));
  data_->units.push_back(static_cast<std::uint16_t>(index & 0xFFFF));
  ++data_->count;
}

// The caller guarantees that `value` is not negative and that its high part stays clear of the tag
// bits.
void KeyScript::AddTagged(std::uint16_t tag, std::int64_t value) {
  data_->units.push_back(static_cast<std::uint16_t>(tag | (value >> 16)));
  data_->units.push_back(static_cast<std::uint16_t>(value & 0xFFFF));
  ++data_->count;
}

KeyScript::KeyScript(const std::vector<ScriptItem>& items) {
  for (const ScriptItem& it : items) {
    switch (it.kind) {
      case ScriptItem::Kind::Key:
        AddKey(KeyCode(it.key));
        break;
      case ScriptItem::Kind::Wait:
        // Written as a negated range so that NaN, for which every comparison is false, is refused
        // as well.
        if (!(it.wait_s >= 0 && it.wait_s <= kMaxWaitS))
          throw ScriptError("key script: wait out of range");
        AddWait(std::llround(it.wait_s * 1000.0));
        break;
      case ScriptItem::Kind::Shot:
      case ScriptItem::Kind::Text:
        AddFile(it.kind, it.file);
        break;
      case ScriptItem::Kind::WaitSteps:
        if (it.steps < 0 || it.steps > kMaxWaitSteps)
          throw ScriptError("key script: wait out of range");
        // The low bit carries `looked`: 5 steps with it set become 11, and Next() halves that back
        // to 5.
        AddTagged(kStepsTag, it.steps * 2 + (it.looked ? 1 : 0));
        break;
      case ScriptItem::Kind::Step:
        data_->units.push_back(kStepTag);
        ++data_->count;
        break;
      case ScriptItem::Kind::Clock:
        // `count` is still 0 only for the first item, so a second clock item is refused too.
        if (data_->count != 0 || it.clock_ms >= kMsPerDay)
          throw ScriptError("key script: a clock item stands first and within the day");
        AddTagged(kClockTag, it.clock_ms);
        break;
    }
  }
}

// `pos` must be 0 or a value left by an earlier call. The second unit of an item can hold any 16
// bits, so starting on it would read it as a tag or a key.
KeyScript::Step KeyScript::Next(std::size_t& pos) const {
  const std::uint16_t u = data_->units[pos++];
  Step s;
  if (u < kClockTag) {
    s.key = u;
  } else if (u < kStepTag) {
    s.kind = ScriptItem::Kind::Clock;
    // The mask strips the tag, and the second unit supplies the low 16 bits while moving `pos`
    // past the item.
    s.wait_ms = (static_cast<std::int64_t>(u & 0x0FFF) << 16) | data_->units[pos++];
  } else if (u == kStepTag) {
    s.kind = ScriptItem::Kind::Step;
  } else if (u < kWaitTag) {
    s.kind = ScriptItem::Kind::WaitSteps;
    const std::int64_t v = (static_cast<std::int64_t>(u & 0x3FFF) << 16) | data_->units[pos++];
    s.wait_ms = v >> 1;
    s.looked = (v & 1) != 0;
  } else if (u < kFileTag) {
    s.kind = ScriptItem::Kind::Wait;
    s.wait_ms = (static_cast<std::int64_t>(u & 0x3FFF) << 16) | data_->units[pos++];
  } else {
    s.kind = (u & kTextBit) ? ScriptItem::Kind::Text : ScriptItem::Kind::Shot;
    const std::size_t index = (static_cast<std::size_t>(u & 0x1FFF) << 16) | data_->units[pos++];
    // Points into the shared data, so it stays valid only while some copy of the script is alive.
    s.file = &data_->files[index];
  }
  return s;
}

// Undoes the packing through Next(). Waits come back as the rounded milliseconds, so 1.2344 s
// returns as 1.234.
std::vector<ScriptItem> KeyScript::Items() const {
  std::vector<ScriptItem> items;
  items.reserve(data_->count);
  for (std::size_t pos = 0; pos < end();) {
    const Step s = Next(pos);
    ScriptItem it;
    it.kind = s.kind;
    if (s.kind == ScriptItem::Kind::Key) it.key = KeyString(s.key);
    if (s.kind == ScriptItem::Kind::Wait) it.wait_s = static_cast<double>(s.wait_ms) / 1000.0;
    if (s.kind == ScriptItem::Kind::WaitSteps) {
      it.steps = s.wait_ms;
      it.looked = s.looked;
    }
    if (s.kind == ScriptItem::Kind::Clock) it.clock_ms = static_cast<std::uint32_t>(s.wait_ms);
    if (s.file) it.file = *s.file;
    items.push_back(std::move(it));
  }
  return items;
}

std::optional<std::uint32_t> KeyScript::StartClockMs() const {
  // Next() would read past the end of an empty script.
  if (empty()) return std::nullopt;
  std::size_t pos = 0;
  const Step s = Next(pos);
  if (s.kind != ScriptItem::Kind::Clock) return std::nullopt;
  return static_cast<std::uint32_t>(s.wait_ms);
}

KeyScript ParseKeyScript(std::string_view script) {
  KeyScript out;
  // Nearly every byte of a long script is a key; braced items take fewer
  // units than bytes, so this is the most the units can need.
  out.data_->units.reserve(script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char c = script[i];
    if (c == '\n' || c == '\r') continue;
    if (c == '}') {
      // A doubled brace is one key; the extra ++i skips its second half.
      if (i + 1 < script.size() && script[i + 1] == '}') {
        out.AddKey('}');
        ++i;
        continue;
      }
      throw ScriptError("key script: lone '}' at position " + std::to_string(i + 1) +
                        " (write }} for a brace)");
    }
    if (c == '{') {
      if (i + 1 < script.size() && script[i + 1] == '{') {
        out.AddKey('{');
        ++i;
        continue;
      }
      // The first '}' closes the item, so a file name cannot contain one.
      const std::size_t close = script.find('}', i + 1);
      if (close == std::string_view::npos)
        throw ScriptError("key script: '{' at position " + std::to_string(i + 1) +
                          " is not closed");
      const std::string_view inner = script.substr(i + 1, close - i - 1);
      // The loop's own ++i then steps past the closing brace.
      i = close;
      const std::size_t space = inner.find(' ');
      // Without a space, `space` is npos and the word is the whole item.
      const std::string_view word = inner.substr(0, space);
      const std::string_view arg =
          space == std::string_view::npos ? std::string_view() : inner.substr(space + 1);
      const bool looked = arg.size() > 1 && arg.back() == '+' && arg[arg.size() - 2] == 't';
      // The trailing 't' separates steps from seconds and must be tested before the plain wait.
      // {wait 5t+} leaves "5" for ParseWhole and stores 11; {wait t} leaves nothing and is
      // refused.
      if (word == "wait" && !arg.empty() && (arg.back() == 't' || looked)) {
        const std::string_view n = arg.substr(0, arg.size() - (looked ? 2 : 1));
        out.AddTagged(kStepsTag, ParseWhole(n, 0, kMaxWaitSteps, inner) * 2 + (looked ? 1 : 0));
      } else if (word == "wait") {
        out.AddWait(ParseWaitMs(arg, inner));
      } else if (inner == "step") {
        out.data_->units.push_back(kStepTag);
        ++out.data_->count;
      } else if (word == "clock") {
        if (out.data_->count != 0)
          throw ScriptError("key script: {clock} stands first, before every other item");
        out.AddTagged(kClockTag, ParseClockMs(arg, inner));
      } else if (word == "chr") {
        out.AddKey(static_cast<std::uint16_t>(ParseWhole(arg, 1, 255, inner)));
      } else if (word == "scan") {
        out.AddKey(Extended(static_cast<int>(ParseWhole(arg, 0, 255, inner))));
      } else if (word == "shot" || word == "text") {
        if (arg.empty())
          throw ScriptError("key script: {" + std::string(word) + "} needs a file name");
        out.AddFile(word == "shot" ? ScriptItem::Kind::Shot : ScriptItem::Kind::Text,
                    std::string(arg));
      } else {
        // Looks up the whole item rather than `word`, so a name containing a space can match.
        const auto it = KeyNames().find(inner);
        if (it == KeyNames().end())
          throw ScriptError("key script: unknown key name {" + std::string(inner) + "}");
        out.AddKey(it->second);
      }
      continue;
    }
    // Unsigned, so that bytes above 0x7F fail the upper bound and are reported as positive
    // numbers.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E)
      throw ScriptError("key script: character " + std::to_string(u) + " at position " +
                        std::to_string(i + 1) + " is not a key (use {Name} for special keys)");
    out.AddKey(u);
  }
  return out;
}

std::string SpellKey(std::string_view key) {
  // Called only for its check; the code is dropped.
  KeyScript::KeyCode(key);  // a key string, or ScriptError
  return host::SpellScriptKey(key);
}

std::string SpellClock(std::uint32_t ms) { return host::SpellScriptClock(ms); }

std::optional<std::uint32_t> ParseTimeOfDayMs(std::string_view text) {
  // Reads `n` digits from `at`, or gives -1 if one is missing or no digit, so short texts are
  // handled without a length check first.
  auto digits = [&](std::size_t at, std::size_t n) {
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
      if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const bool ms_given = text.size() == 12 && text[8] == '.';
  const int h = digits(0, 2), m = digits(3, 2), sec = digits(6, 2);
  const int ms = ms_given ? digits(9, 3) : 0;
  // The length test comes first so that text[2] and text[5] are only read when they exist.
  if ((text.size() != 8 && !ms_given) || text[2] != ':' || text[5] != ':' || h < 0 || h > 23 ||
      m < 0 || m > 59 || sec < 0 || sec > 59 || ms < 0)
    return std::nullopt;
  // "10:00:00.250" gives 36,000,250. The largest result, 86,399,999, fits an int and stays below
  // kMsPerDay.
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + sec) * 1000 + ms);
}

}  // namespace qm
