// The lesson table: menu letters, titles, goal lines and procedures, and the
// key bar decoded from its hexadecimal text.
#pragma once

#include <array>
#include <string>

#include "console/image.h"
#include "shell/frame.h"

namespace qm {

inline constexpr int kLessonCount = 22;
inline constexpr int kTitleBytes = 19;
inline constexpr int kGoalBytes = 40;
inline constexpr std::size_t kKeyBarWords = 712;

struct LessonInfo {
  const char* name;  // the procedure's name, for fault reports
  void (*procedure)(LessonFrame&);
};

// Row k-1 holds lesson k (menu letter 64 + k).
const std::array<LessonInfo, kLessonCount>& LessonProcedures();

struct MenuTables {
  std::array<std::string, kLessonCount> titles;   // `LessonTitle`, GB2312, 19 bytes
  std::array<std::string, kLessonCount> goals;    // `LessonGoal`, GB2312, 40 bytes
  ImageArray key_bar = ImageArray(kKeyBarWords);  // `KeyBar`
};

void LoadMenuTables(MenuTables& tables);

// Decodes "02380014" followed by the 71 strings into words.
void DecodeKeyBar(ImageArray& key_bar);

}  // namespace qm
