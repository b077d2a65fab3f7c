// Lesson M.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonAtwoodMachine(LessonFrame&) {}

}  // namespace qm
