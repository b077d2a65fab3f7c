// Lesson B: the V-t graph of a motion in three stages (speeding up, steady,
// slowing down), then the matching S-t curve drawn step by step.
#include <cmath>

#include "shell/lessons.h"

namespace qm {

namespace {

// Both graphs: time t at x = 50 + t, the time axis at y = 100.
constexpr double kOriginX = 50;
constexpr double kAxisY = 100;
// A displacement S is drawn at y = 100 - S / 4.8.
constexpr double kMetresPerPixel = 4.8;

void DrawTimeLabels(Console& con) {
  // Labels 0..400 under x = 50, 150, .., 450, placed on the text grid.
  for (int j = 0; j <= 4; ++j) {
    con.Locate(7, static_cast<int>(std::nearbyint(12.5 * j + 5)));
    con.PrintNumber(static_cast<float>(100 * j));
  }
}

void DrawStageMarkers(LessonFrame& frame, double top_y, bool pause) {
  Console& con = frame.console();
  for (int m = 5; m <= 20; m += 5) {
    con.DrawLine(20 * m + kOriginX, kAxisY, 20 * m + kOriginX, top_y);
    if (pause) Pause(frame, 1);
  }
}

}  // namespace

void LessonMotionCurves(LessonFrame& frame) {
  Console& con = frame.console();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学演示实验"}, {5, 8, "V-t曲线和S-t曲线"}});

  // The velocity graph: V = 1 is drawn 50 pixels above the time axis.
  int stage = 2;
  SetupLessonScreen(frame, stage);
  con.Locate(1, 1);
  con.PrintText("图示质点直线运动的V-t曲线,试绘制相应的S-t曲线。"_gb, kNewLine);
  con.DrawLine(50, 100, 590, 100);
  con.DrawLine(50, 100, 50, 35);
  con.DrawLine(50, 100, 150, 50);
  con.DrawLine(150, 50, 350, 50);
  con.DrawLine(350, 50, 450, 100);
  con.Locate(2, 5);
  con.PrintText("V", kNewLine);
  con.Locate(7, 72);
  con.PrintText("t", kNewLine);
  DrawStageMarkers(frame, 50, false);
  con.DrawLine(50, 50, 55, 50);
  // The tick at V = 1 gets its label on its own text row, just left of the
  // velocity axis (row 3 holds y = 50; column 6 ends two pixels before x = 50),
  // so that neither the axis nor the time labels cover it.
  con.Locate(3, 6);
  con.PrintText("1");
  DrawTimeLabels(con);
  KeyPrompt(frame, kPromptContinue);

  SetupLessonScreen(frame, stage);
  PrintLines(con, {{2, 5, "如上图,运动分三个阶段:"},
                   {3, 5, "(a)0～50秒为匀加速运动;V0=0,V100=1,a=0.01,S1=50."},
                   {4, 5, "(b)50～150秒为匀速运动;V100=1,V300=1,a=0,S2=200."},
                   {5, 5, "(c)150～200秒为匀减速运动;V300=1,V400=0,a=-0.01,S3=50."},
                   {6, 5, "根据以上数据,可绘制相应的S-t曲线。"}});
  KeyPrompt(frame, kPromptContinue);

  // The displacement graph, drawn as one chain of short lines.
  SetupLessonScreen(frame, stage);
  con.DrawLine(50, 100, 590, 100);
  con.DrawLine(50, 100, 50, 20);
  con.Locate(7, 74);
  con.PrintText("t", kNewLine);
  con.Locate(1, 5);
  con.PrintText("S", kNewLine);
  // The curve in the figure's own units: t as on the time axis, S as the
  // stage texts give it.
  BeginRun(frame);
  PublishSeriesColumns(frame, {"t", "S"});
  // The chain continues from the top of the displacement axis, so its first
  // line runs back down the axis to the origin.
  float s1 = 0;
  for (int t = 0; t <= 100; ++t) {
    s1 = static_cast<float>(0.01 * t * t / 2);
    con.DrawLineTo(kOriginX + t, kAxisY - s1 / kMetresPerPixel);
    PublishStep(frame, {static_cast<float>(t), s1});
    Pause(frame, 1);
  }
  float s2 = 0;
  for (int t = 0; t <= 200; ++t) {
    s2 = static_cast<float>(1.0 * t);
    con.DrawLineTo(150.0 + t, kAxisY - (static_cast<double>(s1) + s2) / kMetresPerPixel);
    PublishStep(frame,
                {static_cast<float>(100 + t), static_cast<float>(static_cast<double>(s1) + s2)});
    Pause(frame, 1);
  }
  for (int t = 0; t <= 100; ++t) {
    const float s3 = static_cast<float>(1.0 * t - 0.01 * t * t / 2);
    con.DrawLineTo(350.0 + t, kAxisY - (static_cast<double>(s1) + s2 + s3) / kMetresPerPixel);
    PublishStep(frame, {static_cast<float>(300 + t),
                        static_cast<float>(static_cast<double>(s1) + s2 + s3)});
    Pause(frame, 1);
  }
  DrawTimeLabels(con);
  DrawStageMarkers(frame, 30, true);
  con.DrawLine(50, 70, 55, 70);
  con.DrawLine(50, 35, 55, 35);
  con.Locate(2, 3);
  con.PrintText("200", kNewLine);
  KeyPrompt(frame, kPromptContinue);

  con.ClearScreen(ClearKind::TextWindow);
  PrintLines(con, {{2, 3, "S-t曲线第一阶段为抛物线;"},
                   {4, 3, "第二阶段为直线;"},
                   {6, 3, "第三阶段为倒抛物线。"}});
  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
