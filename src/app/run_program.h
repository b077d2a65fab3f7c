// The one run path of the program, the same for every backend.
#pragma once

#include <string>

#include "console/console.h"
#include "platform/platform.h"
#include "shell/english.h"

namespace qm {

struct ProgramEnd {
  int exit_code = 0;          // 0 normal end or stop, 3 after a fatal Console error
  std::string fatal_message;  // the fault's message, if any
};

// Runs the program on `con` until it ends or the backend throws
// StopRequested. A fatal Console error goes to standard error (its message,
// then "in" and the fault mark) and becomes the program's last screen, which
// waits for one key; a stop while it waits still ends with status 3.
ProgramEnd RunProgram(Console& con, Language language = Language::kChinese);

// The same on a Console of its own over `platform`, for a backend that needs
// nothing of the Console once the program has ended.
ProgramEnd RunProgram(Platform& platform, Language language = Language::kChinese);

}  // namespace qm
