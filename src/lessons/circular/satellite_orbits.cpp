// Lesson K.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonSatelliteOrbits(LessonFrame&) {}

}  // namespace qm
