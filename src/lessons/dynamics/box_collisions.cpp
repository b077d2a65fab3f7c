// Lesson O.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonBoxCollisions(LessonFrame&) {}

}  // namespace qm
