/*
 * Keeps the menu's fixed data in one compile-time table and turns it into what the menu shows:
 * GB2312 strings of fixed width and the words of the key bar's image. LoadMenuTables sets the
 * Chinese text first, overwrites it where a catalogue has a translation, and decodes the key bar
 * last. LessonLetterOfMark searches the same table from procedure name back to letter.
 */
#include "shell/lesson_table.h"

#include <algorithm>
#include <string_view>

#include "console/glyphs.h"
#include "shell/artwork.h"
#include "shell/lessons.h"

namespace qm {

namespace {

// The width is right only if the row's counts are: for title A, 1 blank, 5 characters of 2 bytes
// and 8 blanks make 19. Neither count may be negative, as the cast would make it huge.
std::string Padded(int lead, const char* text, int trail) {
  return std::string(static_cast<std::size_t>(lead), ' ') + Utf8ToGb2312(text) +
         std::string(static_cast<std::size_t>(trail), ' ');
}

// `text` after `lead` blanks, blanks up to `width` bytes.
std::string FittedTo(int width, int lead, std::string_view text) {
  std::string out = std::string(static_cast<std::size_t>(std::max(lead, 0)), ' ');
  out += text;
  // Pads short text and cuts long text, so the result is exactly `width` bytes either way.
  out.resize(static_cast<std::size_t>(width), ' ');
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

// Takes the pointer and its name from one token, so a row's procedure and fault mark cannot
// disagree.
#define QM_LESSON(procedure) procedure, #procedure

const std::array<LessonRow, kLessonCount>& LessonTable() {
  static constexpr std::array<LessonRow, kLessonCount> kTable = {{
      {'A', 1, "匀加速运动", 8, 10, "观察V0和a对S的影响", 12, QM_LESSON(LessonUniformAcceleration)},
      {'B', 1, "速度位移曲线", 6, 7, "观察S-t和V-t曲线的对应关系", 7,
       QM_LESSON(LessonMotionCurves)},
      {'C', 1, "自由落体", 10, 6, "对比在真空和介质中落体的差别", 6, QM_LESSON(LessonFreeFall)},
      {'D', 1, "上抛运动", 10, 6, "对比在真空和介质中上抛的差别", 6,
       QM_LESSON(LessonVerticalThrow)},
      {'E', 1, "斜抛运动", 10, 6, "对比在真空和介质中斜抛的差别", 6, QM_LESSON(LessonObliqueThrow)},
      {'F', 1, "安全抛物线", 8, 9, "了解安全抛物线的意义", 11, QM_LESSON(LessonSafetyParabola)},
      {'G', 1, "百发百中", 10, 7, "了解力的独立作用原理的意义", 7, QM_LESSON(LessonHitTarget)},
      {'H', 1, "汽车转弯问题", 6, 8, "掌握圆周运动公式及其应用", 8, QM_LESSON(LessonBankedCurve)},
      {'I', 1, "单摆运动", 10, 8, "了解单摆运动的非匀加速性", 8, QM_LESSON(LessonPendulum)},
      {'J', 1, "小球沿圆环滚落", 4, 10, "掌握圆周运动公式", 14, QM_LESSON(LessonLoopTrack)},
      {'K', 1, "卫星轨道", 10, 8, "总结卫星轨道的各种情况", 10, QM_LESSON(LessonSatelliteOrbits)},
      {'L', 1, "运动卫星", 10, 40, "", 0, QM_LESSON(LessonMovingSatellite)},
      {'M', 1, "阿特武德机", 8, 10, "熟练掌握隔离法解题", 12, QM_LESSON(LessonAtwoodMachine)},
      {'N', 1, "球的弹跳碰撞", 6, 3, "观察对不同的恢复系数e,回跳高度不同", 3,
       QM_LESSON(LessonBouncingBall)},
      {'O', 1, "小球连续斜碰撞", 4, 12, "了解斜碰撞结果", 14, QM_LESSON(LessonBoxCollisions)},
      {'P', 1, "人爬梯最大高度", 4, 12, "应用隔离法解题", 14, QM_LESSON(LessonLadder)},
      {'Q', 1, "平动和转动", 8, 5, "了解一般运动可分解为平动和转动", 5,
       QM_LESSON(LessonTranslationRotation)},
      {'R', 1, "小孔出流", 10, 5, "出流速度与小孔到液面的高度有关", 5, QM_LESSON(LessonOutflow)},
      {'S', 1, "超音速飞行", 8, 10, "了解超音速飞行意义", 12, QM_LESSON(LessonSupersonicFlight)},
      {'T', 1, "谐振动和拍", 8, 10, "了解谐振和拍的意义", 12, QM_LESSON(LessonBeats)},
      {'U', 1, "简谐波", 12, 0, "观察行波波形与振幅A 频率N和位相角B的关系", 0,
       QM_LESSON(LessonTravellingWave)},
      {'V', 1, "驻波", 14, 0, "观察驻波波形与振幅A 频率N和位相角B的关系", 0,
       QM_LESSON(LessonStandingWave)},
  }};
  return kTable;
}

char LessonLetterOfMark(std::string_view mark) {
  for (const LessonRow& row : LessonTable()) {
    if (mark == row.fault_mark) return row.letter;
  }
  return 0;
}

#undef QM_LESSON

void DecodeKeyBar(ImageArray& key_bar) {
  // These digits become the image header, width 0x0238 = 568 and height 0x0014 = 20; 71 bytes by
  // 20 lines is 710 words, and the 2 header words make kKeyBarWords.
  std::string text = "02380014";
  for (const char* part : kKeyBarHex) text += part;
  // Stops after the last whole group of four digits or at kKeyBarWords, whichever comes first.
  for (std::size_t i = 0; i < kKeyBarWords && 4 * i + 3 < text.size(); ++i) {
    unsigned v = 0;
    for (std::size_t k = 0; k < 4; ++k)
      v = v * 16 + static_cast<unsigned>(HexDigit(text[4 * i + k]));
    key_bar[i] = static_cast<std::uint16_t>(v);
  }
}

void LoadMenuTables(MenuTables& tables, const TextCatalogue* catalogue) {
  for (int k = 0; k < kLessonCount; ++k) {
    const LessonRow& row = LessonTable()[static_cast<std::size_t>(k)];
    tables.titles[k] = Padded(row.title_lead, row.title, row.title_trail);
    tables.goals[k] = Padded(row.goal_lead, row.goal, row.goal_trail);
    if (catalogue == nullptr) continue;
    // Looked up by the unpadded GB2312 text; when nothing is found, the Chinese title set above
    // stays.
    if (const auto title = catalogue->FindMenuTitle(Utf8ToGb2312(row.title))) {
      tables.titles[k] = FittedTo(kTitleBytes, row.title_lead, *title);
    }
    if (const auto goal = catalogue->Find(Utf8ToGb2312(row.goal))) {
      // The size is made an int before subtracting, so a goal over 40 bytes gives a negative lead,
      // which FittedTo takes as 0. A 25-byte goal gets 7 blanks before and 8 after.
      tables.goals[k] =
          FittedTo(kGoalBytes, (kGoalBytes - static_cast<int>(goal->size())) / 2, *goal);
    }
  }
  DecodeKeyBar(tables.key_bar);
}

}  // namespace qm
