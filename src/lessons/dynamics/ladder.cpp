// Lesson P.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonLadder(LessonFrame&) {}

}  // namespace qm
