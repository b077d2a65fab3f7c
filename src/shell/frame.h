// The frame every lesson runs in: its two pages, key prompts on row 10,
// timed steps, and parameter entry with the input-error message.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/glyphs.h"
#include "console/image.h"

namespace qm {

// What a lesson gets from the menu: the Console and the two images captured
// just before it was called (its inverted icon and its goal line).
class LessonFrame {
 public:
  LessonFrame(Console& console, const ImageArray& key_cell, const ImageArray& goal_line,
              char letter = 0)
      : console_(console), key_cell_(key_cell), goal_line_(goal_line), letter_(letter) {}
  Console& console() { return console_; }
  char letter() const { return letter_; }
  const ImageArray& key_cell() const { return key_cell_; }
  const ImageArray& goal_line() const { return goal_line_; }

 private:
  Console& console_;
  const ImageArray& key_cell_;
  const ImageArray& goal_line_;
  char letter_;
};

// A text of a lesson page at its place.
struct TextLine {
  int row;
  int col;
  const char* utf8;
};
// Prints each text at its place with a line end, in order.
void PrintLines(Console& con, std::initializer_list<TextLine> lines);

// Odd stages become 1 (mode 1, the explanation page), even ones 2 (mode 2,
// the demonstration page); the caller's variable receives the new value.
void SetupLessonScreen(LessonFrame& frame, int& stage);

// The explanation page: stage 1 (mode 1) with its texts, then the key
// prompt that continues.
void ShowExplanationPage(LessonFrame& frame, std::initializer_list<TextLine> lines);

// Key prompt modes.
inline constexpr int kPromptContinue = 1;  // "按任意键继续." and wait
inline constexpr int kPromptExit = 2;      // "按任意键退出." and wait
inline constexpr int kPromptPoll = 3;      // "按任意键退出." and return at once
inline constexpr int kPromptEscOrGo = 4;   // "按ESC键退出,任意键继续." and wait

// Prints the mode's literal at row 10, column 1, and returns the key read
// (empty only in mode 3). A held key's repeats are read off with a beep each.
std::string KeyPrompt(LessonFrame& frame, int mode);

// Busy-waits until the clock reads more than n/100 s after the start, or
// reads less than the start (midnight).
void Pause(LessonFrame& frame, int n);
void Pause(Console& con, int n);

// The input-error message on row 10 for up to 3 s or a key, then erased.
void ShowInputError(LessonFrame& frame);

// One parameter asked for in the usual way: the prompt (ending in 6 blanks)
// at (row, col), "? " over its first blank, the entry; 0 (an empty entry
// included) becomes `default_value` when there is one; a value failing
// `accept` shows the input error and asks again at the same place.
float ParameterPrompt(LessonFrame& frame, int row, int col, std::string_view prompt_gb,
                      std::optional<float> default_value, const std::function<bool(float)>& accept);

// x rounded to `places` decimals for printing, halves up, as the lessons'
// worked values are: floor(x * 10^places + 0.5) / 10^places in double,
// stored as a float.
float RoundToPlaces(float x, int places);

// What a run computed, published beside the picture (never drawn, never
// waited for). A run begins with BeginRun; its entries, results and series
// follow. Names are the lesson's symbols with their units ("L/cm", "T/s").
void BeginRun(LessonFrame& frame);
void PublishEntry(LessonFrame& frame, std::string_view name, float value);
void PublishResult(LessonFrame& frame, std::string_view name, float value);
// The run's series: its columns, the time of the motion first, then one row
// a step. PublishStepAt fills cells of a row already begun, from `column` on
// (a lesson that draws one curve after another over the same times).
void PublishSeriesColumns(LessonFrame& frame, std::initializer_list<std::string_view> names);
void PublishStep(LessonFrame& frame, std::initializer_list<float> values);
void PublishStepAt(LessonFrame& frame, int row, int column, std::initializer_list<float> values);

}  // namespace qm
