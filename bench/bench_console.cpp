// Speed of the Console's drawing, text and images, and of turning the plane
// into window pixels.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "platform/host/palette.h"

namespace qm {
namespace {

// The platform is declared ahead of the Console because members are built in declaration order and
// the Console's constructor takes the platform. Each benchmark makes its own Bench before its
// timed loop, so setup is not timed and no screen carries over from another benchmark.
struct Bench {
  HeadlessPlatform platform{{}, 0, 1e6};
  Console con{platform};
  Bench() { con.SetMode(2); }
};

void BM_Lines(benchmark::State& state) {
  Bench b;
  int i = 0;
  for (auto _ : state) {
    b.con.DrawLine(i % 640, 0, 639 - i % 640, 199);
    ++i;
  }
}
BENCHMARK(BM_Lines);

void BM_FarOffLine(benchmark::State& state) {
  Bench b;
  // Runs from x = 320 - 882 = -562 to x = 320 - 279 = 41, so about 42 of its 604 columns are on
  // the screen and the rest lie off its left edge.
  for (auto _ : state) b.con.DrawLine(320 - 98 * 9, 199, 320 - 31 * 9, 90);
}
BENCHMARK(BM_FarOffLine);

void BM_Circles(benchmark::State& state) {
  Bench b;
  for (auto _ : state) b.con.DrawCircle(320, 100, 90);
}
BENCHMARK(BM_Circles);

void BM_PaintDisc(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.con.DrawCircle(320, 100, 60, 0);
    b.con.DrawCircle(320, 100, 60, 1);
    b.con.PaintRegion(320, 100, 0, 1);
    b.con.PaintRegion(320, 100, 1, 1);
  }
}
BENCHMARK(BM_PaintDisc);

void BM_PutImage48x24(benchmark::State& state) {
  Bench b;
  // At one bit a pixel, 48 pixels fill three 16-bit words; 24 rows take 72, and two leading words
  // make 74.
  ImageArray img(74);
  b.con.DrawLine(0, 0, 47, 23, 1, LineKind::FilledBox);
  b.con.CaptureImage(0, 0, 47, 23, img);
  for (auto _ : state) b.con.PutImageXor(300, 100, img);
}
BENCHMARK(BM_PutImage48x24);

void BM_TextRowWithScroll(benchmark::State& state) {
  Bench b;
  b.con.SetTextWindow(1, 10);
  const std::string row = "高中物理力学微机演示 V0= 40  a= 0 " + std::string(46, 'x');
  for (auto _ : state) b.con.PrintText(row, kNewLine);
}
BENCHMARK(BM_TextRowWithScroll);

void BM_PrintNumber(benchmark::State& state) {
  Bench b;
  float x = 0.1f;
  for (auto _ : state) {
    b.con.Locate(5, 10);
    b.con.PrintNumber(x);
    x *= 1.37f;
    // Starting over keeps x from growing to infinity; one sweep from 0.1 takes about 227 steps
    // through many magnitudes.
    if (x > 1e30f) x = 0.1f;
  }
}
BENCHMARK(BM_PrintNumber);

void BM_PresentConversion(benchmark::State& state) {
  Plane plane{};
  for (std::size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<std::uint8_t>(i * 37);
  std::vector<std::uint32_t> pixels(640 * 200);
  const int mode = static_cast<int>(state.range(0));
  for (auto _ : state) {
    host::PlaneToPixels(plane, mode, pixels.data(), 640);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_PresentConversion)->Arg(1)->Arg(2);

}  // namespace
}  // namespace qm

BENCHMARK_MAIN();
