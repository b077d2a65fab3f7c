// Lesson Q.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonTranslationRotation(LessonFrame&) {}

}  // namespace qm
