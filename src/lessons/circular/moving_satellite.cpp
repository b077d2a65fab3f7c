// Lesson L.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonMovingSatellite(LessonFrame&) {}

}  // namespace qm
