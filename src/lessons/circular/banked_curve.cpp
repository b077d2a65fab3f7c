// Lesson H.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonBankedCurve(LessonFrame&) {}

}  // namespace qm
