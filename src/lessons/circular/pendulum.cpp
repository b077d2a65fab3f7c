// Lesson I.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonPendulum(LessonFrame&) {}

}  // namespace qm
