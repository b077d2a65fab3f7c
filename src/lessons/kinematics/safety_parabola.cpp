// Lesson F.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonSafetyParabola(LessonFrame&) {}

}  // namespace qm
