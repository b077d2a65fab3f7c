// The whole program: start-up, the title sequence, then the lesson menu
// until Esc.
#pragma once

#include "console/console.h"
#include "shell/english.h"

namespace qm {

// In English the Console prints from the English catalogue, and the
// lettered pictures (captions, title glyphs, help line) are the English ones.
void MainProgram(Console& con, Language language = Language::kChinese);

}  // namespace qm
