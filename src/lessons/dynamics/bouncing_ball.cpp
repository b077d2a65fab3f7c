// Lesson N.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonBouncingBall(LessonFrame&) {}

}  // namespace qm
