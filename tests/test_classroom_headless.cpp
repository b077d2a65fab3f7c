// The classroom options of the headless driver: the entry cursor after each
// editing key, the paper colours in pictures, and the GIF recording of a run.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "gif_decode.h"
#include "platform/host/palette.h"
#include "platform/host/scaler.h"
#include "png_decode.h"
#include "scenario.h"

namespace qm {
namespace {

using test::TempPath;
using testing_gif::DecodeGif;

// Display cells of a text grid row: a Chinese character (three UTF-8 bytes)
// is two cells wide.
int Cells(const std::string& row) {
  int cells = 0;
  for (std::size_t i = 0; i < row.size();) {
    const auto b = static_cast<unsigned char>(row[i]);
    if (b < 0x80) {
      ++cells;
      ++i;
    } else {
      cells += 2;
      i += 3;
    }
  }
  return cells;
}

RunResult RunWith(const std::string& keys, double after_s,
                  void (*tweak)(DriverOptions&) = nullptr) {
  DriverOptions o;
  o.headless = true;
  o.keys = keys;
  o.after_s = after_s;
  if (tweak) tweak(o);
  return RunHeadless(o);
}

// Lesson I's length prompt (mode 2), from the title on.
const std::string kToLengthPrompt = "{wait 31}I{Enter}{wait 2} {wait 1}";

TEST(ClassroomCursor, FollowsEveryEditingKey) {
  struct Step {
    const char* keys;
    int pos;  // characters before the cursor
    bool insert;
  };
  const Step steps[] = {
      {"", 0, false},
      {"2", 1, false},
      {"5", 2, false},
      {"0", 3, false},
      {"{Left}", 2, false},
      {"{Left}", 1, false},
      {"{Ins}", 1, true},
      {"9", 2, true},
      {"{Right}", 3, false},
      {"{Home}", 0, false},
      {"{End}", 4, false},
      {"{Ins}", 4, true},
      {"{CtrlLeft}", 0, false},
      {"{CtrlRight}", 4, false},
      {"{Bksp}", 3, false},
      {"{Del}", 3, false},
      {"{Ins}{Home}{Del}", 0, false},
      {"{Esc}", 0, false},
      {"{Tab}", 8, false},
  };
  std::string keys = kToLengthPrompt;
  for (const Step& s : steps) keys += std::string(s.keys) + "{text " + TempPath("c.txt") + "}";
  keys += "{Enter}{wait 1}{text " + TempPath("c.txt") + "}";
  const RunResult r = RunWith(keys, 0);
  ASSERT_EQ(r.snapshots.size(), std::size(steps) + 1);
  const auto& first = r.snapshots.front();
  ASSERT_TRUE(first.cursor.has_value());
  const int row = first.cursor->row;
  const int col0 = first.cursor->col;
  // The prompt ends "? " right before the cursor (the grid drops the blank).
  EXPECT_EQ(Cells(first.text[row - 1]), col0 - 2) << first.text[row - 1];
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(testing::Message() << "after '" << steps[i].keys << "' (step " << i << ")");
    const auto& c = r.snapshots[i].cursor;
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->row, row);
    EXPECT_EQ(c->col, col0 + steps[i].pos);
    EXPECT_EQ(c->insert, steps[i].insert);
  }
  EXPECT_FALSE(r.snapshots.back().cursor.has_value()) << "no cursor once Enter ended the entry";
}

TEST(ClassroomCursor, MovesToTheNextRowWithTheText) {
  // 70 characters from the prompt's end run past column 80.
  const RunResult r = RunWith(kToLengthPrompt + std::string(70, '1') + "{text " +
                                  TempPath("w.txt") + "}{Home}{text " + TempPath("w.txt") + "}",
                              0);
  ASSERT_EQ(r.snapshots.size(), 2u);
  const auto& end = r.snapshots[0];
  const auto& home = r.snapshots[1];
  ASSERT_TRUE(end.cursor && home.cursor);
  EXPECT_EQ(end.cursor->row, home.cursor->row + 1);
  EXPECT_EQ(end.cursor->col, Cells(end.text[end.cursor->row - 1]) + 1)
      << "right behind the last character on the next row";
  EXPECT_EQ(Cells(home.text[home.cursor->row - 1]), 80) << "the first row is full";
}

using testing_png::ReadPng;

TEST(ClassroomCursor, PicturesShowItOnlyWhenAskedFor) {
  const std::string keys = kToLengthPrompt + "250{Left}{shot " + TempPath("cur.png") + "}";
  const RunResult plain = RunWith(keys, 0);
  unsigned w = 0, h = 0;
  const auto without = ReadPng(TempPath("cur.png"), w, h);
  const RunResult with = RunWith(keys, 0, [](DriverOptions& o) { o.cursor = true; });
  const auto shown = ReadPng(TempPath("cur.png"), w, h);
  ASSERT_EQ(shown.size(), 640u * 200u);
  ASSERT_EQ(without.size(), shown.size());
  EXPECT_EQ(plain.plane, with.plane) << "the Console's plane never holds the cursor";
  EXPECT_EQ(plain.text, with.text);
  // Exactly the underline under the '5': 8 pixels on lines 15 and 16 of the cell.
  const EntryCursor c = *with.cursor;
  int differ = 0, inside = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 640; ++x) {
      if (shown[y * 640 + x] == without[y * 640 + x]) continue;
      ++differ;
      const int cell_y = y - 18 * (c.row - 1);
      inside += x / 8 == c.col - 1 && (cell_y == 15 || cell_y == 16);
    }
  }
  EXPECT_EQ(differ, 16);
  EXPECT_EQ(inside, 16);
}

TEST(ClassroomPalette, PaperPicturesMapEveryColour) {
  // The menu is mode 2, lesson I's first page mode 1 in four colours.
  const std::map<std::uint32_t, std::uint32_t> paper = {
      {0x000000, 0xFFFFFF}, {0xFFFFFF, 0x000000}, {0x55FFFF, 0x00708A}, {0xFF55FF, 0xB0105A}};
  struct Case {
    const char* what;
    std::string keys;
    int mode;
  };
  const Case cases[] = {
      {"the menu", "{wait 31}{shot " + TempPath("pal.png") + "}", 2},
      {"lesson I's page", "{wait 31}I{Enter}{wait 2}{shot " + TempPath("pal.png") + "}", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult classic_run = RunWith(c.keys, 0);
    unsigned w = 0, h = 0;
    const auto classic = ReadPng(TempPath("pal.png"), w, h);
    const RunResult paper_run =
        RunWith(c.keys, 0, [](DriverOptions& o) { o.palette = host::PaletteKind::Paper; });
    const auto printed = ReadPng(TempPath("pal.png"), w, h);
    ASSERT_EQ(classic_run.snapshots.at(0).mode, c.mode);
    ASSERT_EQ(classic.size(), 640u * 200u);
    ASSERT_EQ(printed.size(), classic.size());
    std::map<std::uint32_t, int> seen;
    int wrong = 0;
    for (std::size_t i = 0; i < classic.size(); ++i) {
      ++seen[classic[i]];
      const auto it = paper.find(classic[i]);
      wrong += it == paper.end() || printed[i] != it->second;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(seen.size(), c.mode == 1 ? 4u : 2u) << "the screen shows every colour";
    EXPECT_EQ(classic_run.plane, paper_run.plane);
  }
}

// The title's wait ended by a key, then three moves in the menu at known
// times: one frame for each picture, held as long as the clock kept it.
TEST(ClassroomRecording, FramesAndDelaysOfAKnownRun) {
  const std::string keys = "{wait 1} {wait 2}{Right}{wait 1}{Right}{wait 1}{Down}{wait 1}";
  const RunResult r = RunWith(keys, 0, [](DriverOptions& o) { o.record = "unused.gif"; });
  const auto gif = DecodeGif(r.recording);
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  ASSERT_GE(gif.frames.size(), 5u);
  EXPECT_EQ(static_cast<int>(gif.frames.size()), r.recording_frames);
  // The whole animation lasts the run's virtual time.
  EXPECT_NEAR(gif.TotalDelay(), r.virtual_s * 100, 2.0);
  for (const auto& f : gif.frames) EXPECT_GE(f.delay_cs, 2);
  // The last three frames are the menu moves, 1.1 s apart (the wait and the
  // key's 0.1 s), each only the part of the screen that changed (the two
  // highlights and the goal line at the bottom).
  const std::size_t n = gif.frames.size();
  for (std::size_t i = n - 3; i < n - 1; ++i) {
    EXPECT_NEAR(gif.frames[i].delay_cs, 110, 1) << i;
    EXPECT_LT(gif.frames[i].w * gif.frames[i].h, 640 * 480) << i;
    EXPECT_GT(gif.frames[i].y, 0) << i << ": the key bar at the top stays";
  }
  // What the GIF shows at the end is the final screen, scaled as the window.
  std::vector<std::uint32_t> px(640 * 200);
  host::PlaneToPixels(r.plane, r.mode, px.data(), 640);
  host::SharpScaler scaler;
  scaler.Resize(640, 480);
  std::vector<std::uint32_t> want(640 * 480);
  scaler.Draw(px.data(), want.data(), 640);
  for (auto& p : want) p &= 0xFFFFFF;
  EXPECT_TRUE(gif.frames.back().picture == want);
  EXPECT_LE(gif.global_colours, 16) << "a two-colour screen needs few colours";
}

TEST(ClassroomRecording, RecordingChangesNothingTheProgramDoes) {
  const std::string keys = "{wait 31}L{Enter}{Enter}{wait 5}";
  const RunResult plain = RunWith(keys, 0);
  const RunResult recorded = RunWith(keys, 0, [](DriverOptions& o) { o.record = "x.gif"; });
  const RunResult slow = RunWith(keys, 0, [](DriverOptions& o) {
    o.record = "x.gif";
    o.speed_divisor = 2;
  });
  EXPECT_EQ(plain.plane, recorded.plane);
  EXPECT_EQ(plain.text, recorded.text);
  EXPECT_EQ(plain.virtual_s, recorded.virtual_s);
  EXPECT_EQ(plain.plane, slow.plane);
  EXPECT_EQ(plain.virtual_s, slow.virtual_s);
  // At half speed the same frames play twice as long.
  const auto normal = DecodeGif(recorded.recording);
  const auto halved = DecodeGif(slow.recording);
  ASSERT_TRUE(normal.ok && halved.ok);
  ASSERT_GT(normal.frames.size(), 20u) << "the orbit moves";
  EXPECT_EQ(normal.frames.size(), halved.frames.size());
  EXPECT_NEAR(halved.TotalDelay(), 2 * normal.TotalDelay(), 2.0);
  EXPECT_NEAR(normal.TotalDelay(), plain.virtual_s * 100, 2.0);
}

RunResult RunRecorded(const std::string& keys, const RecordingSink& sink,
                      std::uint64_t limit = kMaxRecordingBytes) {
  DriverOptions o;
  o.headless = true;
  o.keys = keys;
  o.after_s = 0;
  o.record = "streamed.gif";
  o.record_limit_bytes = limit;
  return RunHeadless(o, sink);
}

// Lesson V's standing wave for a minute.
const std::string kWave = "{wait 31}V{Enter}{Enter}{wait 60}";

// A recording given to a sink goes out frame by frame as the run makes it,
// never more than a frame or two held back: the same bytes as one kept
// whole.
TEST(ClassroomRecording, ASinkGetsTheGifFrameByFrame) {
  const RunResult whole = RunWith(kWave, 0, [](DriverOptions& o) { o.record = "x.gif"; });
  std::vector<std::string> pieces;
  const RunResult streamed = RunRecorded(kWave, [&](std::string_view b) {
    pieces.emplace_back(b);
    return true;
  });
  std::string joined;
  std::size_t largest = 0;
  for (const std::string& p : pieces) {
    joined += p;
    largest = std::max(largest, p.size());
  }
  EXPECT_TRUE(streamed.recording.empty()) << "nothing kept in memory";
  EXPECT_TRUE(joined == whole.recording) << "the GIFs differ";
  EXPECT_EQ(streamed.recording_bytes, whole.recording.size());
  EXPECT_GT(pieces.size(), static_cast<std::size_t>(streamed.recording_frames) / 2);
  EXPECT_LT(largest, whole.recording.size() / 20) << "the file came in a few large parts";
  EXPECT_FALSE(streamed.recording_broken);
  EXPECT_FALSE(streamed.recording_stopped_s.has_value());
}

// Near its size limit a recording ends where it stands, as a whole GIF that
// plays up to there, and never passes the limit; the run goes on.
TEST(ClassroomRecording, ARecordingStopsWholeBeforeItsSizeLimit) {
  const std::string keys = "{wait 31}I{Enter}{Enter}{Enter}{wait 600}";
  constexpr std::uint64_t kLimit = 3u << 20;  // about half of this run
  std::string file;
  const RunResult r = RunRecorded(
      keys,
      [&](std::string_view b) {
        file += b;
        return true;
      },
      kLimit);
  ASSERT_TRUE(r.recording_stopped_s.has_value());
  EXPECT_LE(file.size(), kLimit);
  EXPECT_GT(file.size(), kLimit / 2) << "stopped far too early";
  EXPECT_EQ(r.recording_bytes, file.size());
  EXPECT_FALSE(r.recording_broken);
  const auto gif = DecodeGif(file);
  ASSERT_TRUE(gif.ok) << "not a whole GIF";
  EXPECT_EQ(static_cast<int>(gif.frames.size()), r.recording_frames);
  EXPECT_LT(*r.recording_stopped_s, r.virtual_s - 60);
  // (the last frame is held at least its 2 hundredths)
  EXPECT_NEAR(gif.TotalDelay(), *r.recording_stopped_s * 100, 3.0) << "plays up to the stop";
  const RunResult plain = RunWith(keys, 0);
  EXPECT_EQ(r.plane, plain.plane);
  EXPECT_EQ(r.text, plain.text);
  EXPECT_EQ(r.virtual_s, plain.virtual_s);
}

// A recording that runs out of memory, or whose file takes no more, breaks
// off; the run and everything else it makes go on as without it.
TEST(ClassroomRecording, ARecordingThatBreaksOffLosesNothingElse) {
  const RunResult plain = RunWith(kWave, 0);
  struct Case {
    const char* name;
    bool throws;
    const char* error;
  };
  for (const Case c :
       {Case{"out of memory", true, "out of memory"}, Case{"the file takes no more", false, ""}}) {
    SCOPED_TRACE(c.name);
    int calls = 0;
    const RunResult r = RunRecorded(kWave, [&](std::string_view) {
      if (++calls < 3) return true;
      if (c.throws) throw std::bad_alloc();
      return false;
    });
    EXPECT_EQ(calls, 3) << "nothing more is sent once it broke off";
    EXPECT_TRUE(r.recording_broken);
    EXPECT_EQ(r.recording_error, c.error);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.plane, plain.plane);
    EXPECT_EQ(r.text, plain.text);
    EXPECT_EQ(r.virtual_s, plain.virtual_s);
  }
}

}  // namespace
}  // namespace qm
