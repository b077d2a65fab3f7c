// Lesson D.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonVerticalThrow(LessonFrame&) {}

}  // namespace qm
