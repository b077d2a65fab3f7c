// The GIF encoder, checked by decoding its output with the same library.
#include <gtest/gtest.h>

#include "gif_decode.h"
#include "platform/host/gif_recorder.h"

namespace qm::host {
namespace {

using testing_gif::DecodeGif;

// Feeds small pictures to GifEncoder and checks the decoded frames. A test changes a Picture in
// place, then calls Add with the whole picture, the rectangle that changed and the time in
// microseconds. A picture's delay is known only when the next one arrives or Finish gives the end
// time, so Finish comes last. Frames are compared as the full screen after each is drawn, not as
// bare patches.
constexpr std::int64_t kMs = 1000;

// A small picture with telling colours, changed in place by the tests.
struct Picture {
  int w, h;
  std::vector<std::uint32_t> px;
  Picture(int w_, int h_, std::uint32_t fill) : w(w_), h(h_), px(w_ * h_, 0xFF000000 | fill) {}
  void Fill(Rect r, std::uint32_t c) {
    // There is no clipping, so the rectangle must lie inside the picture.
    for (int y = r.y; y < r.y + r.h; ++y)
      for (int x = r.x; x < r.x + r.w; ++x) px[y * w + x] = 0xFF000000 | c;
  }
  // Drops the alpha byte that the constructor and Fill set, leaving plain colours to compare with
  // the decoded ones.
  std::vector<std::uint32_t> Rgb() const {
    std::vector<std::uint32_t> v(px);
    for (auto& c : v) c &= 0xFFFFFF;
    return v;
  }
};

TEST(HostGif, FramesHoldOnlyWhatChangedAndAddUpToTheScreen) {
  GifEncoder enc(16, 8);
  Picture p(16, 8, 0x000000);
  enc.Add(p.px.data(), p.w, {}, 1000 * kMs);  // the first is taken whole
  const auto first = p.Rgb();
  p.Fill({3, 2, 4, 3}, 0xFFFFFF);
  enc.Add(p.px.data(), p.w, {3, 2, 4, 3}, 1100 * kMs);
  const auto second = p.Rgb();
  p.Fill({10, 5, 2, 2}, 0xFFFFFF);
  p.Fill({3, 2, 1, 1}, 0x000000);
  enc.Add(p.px.data(), p.w, {3, 2, 9, 5}, 1250 * kMs);
  const auto third = p.Rgb();
  const std::string bytes = enc.Finish(2000 * kMs);

  const auto gif = DecodeGif(bytes);
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 16);
  EXPECT_EQ(gif.height, 8);
  EXPECT_TRUE(gif.loops);
  EXPECT_EQ(gif.global_colours, 2) << "black and white need a table of two";
  ASSERT_EQ(gif.frames.size(), 3u);
  const auto& f = gif.frames;
  EXPECT_EQ(std::vector<int>({f[0].x, f[0].y, f[0].w, f[0].h}), std::vector<int>({0, 0, 16, 8}));
  EXPECT_EQ(std::vector<int>({f[1].x, f[1].y, f[1].w, f[1].h}), std::vector<int>({3, 2, 4, 3}));
  EXPECT_EQ(std::vector<int>({f[2].x, f[2].y, f[2].w, f[2].h}), std::vector<int>({3, 2, 9, 5}));
  EXPECT_EQ(f[0].picture, first);
  EXPECT_EQ(f[1].picture, second);
  EXPECT_EQ(f[2].picture, third);
  // Each delay is the gap to the next time: 100 ms, 150 ms, then 750 ms up to Finish.
  EXPECT_EQ(f[0].delay_cs, 10);
  EXPECT_EQ(f[1].delay_cs, 15);
  EXPECT_EQ(f[2].delay_cs, 75);
  // Each frame must stay on screen, because the next one holds only what changed over it.
  for (const auto& frame : f) EXPECT_EQ(frame.disposal, DISPOSE_DO_NOT);
}

TEST(HostGif, DelaysFollowTheClockOnTheRunningTotal) {
  // Frames 1/60 s apart would each round to 2 hundredths and the animation
  // would run 20% fast; rounded on the total they keep the clock's pace.
  GifEncoder enc(4, 4);
  Picture p(4, 4, 0);
  std::int64_t t = 0;
  for (int i = 0; i < 60; ++i) {
    // The column i % 4 has the same parity as i, so each column keeps one colour and nothing new
    // is drawn after the fourth frame. The encoder must still make a frame for each Add.
    p.Fill({i % 4, 0, 1, 1}, i % 2 ? 0xFFFFFF : 0x55FFFF);
    enc.Add(p.px.data(), p.w, {i % 4, 0, 1, 1}, t);
    t += 1'000'000 / 50 + (i % 3) * 1000;  // 20..22 ms apart
  }
  const auto gif = DecodeGif(enc.Finish(t));
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.frames.size(), 60u);
  // The lengths sum to 1,260,000 microseconds, or 126 hundredths. Rounding each of 20, 21 and 22
  // ms alone would give 2 every time and only 120 in all.
  EXPECT_EQ(gif.TotalDelay(), (t + 5000) / 10000);
  for (const auto& f : gif.frames) EXPECT_GE(f.delay_cs, 2);
}

TEST(HostGif, DelaysAreTheNearestHundredths) {
  struct Case {
    std::vector<std::int64_t> lengths_us;  // how long each picture stood
    std::vector<int> delays_cs;
  };
  // A delay is the rounded running total less the total already given out. In the first case 57 ms
  // rounds to 6 and 157 ms to 16, so the second delay is 16 - 6 = 10.
  const Case cases[] = {
      {{57'000, 100'000}, {6, 10}},  // 5.7 and 15.7 on the total
      {{54'000, 55'000}, {5, 6}},    // 5.4, then 10.9 on the total
      {{25'000, 30'000}, {3, 3}},    // a half goes up: 2.5, then 5.5
  };
  for (const Case& c : cases) {
    GifEncoder enc(2, 2);
    Picture p(2, 2, 0);
    std::int64_t t = 0;
    for (std::size_t i = 0; i < c.lengths_us.size(); ++i) {
      p.Fill({0, 0, 1, 1}, i % 2 ? 0xFFFFFF : 0x55FFFF);
      enc.Add(p.px.data(), p.w, {0, 0, 1, 1}, t);
      t += c.lengths_us[i];
    }
    const auto gif = DecodeGif(enc.Finish(t));
    ASSERT_TRUE(gif.ok);
    std::vector<int> delays;
    for (const auto& f : gif.frames) delays.push_back(f.delay_cs);
    EXPECT_EQ(delays, c.delays_cs) << c.lengths_us[0];
  }
}

TEST(HostGif, NoFrameIsShorterThanPlayersShow) {
  GifEncoder enc(2, 2);
  Picture p(2, 2, 0);
  enc.Add(p.px.data(), p.w, {}, 0);
  p.Fill({0, 0, 1, 1}, 0xFFFFFF);
  // The gaps of 3 ms and 1 ms would both round to 0, so the minimum of 2 overrides the running
  // total here.
  enc.Add(p.px.data(), p.w, {0, 0, 1, 1}, 3 * kMs);  // too soon after
  const auto gif = DecodeGif(enc.Finish(4 * kMs));
  ASSERT_EQ(gif.frames.size(), 2u);
  EXPECT_EQ(gif.frames[0].delay_cs, 2);
  EXPECT_EQ(gif.frames[1].delay_cs, 2);
}

TEST(HostGif, NewColoursGetAFrameTableOfTheirOwn) {
  GifEncoder enc(8, 2);
  Picture p(8, 2, 0x000000);
  p.Fill({0, 0, 1, 1}, 0xFFFFFF);
  p.Fill({1, 0, 1, 1}, 0x55FFFF);
  // GIF colour tables hold a power of two, so three colours take four places.
  enc.Add(p.px.data(), p.w, {}, 0);  // three colours: a table of four
  p.Fill({2, 0, 2, 1}, 0xFFFFFF);
  enc.Add(p.px.data(), p.w, {2, 0, 2, 1}, 100 * kMs);  // white is in it
  p.Fill({4, 1, 4, 1}, 0x808080);
  p.Fill({5, 1, 1, 1}, 0x404040);
  p.Fill({6, 1, 1, 1}, 0xFFFFFF);
  // A frame uses either its own table or the global one, so white is repeated in the local table
  // although the global one has it.
  enc.Add(p.px.data(), p.w, {4, 1, 4, 1}, 200 * kMs);
  const auto last = p.Rgb();
  const auto gif = DecodeGif(enc.Finish(300 * kMs));
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.global_colours, 4);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.frames[1].local_colours, 0);
  EXPECT_EQ(gif.frames[2].local_colours, 4) << "grey, dark grey, white: four";
  EXPECT_EQ(gif.frames[2].picture, last);
}

TEST(HostGif, APictureThatStandsLongerThanOneFrameCanSayGoesOn) {
  GifEncoder enc(3, 3);
  Picture p(3, 3, 0xFFFFFF);
  enc.Add(p.px.data(), p.w, {}, 0);
  // A GIF delay is 16 bits, at most 65,535, so 150,000 splits into two full frames and a rest.
  const std::int64_t long_s = 1500;  // 150,000 hundredths: three frames' worth
  const auto gif = DecodeGif(enc.Finish(long_s * 1'000'000));
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_EQ(gif.TotalDelay(), long_s * 100);
  for (const auto& f : gif.frames) EXPECT_EQ(f.picture, p.Rgb()) << "the filler draws nothing";
}

TEST(HostGif, NothingAddedMakesNoFile) {
  GifEncoder enc(3, 3);
  // Without a first picture there is no frame to close, and Finish returns an empty string.
  EXPECT_EQ(enc.Finish(1000), "");
  GifEncoder empty_area(3, 3);
  Picture p(3, 3, 0);
  empty_area.Add(p.px.data(), p.w, {}, 0);
  empty_area.Add(p.px.data(), p.w, {5, 5, 2, 2}, 10 * kMs);  // outside: ignored
  const auto gif = DecodeGif(empty_area.Finish(100 * kMs));
  EXPECT_EQ(gif.frames.size(), 1u);
  // The ignored Add does not end the first picture either, which keeps its full 100 ms.
  EXPECT_EQ(gif.TotalDelay(), 10);
}

}  // namespace
}  // namespace qm::host
