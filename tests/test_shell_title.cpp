// The title sequence: the glyph row, the wait, the tune, and the key that
// ends the wait.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "scenario.h"
#include "shell/artwork.h"
#include "shell/title.h"

namespace qm {
namespace {

// The area the title blinks: the short name and its margin.
constexpr int kBlinkX1 = 200, kBlinkX2 = 439, kBlinkY1 = 50, kBlinkY2 = 71;

int SetPixels(const Plane& plane, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      n += (plane[static_cast<std::size_t>(y) * kPlaneBytesPerLine + x / 8] >> (7 - x % 8)) & 1;
  return n;
}

// Passes everything to the headless backend and counts the blink steps:
// every scroll step XORs the short-name area, erasing or restoring it.
class CountingPlatform : public Platform {
 public:
  CountingPlatform(const std::string& keys, std::uint32_t clock_ms)
      : inner_(ParseKeyScript(keys), clock_ms, 100) {}
  void Watch(const Console* con) { con_ = con; }

  void Poll(bool idle, Reading reading, std::deque<std::string>& keys) override {
    if (con_) {
      const bool shown = SetPixels(con_->Raster(), kBlinkX1, kBlinkY1, kBlinkX2, kBlinkY2) > 0;
      if (seen_ && shown != shown_) ++blinks_;
      seen_ = true;
      shown_ = shown;
    }
    inner_.Poll(idle, reading, keys);
  }
  std::uint32_t ClockTicks() override { return inner_.ClockTicks(); }
  void ShowPlane(const Plane& plane, int mode) override { inner_.ShowPlane(plane, mode); }
  void QueueTones(std::span<const Tone> tones) override { inner_.QueueTones(tones); }
  bool TonesPlaying() override { return inner_.TonesPlaying(); }
  void Bell() override { inner_.Bell(); }

  int blinks() const { return blinks_; }
  double elapsed_s() const { return inner_.elapsed_s(); }
  const std::vector<Tone>& tones() const { return inner_.tones(); }

 private:
  HeadlessPlatform inner_;
  const Console* con_ = nullptr;
  bool seen_ = false, shown_ = false;
  int blinks_ = 0;
};

// The title run on its own, with start-up's reads of the captions done.
struct TitleRun {
  explicit TitleRun(const std::string& keys, std::uint32_t clock_ms = 10 * 3600 * 1000)
      : platform(keys, clock_ms), con(platform) {
    for (std::size_t i = 0; i < 5; ++i) {
      captions.emplace_back(kCaptionWords[i]);
      stream.Read(captions.back(), kCaptionWords[i]);
    }
  }
  void Run() {
    platform.Watch(&con);
    ShowTitleSequence(con, "Quillmere", captions, stream, blink);
    platform.Watch(nullptr);
  }

  CountingPlatform platform;
  Console con;
  ImageStream stream;
  std::vector<ImageArray> captions;
  ImageArray blink{449};
};

// The stream's title glyph n (0-based, stored order) as it reads.
int GlyphPixel(int n, int x, int y) {
  const auto s = BuiltinImageStream();
  const std::size_t start = 26 + 4 * 50 + static_cast<std::size_t>(n) * kTitleGlyphWords;
  const std::size_t byte = static_cast<std::size_t>(y) * 6 + static_cast<std::size_t>(x) / 8;
  const std::uint16_t w = s[start + 2 + byte / 2];
  return (((byte % 2) ? w >> 8 : w & 0xFF) >> (7 - x % 8)) & 1;
}

TEST(TitleSequence, GlyphRowReadsLeftToRight) {
  TitleRun t("x");
  t.Run();
  // Stored 微机理演物示中软高件; on screen 高中物理微机演示软件.
  const int stored_index[10] = {8, 6, 4, 2, 0, 1, 3, 5, 7, 9};
  for (int i = 0; i < 10; ++i) {
    int wrong = 0;
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 48; ++x)
        wrong += (SetPixels(t.con.Raster(), 76 + 48 * i + x, 23 + y, 76 + 48 * i + x, 23 + y)) !=
                 GlyphPixel(stored_index[i], x, y);
    EXPECT_EQ(wrong, 0) << "glyph at x = " << 76 + 48 * i;
  }
  EXPECT_EQ(t.stream.position(), 26u + 200 + 740) << "the help line is left for the menu";

  const auto text = t.con.TextLines();
  EXPECT_EQ(text[0], std::string(17, ' ') + "Quillmere");
  EXPECT_EQ(text[3].substr(27), "Ｑ Ｕ Ｉ Ｌ Ｌ Ｍ Ｅ Ｒ Ｅ");
  EXPECT_EQ(text[8].substr(39), "物理组  软件组");
  EXPECT_EQ(text[9].substr(27), "1992.12. 电化教育中心");
}

// The key arrives while the glyphs are being placed; the tune, 3.1 s long,
// goes on in the background.
TEST(TitleSequence, KeyBeforeTheWaitEndsItAtTheFirstPoll) {
  TitleRun t("x");
  t.Run();
  EXPECT_EQ(t.platform.blinks(), 0) << "no scroll step";
  EXPECT_GT(SetPixels(t.con.Raster(), kBlinkX1, kBlinkY1, kBlinkX2, kBlinkY2), 100);
  EXPECT_LT(t.platform.elapsed_s(), 0.7);
  EXPECT_EQ(t.con.PollKey(), "") << "the key was consumed";
}

TEST(TitleSequence, WithoutAKeyTheWaitEndsAfter30Seconds) {
  TitleRun t("");
  t.Run();
  // 0.5 s of glyph pairs, then the first check past 30 s.
  EXPECT_GT(t.platform.elapsed_s(), 30.5);
  EXPECT_LT(t.platform.elapsed_s(), 31.0);
  // A step whenever more than 0.2 s have passed: with the clock's 0.055 s
  // steps that is every 0.22 s, about 136 steps.
  EXPECT_GE(t.platform.blinks(), 130);
  EXPECT_LE(t.platform.blinks(), 151);
  const bool shown = SetPixels(t.con.Raster(), kBlinkX1, kBlinkY1, kBlinkX2, kBlinkY2) > 0;
  EXPECT_EQ(shown, t.platform.blinks() % 2 == 0) << "an odd number of steps leaves it erased";
}

TEST(TitleSequence, WaitRunsItsFullLengthAcrossMidnight) {
  TitleRun t("", (23 * 3600 + 59 * 60 + 50) * 1000);
  t.Run();
  EXPECT_GT(t.platform.elapsed_s(), 30.5);
  EXPECT_LT(t.platform.elapsed_s(), 31.0);
  EXPECT_GE(t.platform.blinks(), 130);
}

TEST(TitleSequence, TuneReachesTheToneGenerator) {
  TitleRun t("x");
  t.Run();
  std::vector<int> notes;
  double total_s = 0;
  for (const Tone& tone : t.platform.tones()) {
    if (tone.freq_hz > 0) notes.push_back(static_cast<int>(std::lround(tone.freq_hz)));
    total_s += tone.duration_s;
  }
  EXPECT_EQ(notes, (std::vector<int>{392, 392, 392, 311, 349, 349, 349, 294}));
  EXPECT_NEAR(
      total_s,
      2.0 / 3 + 1.0 / 6 + 3 * 2.0 / 27 + 2.0 / 3 + 1.0 / 18 + 1.0 / 6 + 3 * 1.0 / 6 + 2.0 / 3,
      0.01);
}

// The key that ends the wait is not seen by the menu: lesson A stays
// selected and the menu keeps running.
TEST(TitleSequence, KeyEndingTheWaitDoesNotActInTheMenu) {
  for (const char* key : {"B", "{Right}", "{Enter}", "{Esc}"}) {
    DriverOptions o;
    o.headless = true;
    o.keys = std::string("{wait 2}") + key;
    o.after_s = 2;
    const RunResult r = RunHeadless(o);
    EXPECT_EQ(r.exit_code, 0) << key;
    EXPECT_GT(r.virtual_s, 3.5) << key << ": the program ended";
    EXPECT_NE(test::Row(r, 10).find("观察V0和a对S的影响"), std::string::npos) << key;
    EXPECT_NE(test::Row(r, 2).find("A 匀加速运动"), std::string::npos) << key;
  }
}

}  // namespace
}  // namespace qm
