// Lesson V.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonStandingWave(LessonFrame&) {}

}  // namespace qm
