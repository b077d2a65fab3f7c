// Lesson H: the bank angle of a road that lets a car take a curve of radius R
// at speed V with no friction, A = arctan(V^2 / (R g)).
#include <cmath>

#include "shell/lessons.h"

namespace qm {

namespace {

// The figure is laid out on a square grid; its y is divided by 2.4 because a
// mode-2 pixel is 2.4 times taller than wide.
void FigureLine(Console& con, double x1, double y1, double x2, double y2) {
  con.DrawLine(x1, y1 / 2.4, x2, y2 / 2.4);
}

// The road's cross-section and the car standing on its banked surface.
void DrawRoadAndCar(Console& con) {
  FigureLine(con, 300, 160, 300, 80);
  FigureLine(con, 300, 80, 500, 160);
  FigureLine(con, 500, 160, 300, 160);
  FigureLine(con, 348, 99, 388, 115);
  FigureLine(con, 388, 115, 400, 85);
  FigureLine(con, 400, 85, 360, 70);
  FigureLine(con, 360, 70, 348, 99);
}

}  // namespace

void LessonBankedCurve(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "汽车转弯处路面的倾角"},
                              {6, 8, "参考数据:汽车速度V=5;转弯半径R=20"}});

  // The question.
  int stage = 2;
  SetupLessonScreen(frame, stage);
  PrintLines(con, {{2, 2, "如右图,当汽车以速率V沿"},
                   {3, 2, "半径为R的圆周转弯时,若"},
                   {4, 2, "欲其与路面间不存在摩擦力,"},
                   {5, 2, "路面的倾角A应等于多大?"}});
  DrawRoadAndCar(con);
  KeyPrompt(frame, kPromptContinue);

  // The forces on the car and the equations.
  stage = 2;
  SetupLessonScreen(frame, stage);
  PrintLines(con, {{2, 2, "如右图,作用在汽车上的力"}, {3, 2, "有:重力W,法向反作用力N。"}});
  DrawRoadAndCar(con);
  FigureLine(con, 375, 93, 375, 125);  // the weight W
  FigureLine(con, 375, 93, 386, 63);   // the normal force N
  PrintLines(con, {{4, 2, "则有   F=NSINA         (1)"},
                   {5, 2, "       W=NCOSA         (2)"},
                   {6, 2, "所以 A=arg Tg(V^2/(Rg))    (3)"}});
  KeyPrompt(frame, kPromptContinue);

  // The calculation.
  stage = 2;
  SetupLessonScreen(frame, stage);
  const float R = ParameterPrompt(frame, 4, 2, "转弯半径R=(5～20) [10]      "_gb, 10.0f,
                                  [](float v) { return v > 4.9f && v <= 20; });
  const float V = ParameterPrompt(frame, 5, 2, "汽车速度V=(2～6) [5]      "_gb, 5.0f,
                                  [](float v) { return v > 1.9f && v < 6.1f; });
  BeginRun(frame);
  PublishEntry(frame, "R/m", R);
  PublishEntry(frame, "V/(m/s)", V);
  const float A = static_cast<float>(
      std::atan(std::pow(static_cast<double>(V), 2) / (static_cast<double>(R) * 9.8)) * 57.3);
  con.Locate(7, 2);
  con.PrintText("路面倾角A="_gb);
  con.PrintNumber(RoundToPlaces(A, 2), kNewLine);
  PublishResult(frame, "A/deg", A);
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
