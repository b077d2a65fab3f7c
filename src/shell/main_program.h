// The whole program: start-up, the title sequence, then the lesson menu
// until Esc.
#pragma once

#include "console/console.h"

namespace qm {

void MainProgram(Console& con);

}  // namespace qm
