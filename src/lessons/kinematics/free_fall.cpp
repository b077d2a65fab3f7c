// Lesson C.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonFreeFall(LessonFrame&) {}

}  // namespace qm
