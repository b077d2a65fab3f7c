// The lesson table: one row per lesson with its menu letter, title, goal
// line, procedure and fault mark; and the key bar decoded from its
// hexadecimal text.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "console/image.h"
#include "console/text_catalogue.h"
#include "shell/frame.h"

namespace qm {

inline constexpr int kLessonCount = 22;
inline constexpr int kTitleBytes = 19;
inline constexpr int kGoalBytes = 40;
inline constexpr std::size_t kKeyBarWords = 712;

struct LessonRow {
  char letter;  // the menu letter, 'A' for the first row and on in order
  // The title and goal line (UTF-8) with the blanks that pad them to 19 and
  // 40 bytes in GB2312: the menu prints titles back to back and the goal
  // line is captured as a 320-pixel image.
  int title_lead;
  const char* title;
  int title_trail;
  int goal_lead;
  const char* goal;
  int goal_trail;
  void (*procedure)(LessonFrame&);
  const char* fault_mark;  // the procedure's name, for fault reports
};

// `LessonTable`: row k-1 holds lesson k.
const std::array<LessonRow, kLessonCount>& LessonTable();

// The menu letter of the lesson whose procedure has fault mark `mark`, or 0
// (the title, the menu).
char LessonLetterOfMark(std::string_view mark);

struct MenuTables {
  std::array<std::string, kLessonCount> titles;   // `LessonTitle`, GB2312, 19 bytes
  std::array<std::string, kLessonCount> goals;    // `LessonGoal`, GB2312, 40 bytes
  ImageArray key_bar = ImageArray(kKeyBarWords);  // `KeyBar`
};

// Fills the titles and goal lines in the Console's language: an English
// title keeps the one blank before it, an English goal line is centred.
void LoadMenuTables(MenuTables& tables, const TextCatalogue* catalogue = nullptr);

// Decodes "02380014" followed by the 71 strings into words.
void DecodeKeyBar(ImageArray& key_bar);

}  // namespace qm
