#include "app/run_program.h"

#include <iostream>

#include "shell/main_program.h"

namespace qm {

ProgramEnd RunProgram(Console& con, Language language) {
  ProgramEnd end;
  try {
    MainProgram(con, language);
  } catch (const StopRequested&) {
  } catch (const ConsoleError& e) {
    end.exit_code = 3;
    end.fatal_message = e.what();
    std::cerr << e.what() << "\nin " << con.FaultMark() << "\n";
    try {
      con.ShowFatalReport(e.what());
    } catch (const StopRequested&) {
    }
  }
  return end;
}

ProgramEnd RunProgram(Platform& platform, Language language) {
  Console con(platform);
  return RunProgram(con, language);
}

}  // namespace qm
