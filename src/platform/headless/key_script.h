// The headless driver's key scripts: keys as typed, {Name} for other keys,
// {chr N} and {scan N} for any key by its code, {wait S}, {wait Nt} (clock
// steps), {step}, {clock HH:MM:SS.mmm} (first only), {shot FILE},
// {text FILE}; {{ and }} are literal braces.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The longest {wait} (and the longest --after): one day of virtual time.
// The clock reads the time of day, so a longer wait shows nothing new.
inline constexpr double kMaxWaitS = 86400;

// The most clock steps one {wait Nt} holds keys back: a day's.
inline constexpr std::int64_t kMaxWaitSteps = 1573040;

struct ScriptItem {
  // WaitSteps holds the following items back until the clock has moved on
  // `steps` steps from the step at which the program read the previous key
  // (the start of the run for the first), with no typing gap: a saved
  // session's keys come at the step they were read. With `looked` ({wait
  // Nt+}) the next key comes only once the program, in that step, has also
  // looked at the keyboard and found nothing since. Step holds them back
  // to the end of the next clock step. Clock sets the time of day the run
  // starts at and stands first.
  enum class Kind { Key, Wait, Shot, Text, WaitSteps, Step, Clock };
  Kind kind = Kind::Key;
  std::string key;             // Key: the key string as PollKey returns it
  double wait_s = 0;           // Wait, kept to the millisecond
  std::string file;            // Shot, Text
  std::int64_t steps = 0;      // WaitSteps
  bool looked = false;         // WaitSteps: after an empty look at the keys
  std::uint32_t clock_ms = 0;  // Clock: milliseconds since midnight
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A parsed script, kept small: a key takes two bytes, a wait four, a file
// name its own length and a few more, so a script of tens of megabytes
// costs about twice its size. Items are read in order from a position.
// Copies share the items, which never change once parsed.
class KeyScript {
 public:
  // One item as the headless backend plays it.
  struct Step {
    ScriptItem::Kind kind = ScriptItem::Kind::Key;
    std::uint16_t key = 0;      // Key: KeyCode() of its key string
    std::int64_t wait_ms = 0;   // Wait; WaitSteps: the steps; Clock: ms since midnight
    bool looked = false;        // WaitSteps
    const std::string* file{};  // Shot, Text
  };

  KeyScript() = default;
  // Builds a script from items made by hand (tests, the fuzzer); throws
  // ScriptError for a key string that is no key or a wait out of range.
  explicit KeyScript(const std::vector<ScriptItem>& items);

  bool empty() const { return data_->units.empty(); }
  std::size_t size() const { return data_->count; }  // items
  std::size_t end() const { return data_->units.size(); }

  // The item at `pos` (0 <= pos < end()); moves `pos` to the next one.
  Step Next(std::size_t& pos) const;

  // The file names of the {shot} and {text} items, in order.
  const std::vector<std::string>& Files() const { return data_->files; }

  // Every item, spelled out (for tests and the fuzzer).
  std::vector<ScriptItem> Items() const;
  // The start time the script sets with a leading {clock}, if it does.
  std::optional<std::uint32_t> StartClockMs() const;

  // A key string as two bytes: its character code, or 0x100 and the scan
  // code of an extended key.
  static std::uint16_t KeyCode(std::string_view key);
  static std::string KeyString(std::uint16_t code);

 private:
  friend KeyScript ParseKeyScript(std::string_view script);
  void AddKey(std::uint16_t code);
  void AddWait(std::int64_t ms);
  void AddFile(ScriptItem::Kind kind, std::string file);
  void AddTagged(std::uint16_t tag, std::int64_t value);

  struct Data {
    std::vector<std::uint16_t> units;
    std::vector<std::string> files;
    std::size_t count = 0;
  };
  std::shared_ptr<Data> data_ = std::make_shared<Data>();
};

// Line breaks are ignored, so a long script may be split over lines.
// One pass over the text. Throws ScriptError naming the first fault.
KeyScript ParseKeyScript(std::string_view script);

// One key as a script spells it: itself when printable, {{ or }}, a
// {Name}, else {chr N} or {scan N}. ParseKeyScript reads it back.
std::string SpellKey(std::string_view key);

// A time of day as {clock} writes it: HH:MM:SS.mmm.
std::string SpellClock(std::uint32_t ms_since_midnight);

// HH:MM:SS or HH:MM:SS.mmm, two digits each and three for the milliseconds,
// as milliseconds since midnight; nullopt for anything else.
std::optional<std::uint32_t> ParseTimeOfDayMs(std::string_view text);

}  // namespace qm
