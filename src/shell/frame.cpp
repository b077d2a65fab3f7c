/*
 * Sets up lesson screens, prompts for keys and numbers, and reports a run's values, working
 * through the Console that a LessonFrame holds. ShowExplanationPage chains the parts: screen,
 * lines, then a wait in KeyPrompt. ParameterPrompt repeats its question, with ShowInputError
 * between tries, until the caller's test accepts the number. Waits are loops that poll the
 * console's keys or timer. The publishing functions fill a Publication and hand it to the same
 * console.
 */
#include "shell/frame.h"

#include <cmath>
#include <span>

namespace qm {

namespace {

const char* PromptLiteral(int mode) {
  switch (mode) {
    case kPromptContinue:
      return "按任意键继续.";
    case kPromptExit:
    case kPromptPoll:
      return "按任意键退出.";
    case kPromptEscOrGo:
      return "按ESC键退出,任意键继续.";
    default:
      return "";
  }
}

}  // namespace

void PrintLines(Console& con, std::initializer_list<TextLine> lines) {
  for (const TextLine& line : lines) {
    con.Locate(line.row, line.col);
    con.PrintText(Utf8ToGb2312(line.utf8), kNewLine);
  }
}

void SetupLessonScreen(LessonFrame& frame, int& stage) {
  Console& con = frame.console();
  // Brings any stage to 1 or 2 and writes it back to the caller: odd gives 1, even gives 2, so 3
  // becomes 1 and 4 becomes 2. The result is also the display mode and sets the goal line's x
  // below, 72 or 144.
  stage = 2 - (stage & 1);
  con.SetMode(stage);
  con.ClearScreen(ClearKind::WholeScreen);
  con.SetTextWindow(1, 10);
  con.ClearScreen(ClearKind::TextWindow);
  con.PutImageXor(0, 180, frame.key_cell());
  con.PutImageXor(72 * stage, 181, frame.goal_line());
}

std::string KeyPrompt(LessonFrame& frame, int mode) {
  Console& con = frame.console();
  con.Locate(10, 1);
  con.PrintText(Utf8ToGb2312(PromptLiteral(mode)));
  std::string key = con.PollKey();
  // This mode never waits: the key is empty when none was pressed.
  if (mode == kPromptPoll) return key;
  while (key.empty()) key = con.PollKey();
  // A held key keeps sending the same key: read its repeats off, with a
  // beep for each, so they do not act on the next screen.
  for (;;) {
    const std::string again = con.PollKey();
    if (again != key) break;
    con.Beep();
  }
  return key;
}

void Pause(Console& con, int n) {
  const float t0 = con.ReadTimer();
  const double d = n / 100.0;
  for (;;) {
    const double e = static_cast<double>(con.ReadTimer()) - t0;
    // The wait is n hundredths of a second, so 50 ends just past 0.5 s. A negative difference
    // means the timer restarted at midnight; ending there avoids waiting for nearly a day.
    if (e > d || e < 0) return;
  }
}

void Pause(LessonFrame& frame, int n) { Pause(frame.console(), n); }

void ShowInputError(LessonFrame& frame) {
  Console& con = frame.console();
  con.Locate(10, 20);
  con.PrintText("数据输入错误, 检查后重输."_gb);
  con.Beep();
  const float t0 = con.ReadTimer();
  for (;;) {
    // The clock restarts at 0 at midnight; the message still goes after 3 s.
    double e = static_cast<double>(con.ReadTimer()) - t0;
    // From 86399 to 1 the difference is -86398, which becomes 2 s.
    if (e < 0) e += 86400;
    if (e > 3) break;
    if (!con.PollKey().empty()) break;
  }
  con.Locate(10, 20);
  // Covers the message exactly: 11 Chinese characters of two bytes each and 3 ASCII ones make 25.
  con.PrintText(std::string(25, ' '));
}

void ShowExplanationPage(LessonFrame& frame, std::initializer_list<TextLine> lines) {
  int stage = 1;
  // An odd stage stays as it is, so the page is in mode 1 and no caller's stage changes.
  SetupLessonScreen(frame, stage);
  PrintLines(frame.console(), lines);
  KeyPrompt(frame, kPromptContinue);
}

float ParameterPrompt(LessonFrame& frame, int row, int col, std::string_view prompt_gb,
                      std::optional<float> default_value,
                      const std::function<bool(float)>& accept) {
  Console& con = frame.console();
  for (;;) {
    con.Locate(row, col);
    con.PrintText(prompt_gb);
    // "? " goes over the first of the prompt's six closing blanks.
    con.Locate(row, std::max(1, con.CursorColumn() - 6));
    float v = con.InputNumber();
    // With a default, an entered 0 means the default, which must still pass `accept`.
    if (default_value && v == 0) v = *default_value;
    if (accept(v)) return v;
    ShowInputError(frame);
  }
}

float RoundToPlaces(float x, int places) {
  double scale = 1;
  for (int i = 0; i < places; ++i) scale *= 10;
  // Halves round upwards: to 0 places, 2.5 gives 3 but -2.5 gives -2.
  return static_cast<float>(std::floor(static_cast<double>(x) * scale + 0.5) / scale);
}

void BeginRun(LessonFrame& frame) {
  Publication p;
  p.kind = Publication::Kind::Run;
  p.lesson = frame.letter();
  frame.console().Publish(p);
}

namespace {

void PublishValue(LessonFrame& frame, Publication::Kind kind, std::string_view name, float value) {
  Publication p;
  p.kind = kind;
  // The spans view this function's own parameters, so they hold only until it returns.
  p.names = std::span(&name, 1);
  p.values = std::span(&value, 1);
  frame.console().Publish(p);
}

}  // namespace

void PublishEntry(LessonFrame& frame, std::string_view name, float value) {
  PublishValue(frame, Publication::Kind::Entry, name, value);
}

void PublishResult(LessonFrame& frame, std::string_view name, float value) {
  PublishValue(frame, Publication::Kind::Result, name, value);
}

void PublishSeriesColumns(LessonFrame& frame, std::initializer_list<std::string_view> names) {
  Publication p;
  p.kind = Publication::Kind::Series;
  p.names = std::span(names.begin(), names.size());
  frame.console().Publish(p);
}

void PublishStepAt(LessonFrame& frame, int row, int column, std::initializer_list<float> values) {
  Publication p;
  p.kind = Publication::Kind::Step;
  p.values = std::span(values.begin(), values.size());
  p.row = row;
  p.column = column;
  frame.console().Publish(p);
}

void PublishStep(LessonFrame& frame, std::initializer_list<float> values) {
  // Row -1 and column 0 stand for a step given without a position.
  PublishStepAt(frame, -1, 0, values);
}

}  // namespace qm
