// Lesson U.
#include "shell/lessons.h"

namespace qm {

// Not built yet: the menu comes straight back.
void LessonTravellingWave(LessonFrame&) {}

}  // namespace qm
