/*
 * Runs MainProgram on a Console and turns the exceptions that end it into a ProgramEnd: a stop
 * keeps status 0, a Console error gives 3.
 */
#include "app/run_program.h"

#include <cstdio>

#include "shell/main_program.h"

namespace qm {

ProgramEnd RunProgram(Console& con, Language language) {
  ProgramEnd end;
  try {
    MainProgram(con, language);
  } catch (const StopRequested&) {
  } catch (const ConsoleError& e) {
    // Set before the report, which a stop may cut short.
    end.exit_code = 3;
    end.fatal_message = e.what();
    // stdio, not iostreams: the page's program carries no stream library.
    std::fprintf(stderr, "%s\nin %s\n", e.what(), con.FaultMark().c_str());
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
