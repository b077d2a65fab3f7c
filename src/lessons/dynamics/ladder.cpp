// Lesson P: a person climbing a ladder that leans on a wall, with friction at
// the wall and at the floor. How far up can they go before the ladder slides?
// The results, then the ladder with a small figure climbing to that point.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "shell/lessons.h"

namespace qm {

namespace {

// The figure, seen from the side and facing the wall: one 12-pixel row per
// word, stored low byte first (pixels 0-7, then 8-11 in the high nibble).
constexpr const char* kClimberRows[32] = {
    "E000", "1001", "1001", "1001", "E000", "C000", "E001", "F07F", "F0C1", "F007", "F019",
    "F021", "F041", "F001", "F001", "F001", "F007", "1008", "1010", "1020", "1020", "1020",
    "1010", "1011", "1006", "1010", "1000", "1000", "1000", "1000", "1000", "7000",
};

ImageArray BuildClimberImage() {
  ImageArray image(34);
  image[0] = 12;
  image[1] = 32;
  for (int row = 0; row < 32; ++row)
    image[2 + row] = static_cast<std::uint16_t>(std::stoul(kClimberRows[row], nullptr, 16));
  return image;
}

// The 12 x 32 figure must lie wholly on the 640 x 200 screen.
bool FigureFits(float x, float y) {
  const int px = RoundCoord(x), py = RoundCoord(y);
  return px >= 0 && py >= 0 && px + 11 <= 639 && py + 31 <= 199;
}

}  // namespace

void LessonLadder(LessonFrame& frame) {
  Console& con = frame.console();
  const ImageArray ClimberImage = BuildClimberImage();

  ShowExplanationPage(frame, {{3, 8, "高中物理力学微机演示"},
                              {5, 8, "人爬梯子的平衡问题"},
                              {6, 8, "参考数据:梯长L=4;梯重W1=30;人重W2=70"},
                              {7, 8, "梯与墙、地摩擦系数uA=.1;uB=.2;梯子倾角B=70"}});

  int stage = 2;
  SetupLessonScreen(frame, stage);
  // Bounds as single-precision values, so that .1 and .2 as typed are inside.
  const float L = ParameterPrompt(frame, 1, 2, "梯长L=(3～5) [4]      "_gb, 4.0f,
                                  [](float v) { return 3 <= v && v <= 5; });
  const float W1 = ParameterPrompt(frame, 2, 2, "梯重W1=(20～40) [30]      "_gb, 30.0f,
                                   [](float v) { return 20 <= v && v <= 40; });
  const float W2 = ParameterPrompt(frame, 3, 2, "人重W2=(60～80) [70]      "_gb, 70.0f,
                                   [](float v) { return 60 <= v && v <= 80; });
  const float MA = ParameterPrompt(frame, 4, 2, "墙壁摩擦系数MA=(.05～.1) [.1]      "_gb, 0.1f,
                                   [](float v) { return 0.05f <= v && v <= 0.1f; });
  const float MB = ParameterPrompt(frame, 5, 2, "地摩擦系数MB=(.1～.2) [.2]      "_gb, 0.2f,
                                   [](float v) { return 0.1f <= v && v <= 0.2f; });
  float B = ParameterPrompt(frame, 6, 2, "倾角B=(60～80) [70]      "_gb, 70.0f,
                            [](float v) { return 60 <= v && v <= 80; });
  // Lengths in the ladder's unit and forces in the weights' unit: the
  // lesson names neither.
  BeginRun(frame);
  PublishEntry(frame, "L", L);
  PublishEntry(frame, "W1", W1);
  PublishEntry(frame, "W2", W2);
  PublishEntry(frame, "MA", MA);
  PublishEntry(frame, "MB", MB);
  PublishEntry(frame, "B/deg", B);
  B = static_cast<float>(B / 57.2957);

  // Limiting equilibrium: FA = MA NA, FB = MB NB; moments about the foot,
  // NA = FB and NB + FA = W1 + W2. Each step is kept as a single.
  const double sinB = std::sin(static_cast<double>(B));
  const double cosB = std::cos(static_cast<double>(B));
  const double ma = MA, mb = MB;
  const float term1 = static_cast<float>((static_cast<double>(W1) + W2) * sinB * 2 * mb);
  const float term2 = static_cast<float>((static_cast<double>(W1) + W2) * cosB * 2 * ma * mb);
  const float term3 = static_cast<float>((ma * mb + 1) * cosB * W1);
  const float numerator = static_cast<float>((static_cast<double>(term2) - term3 + term1) * L);
  const float denominator = static_cast<float>(cosB * (ma * mb + 1) * 2 * W2);
  const float D0 = static_cast<float>(static_cast<double>(numerator) / denominator);
  const float NA =
      static_cast<float>((static_cast<double>(W1) * L / 2 + static_cast<double>(W2) * D0) * cosB /
                         (L * sinB + ma * L * cosB));
  const float NB = static_cast<float>(W2 - ma * NA + W1);
  const float FA = static_cast<float>(ma * NA);
  const float FB = static_cast<float>(mb * NB);

  const struct {
    int row;
    const char* label;
    float value;
  } results[] = {
      {1, "人达最大高度D0=", D0}, {2, "墙壁反力NA=", NA},   {3, "地面反力NB=", NB},
      {4, "墙壁摩擦力FA=", FA},   {5, "地面摩擦力FB=", FB},
  };
  for (const auto& r : results) {
    con.Locate(r.row, 40);
    con.PrintText(Utf8ToGb2312(r.label));
    con.PrintNumber(RoundToPlaces(r.value, 1), kNewLine);
  }
  for (const auto& [name, value] :
       {std::pair{"D0", D0}, {"NA", NA}, {"NB", NB}, {"FA", FA}, {"FB", FB}})
    PublishResult(frame, name, value);
  KeyPrompt(frame, kPromptContinue);

  SetupLessonScreen(frame, stage);
  con.ClearScreen(ClearKind::TextWindow);
  // The wall is x = 200, the floor y = 180; along the ladder 80 pixels a unit
  // across and 40 up.
  con.DrawLine(200, 180, 600, 180);
  con.DrawLine(200, 2, 200, 180);
  const float p1x = static_cast<float>(200 + 80 * L * cosB), p1y = 180;
  const float p2x = 200, p2y = static_cast<float>(180 - 40 * L * sinB);
  const float p3x = static_cast<float>(p1x + 6 * sinB), p3y = static_cast<float>(180 - 6 * cosB);
  const float p4x = static_cast<float>(200 + 6 * sinB), p4y = static_cast<float>(p2y - 6 * cosB);
  con.DrawLine(p1x, p1y, p2x, p2y);
  con.DrawLine(p3x, p3y, p4x, p4y);
  con.DrawLine(p1x, p1y, p3x, p3y);
  con.DrawLine(p2x, p2y, p4x, p4y);

  // The figure's top-left corner at distance s along the ladder. It rises by
  // sin B / 1.7 a step, a little faster than the rail drawn at sin B / 2.
  const auto figure_x = [&](float s) { return static_cast<float>(p3x - cosB * s - 10); };
  const auto figure_y = [&](float s) { return static_cast<float>(p3y - sinB * s / 1.7 - 20); };

  // A steep, long climb would take the figure over the top of the screen:
  // it stops at the last place where it still fits.
  std::optional<float> last_s;
  for (float s = 30; s <= 400 && s <= 80.0 * D0; s = s + 1) {
    const float x = figure_x(s), y = figure_y(s);
    if (!FigureFits(x, y)) break;
    con.PutImageXor(x, y, ClimberImage);
    Pause(frame, 10);
    con.PutImageXor(x, y, ClimberImage);
    last_s = s;
  }
  // When the person cannot climb at all, they stand where the climb begins.
  const float stop_s = last_s.value_or(30.0f);
  if (FigureFits(figure_x(stop_s), figure_y(stop_s)))
    con.PutImageXor(figure_x(stop_s), figure_y(stop_s), ClimberImage);

  KeyPrompt(frame, kPromptExit);
}

}  // namespace qm
