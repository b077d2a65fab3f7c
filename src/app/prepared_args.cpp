/*
 * Checks a lesson letter and a comma-separated list of entries and builds a PreparedStart from
 * them. ParsePreparedStart settles the letter first, because the lesson decides whether entries
 * are allowed, then splits the list and has IsEntry test each piece with the number entry's own
 * conversion. The first wrong part ends the check with one message.
 */
#include "app/prepared_args.h"

#include <cstring>

#include "console/entry_editor.h"
#include "console/number_entry.h"
#include "shell/lesson_table.h"

namespace qm {

namespace {

bool IsEntry(const std::string& e) {
  if (e.empty()) return true;  // Enter alone: the default
  if (e.size() > EntryEditor::kMaxLength) return false;
  for (const char c : e) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return ConvertEntry(e).status == EntryValue::Status::Ok;
}

}  // namespace

std::optional<host::PreparedStart> ParsePreparedStart(const std::optional<std::string>& lesson,
                                                      const std::optional<std::string>& entries,
                                                      std::string& error) {
  if (!lesson) {
    if (entries) error = "--entries goes with --lesson";
    return std::nullopt;
  }
  const std::string& l = *lesson;
  // Subtracting 32 makes an ASCII capital: 'c' (99) becomes 'C' (67). An empty string reads its
  // terminating null here and fails the size test below.
  const char letter = l.size() == 1 && l[0] >= 'a' && l[0] <= 'z' ? l[0] - 32 : l[0];
  if (l.size() != 1 || letter < 'A' || letter >= 'A' + kLessonCount) {
    error = "--lesson is one letter from A to V, not '" + l + "'";
    return std::nullopt;
  }
  host::PreparedStart start;
  start.letter = letter;
  const LessonRow& row = LessonTable()[letter - 'A'];
  start.lesson_mark = row.fault_mark;
  start.asks_numbers = std::strchr(kLessonsWithoutEntries, letter) == nullptr;
  if (!entries) return start;
  if (!start.asks_numbers) {
    error = std::string("lesson ") + letter +
            " asks for no numbers; --entries is for a lesson that does";
    return std::nullopt;
  }
  std::size_t from = 0;
  for (;;) {
    const std::size_t comma = entries->find(',', from);
    // For the last piece comma is npos, which as a length takes the rest. "1,,3" gives "1", "" and
    // "3".
    const std::string e = entries->substr(from, comma == std::string::npos ? comma : comma - from);
    if (!IsEntry(e)) {
      error = "--entries is a list of numbers separated by commas, and '" + e + "' is not one";
      return std::nullopt;
    }
    start.entries.push_back(e);
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return start;
}

}  // namespace qm
