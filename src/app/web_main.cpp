// The program in a web page: no command line, the browser backend, and the
// page told how it ended.
#include "app/run_program.h"
#include "platform/web/web_platform.h"

int main() {
  std::unique_ptr<qm::Platform> platform = qm::MakeWebPlatform();
  const qm::ProgramEnd end = qm::RunProgram(*platform);
  qm::ReportWebExit(end.exit_code);
  return end.exit_code;
}
