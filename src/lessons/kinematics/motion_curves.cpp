// Lesson B.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonMotionCurves(LessonFrame&) {}

}  // namespace qm
