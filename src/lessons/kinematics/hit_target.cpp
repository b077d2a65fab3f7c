// Lesson G.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonHitTarget(LessonFrame&) {}

}  // namespace qm
