/*
 * Starts the program and runs the lesson menu. MainProgram reads one image stream front to back:
 * the captions, the glyphs taken by the title sequence, and last the help line, so these steps
 * must keep their order. RunMenu then draws the menu, tracks the chosen lesson and hands the
 * screen to its procedure, until Esc. A Shell object holds the images and strings they share.
 */
#include "shell/main_program.h"

#include <string>

#include "console/glyphs.h"
#include "shell/artwork.h"
#include "shell/lesson_table.h"
#include "shell/title.h"

namespace qm {

namespace {

constexpr const char* kEnglishTitle = "Quillmere";

// Word 0 is the width in bits, word 1 the height, and set bits follow, so XORing the image inverts
// what lies under it. `words` must fit the size: 128 by 17 is 16 * 17 = 272 bytes or 136 words,
// and the header makes 138.
ImageArray SolidImage(int width_bits, int height, std::size_t words) {
  ImageArray image(words);
  image[0] = static_cast<std::uint16_t>(width_bits);
  image[1] = static_cast<std::uint16_t>(height);
  for (std::size_t i = 2; i < words; ++i) image[i] = 0xFFFF;
  return image;
}

struct Shell {
  ImageArray highlight_bar = SolidImage(128, 17, 138);  // `HighlightBar`
  ImageArray key_cell_mark = SolidImage(24, 20, 32);    // `KeyCellMark`
  ImageArray key_cell = ImageArray(32);                 // `KeyCellImage`
  ImageArray goal_line = ImageArray(449);               // `GoalLineImage`
  ImageArray help_line = ImageArray(kHelpLineWords);    // `HelpLine`
  MenuTables tables;
};

void DrawMenu(Console& con, Shell& shell) {
  con.SetMode(2);
  con.ClearScreen(ClearKind::WholeScreen);
  con.PutImageXor(48, 0, shell.help_line);
  con.Locate(2);
  for (int k = 1; k <= kLessonCount; ++k) {
    con.PrintText("     ");
    con.PrintText(std::string(1, LessonTable()[k - 1].letter));
    con.PrintText(shell.tables.titles[k - 1]);
    if (k % 3 == 0) con.PrintText("", kNewLine);
  }
  con.Locate(10, 79);
  con.DrawLine(0, 13, 639, 173, -1, LineKind::Box);
  con.DrawLine(8, 17, 631, 168, -1, LineKind::Box);
  con.PutImageXor(0, 180, shell.tables.key_bar);
}

// Titles stand three to a row, 25 columns (200 pixels) apart, with rows 18 lines apart: lesson 5
// gives x = 239, y = 36.
int HighlightX(int k) { return ((k - 1) % 3) * 200 + 39; }
int HighlightY(int k) { return ((k - 1) / 3) * 18 + 18; }
int KeyCellX(int k) { return 24 * k + 16; }

// Runs the menu until Esc.
void RunMenu(Console& con, Shell& shell) {
  int cur = 1;
  for (;;) {
    DrawMenu(con, shell);
    for (;;) {
      con.Locate(10, 19);
      con.PrintText(shell.tables.goals[cur - 1]);
      con.Locate(10, 79);
      const int hx = HighlightX(cur), hy = HighlightY(cur), kx = KeyCellX(cur);
      // A second XOR at the same place restores the picture, so hx, hy and kx keep the old
      // position for the calls after `cur` has moved.
      con.PutImageXor(hx, hy, shell.highlight_bar);
      con.PutImageXor(kx, 180, shell.key_cell_mark);
      std::string key;
      while (key.empty()) key = con.PollKey();
      int a = static_cast<unsigned char>(key.front());
      if (a >= 'a' && a <= 'z') a -= 32;
      const int scan_code = ScanCodeOf(key);
      if (a == kEscChar) return;
      // Leaves with the marks still drawn, so the key cell is captured inverted.
      if (a == kEnterChar) break;
      if (scan_code == scan::kLeft || scan_code == scan::kUp)
        cur = cur - 1 < 1 ? kLessonCount : cur - 1;
      if (scan_code == scan::kRight || scan_code == scan::kDown)
        cur = cur + 1 > kLessonCount ? 1 : cur + 1;
      // A letter only moves the highlight; Enter starts the lesson.
      for (int k = 1; k <= kLessonCount; ++k) {
        if (a == LessonTable()[k - 1].letter) cur = k;
      }
      con.PutImageXor(hx, hy, shell.highlight_bar);
      con.PutImageXor(kx, 180, shell.key_cell_mark);
    }
    const int kx = KeyCellX(cur);
    // Columns 19 to 58 of text row 10, where the goal was printed. Both images must be taken
    // before the lesson draws.
    con.CaptureImage(144, 162, 463, 179, shell.goal_line);
    con.CaptureImage(kx, 180, kx + 23, 199, shell.key_cell);
    const LessonRow& lesson = LessonTable()[cur - 1];
    LessonFrame frame(con, shell.key_cell, shell.goal_line, lesson.letter);
    con.SetFaultMark(lesson.fault_mark);
    lesson.procedure(frame);
    con.SetFaultMark(kMenuMark);
  }
}

}  // namespace

void MainProgram(Console& con, Language language) {
  const bool english = language == Language::kEnglish;
  // Must come before LoadMenuTables, which gets the catalogue back from the Console.
  con.SetCatalogue(english ? &EnglishCatalogue() : nullptr);
  Shell shell;
  ImageStream stream(english ? EnglishImageStream() : BuiltinImageStream());
  ImageArray captions[5] = {ImageArray(kCaptionWords[0]), ImageArray(kCaptionWords[1]),
                            ImageArray(kCaptionWords[2]), ImageArray(kCaptionWords[3]),
                            ImageArray(kCaptionWords[4])};
  for (int i = 0; i < 5; ++i) stream.Read(captions[i], kCaptionWords[i]);
  LoadMenuTables(shell.tables, con.Catalogue());
  con.SetFaultMark(kTitleMark);
  ShowTitleSequence(con, kEnglishTitle, captions, stream, shell.goal_line);
  stream.Read(shell.help_line, kHelpLineWords);
  con.SetFaultMark(kMenuMark);
  RunMenu(con, shell);
}

}  // namespace qm
