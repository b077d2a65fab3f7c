// The program in a web page: no command line, the browser backend with the
// page's settings, and the page told how it ended.
#include "app/run_program.h"
#include "platform/web/web_platform.h"
#include "shell/lesson_table.h"

int main() {
  qm::host::SessionOptions options;
  options.controls = qm::PageSettings();
  options.lesson_letter = qm::LessonLetterOfMark;
  std::unique_ptr<qm::Platform> platform = qm::MakeWebPlatform(options);
  const qm::ProgramEnd end = qm::RunProgram(*platform);
  qm::ReportWebExit(end.exit_code);
  return end.exit_code;
}
