// Lesson A.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonUniformAcceleration(LessonFrame&) {}

}  // namespace qm
