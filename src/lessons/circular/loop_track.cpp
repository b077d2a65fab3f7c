// Lesson J.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonLoopTrack(LessonFrame&) {}

}  // namespace qm
