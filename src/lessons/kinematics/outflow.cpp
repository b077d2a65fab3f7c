// Lesson R.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonOutflow(LessonFrame&) {}

}  // namespace qm
