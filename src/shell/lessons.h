// The 22 lesson procedures. Each owns the screen until it returns and keeps
// nothing between calls.
#pragma once

#include "shell/frame.h"

namespace qm {

// Kinematics and projectiles
void LessonUniformAcceleration(LessonFrame& frame);  // A
void LessonMotionCurves(LessonFrame& frame);         // B
void LessonFreeFall(LessonFrame& frame);             // C
void LessonVerticalThrow(LessonFrame& frame);        // D
void LessonObliqueThrow(LessonFrame& frame);         // E
void LessonSafetyParabola(LessonFrame& frame);       // F
void LessonHitTarget(LessonFrame& frame);            // G
void LessonOutflow(LessonFrame& frame);              // R
// Circular motion and gravitation
void LessonBankedCurve(LessonFrame& frame);      // H
void LessonPendulum(LessonFrame& frame);         // I
void LessonLoopTrack(LessonFrame& frame);        // J
void LessonSatelliteOrbits(LessonFrame& frame);  // K
void LessonMovingSatellite(LessonFrame& frame);  // L
// Dynamics, collisions and statics
void LessonAtwoodMachine(LessonFrame& frame);        // M
void LessonBouncingBall(LessonFrame& frame);         // N
void LessonBoxCollisions(LessonFrame& frame);        // O
void LessonLadder(LessonFrame& frame);               // P
void LessonTranslationRotation(LessonFrame& frame);  // Q
// Waves and sound
void LessonSupersonicFlight(LessonFrame& frame);  // S
void LessonBeats(LessonFrame& frame);             // T
void LessonTravellingWave(LessonFrame& frame);    // U
void LessonStandingWave(LessonFrame& frame);      // V

}  // namespace qm
