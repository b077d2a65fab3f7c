#include "platform/host/prepared_start.h"

#include <utility>

namespace qm::host {

namespace {

// Entries are numbers as the number entry takes them; a few characters of
// them are not safe as they stand in an address or on a command line.
std::string EscapedForQuery(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || c == '.' ||
        c == '-' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
  }
  return out;
}

std::string Joined(const std::vector<std::string>& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? "," : "") + entries[i];
  return out;
}

}  // namespace

std::string PreparedQuery(char letter, const std::vector<std::string>& entries, bool english) {
  std::string q = std::string("?lesson=") + letter;
  if (!entries.empty()) {
    q += "&entries=";
    for (std::size_t i = 0; i < entries.size(); ++i)
      q += (i ? "," : "") + EscapedForQuery(entries[i]);
  }
  return english ? q + "&lang=en" : q;
}

std::string PreparedCommandLine(char letter, const std::vector<std::string>& entries,
                                bool english) {
  std::string line =
      std::string("quillmere ") + (english ? "--lang en " : "") + "--lesson " + letter;
  if (entries.empty()) return line;
  const std::string list = Joined(entries);
  bool plain = !list.empty();
  for (const char c : list) {
    const auto b = static_cast<unsigned char>(c);
    plain = plain && ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') ||
                      c == '.' || c == ',' || c == '-' || c == '+');
  }
  if (plain) return line + " --entries " + list;
  // Single quotes keep everything but themselves, which no number holds.
  return line + " --entries '" + list + "'";
}

PreparedTypist::PreparedTypist(PreparedStart start) : start_(std::move(start)) {}

void PreparedTypist::SetScene(std::string_view mark) {
  scene_ = mark;
  if (state_ != State::Lesson) return;
  if (mark == start_.lesson_mark) {
    in_lesson_ = true;
  } else if (in_lesson_) {
    state_ = State::Done;  // the lesson ended before its entries were typed
  }
}

void PreparedTypist::Bell() {
  // The bell at an entry is a refused value (or a key the entry refused):
  // the prompt, and the rest, are the person's.
  if (any_entry_) state_ = State::Done;
}

std::optional<std::string> PreparedTypist::Poll(Reading reading, bool may_type) {
  switch (state_) {
    case State::Done:
      return std::nullopt;
    case State::Title:
      // Any key ends the title; it reaches nothing else.
      if (!may_type || scene_ != kTitleMark) return std::nullopt;
      state_ = State::MenuLetter;
      return " ";
    case State::MenuLetter:
    case State::MenuEnter:
      if (!may_type || reading != Reading::Keys || scene_ != kMenuMark) return std::nullopt;
      if (state_ == State::MenuLetter) {
        state_ = State::MenuEnter;
        return std::string(1, start_.letter);
      }
      state_ = State::Lesson;
      return "\r";
    case State::Lesson:
      break;
  }
  if (!in_lesson_ || reading != Reading::Keys) return std::nullopt;
  if (cursor_) {
    if (entry_ >= start_.entries.size()) {
      state_ = State::Done;  // a prompt with nothing left to type
      return std::nullopt;
    }
    if (!may_type) return std::nullopt;
    any_entry_ = true;
    const std::string& entry = start_.entries[entry_];
    if (typed_ < entry.size()) return std::string(1, entry[typed_++]);
    typed_ = 0;
    if (++entry_ == start_.entries.size()) state_ = State::Done;
    return "\r";
  }
  // A key read outside a number prompt: before the first entry it is a
  // page to pass over (every page before the prompts, or only the first
  // of a lesson without any); after it, the program asks the person.
  if (any_entry_ || (mode_ != 1 && !start_.asks_numbers)) {
    state_ = State::Done;
    return std::nullopt;
  }
  if (!may_type) return std::nullopt;
  return " ";
}

}  // namespace qm::host
