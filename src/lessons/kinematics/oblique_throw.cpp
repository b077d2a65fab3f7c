// Lesson E.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonObliqueThrow(LessonFrame&) {}

}  // namespace qm
