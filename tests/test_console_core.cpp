// The Console's screen, text grid, drawing and image operations, and its
// faults, run on the headless backend.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.h"
#include "console/glyphs.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/key_script.h"

namespace qm {
namespace {

class ConsoleTest : public ::testing::Test {
 protected:
  explicit ConsoleTest(const std::string& keys = "")
      : platform_(ParseKeyScript(keys), 10 * 3600 * 1000, 1000), con_(platform_) {}

  // Bits set in a rectangle of the plane (mode-2 coordinates).
  int CountBits(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += (con_.Raster()[y * 80 + x / 8] >> (7 - x % 8)) & 1;
    return n;
  }
  std::string Message(const std::function<void()>& f) {
    try {
      f();
    } catch (const ConsoleError& e) {
      return e.what();
    }
    return "";
  }

  HeadlessPlatform platform_;
  Console con_;
};

TEST_F(ConsoleTest, NumberAdvancesCursorByItsFormattedLength) {
  con_.SetMode(2);
  con_.Locate(3, 5);
  con_.PrintNumber(40);
  EXPECT_EQ(con_.CursorColumn(), 9);
  EXPECT_EQ(con_.TextLines()[2], "     40");
}

TEST_F(ConsoleTest, ExactlyFullLineThenLineEndBreaksOnce) {
  con_.SetMode(2);
  con_.Locate(2, 71);
  con_.PrintText("0123456789", kNewLine);
  EXPECT_EQ(con_.CursorRow(), 3);
  EXPECT_EQ(con_.CursorColumn(), 1);
  con_.PrintText("x");
  EXPECT_EQ(con_.TextLines()[2], "x");
}

TEST_F(ConsoleTest, ItemLongerThanRestOfRowStartsOnNextRow) {
  struct Case {
    int col;
    int start_row, end_row, end_col;
  };
  // A 51-byte string in mode 1 (40 columns) from row 6.
  for (const Case c : {Case{8, 7, 8, 11}, Case{1, 6, 7, 11}}) {
    con_.SetMode(1);
    con_.Locate(6, c.col);
    con_.PrintText(std::string(51, 'a'));
    EXPECT_EQ(con_.CursorRow(), c.end_row) << "col " << c.col;
    EXPECT_EQ(con_.CursorColumn(), c.end_col + 1) << "col " << c.col;
    EXPECT_EQ(con_.TextLines()[c.start_row - 1].substr(0, 1), "a") << "col " << c.col;
    if (c.col != 1) {
      EXPECT_EQ(con_.TextLines()[5], "") << "row 6 stays empty";
    }
  }
  // A number (4 characters with its blanks) with 3 columns left.
  con_.SetMode(2);
  con_.Locate(4, 78);
  con_.PrintNumber(40);
  EXPECT_EQ(con_.TextLines()[3], "");
  EXPECT_EQ(con_.TextLines()[4], " 40");
}

TEST_F(ConsoleTest, ChineseTakesTwoColumnsAndOneGlyph) {
  con_.SetMode(2);
  con_.Locate(1, 1);
  con_.PrintText("高a"_gb);
  EXPECT_EQ(con_.CursorColumn(), 4);
  EXPECT_EQ(con_.TextLines()[0], "高a");
  EXPECT_GT(CountBits(0, 0, 15, 17), 20);
  // Printed one byte at a time, the pair still forms one glyph.
  Plane before = con_.Raster();
  con_.Locate(1, 1);
  const std::string gao = "高"_gb;
  con_.PrintText(gao.substr(0, 1));
  con_.PrintText(gao.substr(1, 1));
  EXPECT_EQ(con_.Raster(), before);
}

TEST_F(ConsoleTest, ChineseSplitByTheRowEndStaysOneCharacter) {
  const std::string text = "x" + std::string(78, ' ') + "按任意键"_gb;
  // In the middle of the screen, and on the window's bottom row, where the
  // wrap scrolls the first byte's row up.
  for (const int row : {5, 10}) {
    con_.SetMode(2);
    con_.SetTextWindow(1, 10);
    con_.Locate(row, 1);
    con_.PrintText(text);
    const int first = row == 10 ? 9 : row;
    const auto lines = con_.TextLines();
    EXPECT_EQ(lines[first - 1], "x" + std::string(78, ' ') + "按") << row;
    EXPECT_EQ(lines[first], " 任意键") << row;
    // The left half of the glyph ends its row, the right half starts the next.
    Console ref(platform_);
    ref.SetMode(2);
    ref.Locate(1, 79);
    ref.PrintText("按"_gb);
    int left_same = 0, right_same = 0;
    for (int y = 0; y < 18; ++y)
      for (int x = 0; x < 8; ++x) {
        left_same += con_.PixelAt(632 + x, 18 * (first - 1) + y) == ref.PixelAt(624 + x, y);
        right_same += con_.PixelAt(x, 18 * first + y) == ref.PixelAt(632 + x, y);
      }
    EXPECT_EQ(left_same, 144) << row;
    EXPECT_EQ(right_same, 144) << row;
  }
}

TEST_F(ConsoleTest, OverwrittenHalfOfAChineseCharacterShowsBlank) {
  con_.SetMode(2);
  con_.Locate(1, 1);
  con_.PrintText("高中物"_gb);
  con_.Locate(1, 2);
  con_.PrintText("x");  // over the second half of 高
  con_.Locate(1, 4);
  con_.PrintText("理"_gb);  // over the second half of 中 and the first of 物
  EXPECT_EQ(con_.TextLines()[0], " x 理");
  // The left half of 高 is still drawn.
  EXPECT_GT(CountBits(0, 0, 7, 17), 5);
}

TEST_F(ConsoleTest, ScrollMovesWindowRowsAndKeepsBottomBand) {
  con_.SetMode(2);
  con_.DrawLine(0, 185, 639, 185);  // the bottom band
  con_.SetTextWindow(1, 10);
  con_.Locate(2, 1);
  con_.PrintText("second");
  con_.Locate(10, 1);
  con_.PrintText("tenth", kNewLine);
  EXPECT_EQ(con_.CursorRow(), 10);
  EXPECT_EQ(con_.TextLines()[0], "second");
  EXPECT_EQ(con_.TextLines()[8], "tenth");
  EXPECT_EQ(con_.TextLines()[9], "");
  EXPECT_EQ(CountBits(0, 162, 639, 179), 0);
  EXPECT_EQ(CountBits(0, 185, 639, 185), 640);
  // Clearing the window also leaves the band alone.
  con_.ClearScreen(ClearKind::TextWindow);
  EXPECT_EQ(CountBits(0, 0, 639, 179), 0);
  EXPECT_EQ(CountBits(0, 185, 639, 185), 640);
  EXPECT_EQ(con_.CursorRow(), 1);
}

// Scrolling moves what each cell holds with its text: a Chinese character
// stays whole on the row it moves to, a lone half stays blank, and a row
// of single-byte text moved over a Chinese one shows only its own text.
TEST_F(ConsoleTest, ScrollingKeepsChineseCharactersWhole) {
  con_.SetMode(2);
  con_.SetTextWindow(1, 10);
  con_.Locate(8, 1);
  con_.PrintText("ab");
  con_.Locate(9, 1);
  con_.PrintText("高中物"_gb);
  con_.Locate(9, 2);
  con_.PrintText("x");  // over the second half of 高: its first half stands alone
  con_.Locate(10, 1);
  con_.PrintText("理化cd"_gb, kNewLine);
  con_.PrintText("生z"_gb, kNewLine);
  const auto lines = con_.TextLines();
  EXPECT_EQ(lines[5], "ab");
  EXPECT_EQ(lines[6], " x中物");
  EXPECT_EQ(lines[7], "理化cd");
  EXPECT_EQ(lines[8], "生z");
  EXPECT_EQ(lines[9], "");
  // One more scroll puts single-byte text where the Chinese row was.
  con_.PrintText("", kNewLine);
  EXPECT_EQ(con_.TextLines()[6], "理化cd");
  EXPECT_EQ(con_.TextLines()[5], " x中物");
  con_.Locate(7, 1);
  con_.PrintText("qrstuv");
  EXPECT_EQ(con_.TextLines()[6], "qrstuv");
}

TEST_F(ConsoleTest, FarOffLinesAreClipped) {
  con_.SetMode(2);
  con_.DrawLine(-562, 199, 41, 90);
  EXPECT_EQ(con_.LastPoint(), (Point{41, 90}));
  EXPECT_EQ(con_.PixelAt(41, 90), 1);
  EXPECT_EQ(CountBits(0, 90, 41, 199), 42);  // one pixel per column of the on-screen part
  con_.DrawLine(320 + 98 * 9, 199, 320 + 31 * 9, 90);
  con_.DrawLine(-30000, -30000, 30000, 30000);
  EXPECT_EQ(con_.PixelAt(100, 100), 1);
}

TEST_F(ConsoleTest, CircleOffsetsFollowTheAspect) {
  con_.SetMode(2);
  con_.DrawCircle(20, 100, 2);
  // Default aspect in mode 2: vertical offsets 0, 0, 1 for v = 0, 1, 2.
  EXPECT_EQ(con_.PixelAt(22, 100), 1);
  EXPECT_EQ(con_.PixelAt(20, 101), 1);
  EXPECT_EQ(con_.PixelAt(20, 102), 0);
  EXPECT_EQ(CountBits(0, 98, 639, 98), 0);
  con_.ClearScreen(ClearKind::WholeScreen);
  con_.DrawCircle(320, 100, 30);  // 61 wide, 27 high
  EXPECT_EQ(CountBits(0, 0, 288, 199), 0);
  EXPECT_EQ(CountBits(290, 0, 639, 199) - CountBits(290, 0, 350, 199), 0);
  EXPECT_EQ(con_.PixelAt(290, 100), 1);
  EXPECT_EQ(con_.PixelAt(350, 100), 1);
  EXPECT_EQ(con_.PixelAt(320, 87), 1);
  EXPECT_EQ(con_.PixelAt(320, 113), 1);
  EXPECT_EQ(CountBits(0, 0, 639, 86) + CountBits(0, 114, 639, 199), 0);
  // An aspect above 1 scales the horizontal offsets instead.
  con_.ClearScreen(ClearKind::WholeScreen);
  con_.DrawCircle(320, 100, 20, 1, 2.0);
  EXPECT_EQ(con_.PixelAt(320, 80), 1);
  EXPECT_EQ(con_.PixelAt(330, 100), 1);
  EXPECT_EQ(CountBits(331, 0, 639, 199), 0);
  // Mode 1 default aspect: 214/256.
  con_.SetMode(1);
  con_.DrawCircle(160, 100, 10);
  EXPECT_EQ(con_.PixelAt(160, 92), 3);  // (10*214+128) div 256 = 8
  EXPECT_EQ(con_.PixelAt(160, 91), 0);
}

// The default aspect against pictures worked out by hand from the circle
// rule (midpoint steps, vertical offsets v scaled to floor((v*a+128)/256)
// with a = 107 in mode 2 and 214 in mode 1), not drawn by the Console.
TEST_F(ConsoleTest, DefaultCircleAspectMatchesHandWorkedPictures) {
  struct Case {
    int mode, r, colour;
    std::vector<std::string> picture;  // centred on the circle's centre
  };
  const Case cases[] = {
      {2,
       6,
       1,
       {"....#####....",  //
        "..##.....##..",  //
        "##.........##",  //
        "#...........#",  //
        "##.........##",  //
        "..##.....##..",  //
        "....#####...."}},
      {1,
       4,
       3,
       {".#######.",  //
        ".#.....#.",  //
        "#.......#",  //
        "#.......#",  //
        "#.......#",  //
        ".#.....#.",  //
        ".#######."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    con_.SetMode(c.mode);
    const int cx = 100, cy = 50;
    con_.DrawCircle(cx, cy, c.r);
    const int h = static_cast<int>(c.picture.size()), w = static_cast<int>(c.picture[0].size());
    // One row wider and taller all round: nothing may be drawn outside.
    for (int y = -1; y <= h; ++y) {
      std::string got;
      for (int x = -1; x <= w; ++x) {
        const int colour = con_.PixelAt(cx - w / 2 + x, cy - h / 2 + y);
        EXPECT_TRUE(colour == 0 || colour == c.colour) << colour;
        got += colour ? '#' : '.';
      }
      const std::string want = y < 0 || y >= h ? std::string(w + 2, '.') : "." + c.picture[y] + ".";
      EXPECT_EQ(got, want) << "row " << y;
    }
  }
}

TEST_F(ConsoleTest, ImagesKeepTheirBitsAcrossModes) {
  con_.SetMode(2);
  con_.DrawLine(144, 10, 463, 10);
  con_.DrawLine(144, 11, 144, 11);
  con_.SetPixel(150, 12);
  ImageArray img(ImageArray::WordsFor(320, 3));
  con_.CaptureImage(463, 12, 144, 10, img);  // corners in any order
  EXPECT_EQ(img.width_bits(), 320);
  EXPECT_EQ(img.height(), 3);
  EXPECT_EQ(img.byte(0), 0xFF);
  EXPECT_EQ(img.byte(40), 0x80);
  EXPECT_EQ(img.byte(80), 0x02);  // x = 150 is bit 6 of the row's first byte
  const Plane screen = con_.Raster();
  con_.PutImageXor(144, 10, img);
  EXPECT_EQ(CountBits(0, 0, 639, 199), 0);
  con_.PutImageXor(144, 10, img);
  EXPECT_EQ(con_.Raster(), screen);
  // The mode-2 capture put in mode 1 at x/2 lands on the same bits.
  con_.SetMode(1);
  con_.PutImageXor(72, 10, img);
  EXPECT_EQ(con_.Raster(), screen);
  // Padding bits of a capture are 0.
  con_.SetMode(2);
  con_.DrawLine(0, 0, 639, 0);
  ImageArray odd(ImageArray::WordsFor(13, 1));
  con_.CaptureImage(0, 0, 12, 0, odd);
  EXPECT_EQ(odd.byte(0), 0xFF);
  EXPECT_EQ(odd.byte(1), 0xF8);
}

TEST_F(ConsoleTest, PutMustFitOnTheScreen) {
  con_.SetMode(2);
  ImageArray glyph(74);
  glyph[0] = 48;
  glyph[1] = 24;
  EXPECT_EQ(Message([&] { con_.PutImageXor(600, 10, glyph); }), "Illegal function call");
  EXPECT_EQ(Message([&] { con_.PutImageXor(592, 10, glyph); }), "");
  EXPECT_EQ(Message([&] { con_.PutImageXor(0, 177, glyph); }), "Illegal function call");
  EXPECT_EQ(Message([&] { con_.PutImageXor(-1, 0, glyph); }), "Illegal function call");
  con_.SetMode(1);
  EXPECT_EQ(Message([&] { con_.PutImageXor(296, 0, glyph); }), "");
  EXPECT_EQ(Message([&] { con_.PutImageXor(297, 0, glyph); }), "Illegal function call");
}

TEST_F(ConsoleTest, PaintFillsUpToTheBorder) {
  con_.SetMode(2);
  con_.DrawLine(100, 50, 140, 80, 1, LineKind::Box);
  const Plane outline = con_.Raster();
  con_.PaintRegion(100, 50, 1, 1);  // on the border: nothing
  EXPECT_EQ(con_.Raster(), outline);
  con_.PaintRegion(120, 60, 1, 1);
  EXPECT_EQ(CountBits(100, 50, 140, 80), 41 * 31);
  EXPECT_EQ(CountBits(0, 0, 99, 199), 0);
  con_.PaintRegion(-5, 60, 1, 1);  // off screen: nothing, no error
  EXPECT_EQ(con_.LastPoint(), (Point{-5, 60}));
  // Mode 1: paint 2 inside a border of 1; the border stays colour 1.
  con_.SetMode(1);
  con_.DrawCircle(160, 100, 20, 1);
  con_.PaintRegion(160, 100, 2, 1);
  EXPECT_EQ(con_.PixelAt(160, 100), 2);
  EXPECT_EQ(con_.PixelAt(180, 100), 1);
  EXPECT_EQ(con_.PixelAt(200, 100), 0);
}

TEST_F(ConsoleTest, FaultsCarryTheirMessages) {
  struct Case {
    const char* what;
    std::function<void(Console&)> call;
    const char* message;
  };
  const Case cases[] = {
      {"drawing with no mode", [](Console& c) { c.DrawLine(0, 0, 1, 1); }, "Illegal function call"},
      {"text with no mode", [](Console& c) { c.PrintText("x"); }, "Illegal function call"},
      {"locate below window",
       [](Console& c) {
         c.SetMode(2);
         c.SetTextWindow(1, 10);
         c.Locate(11, 1);
       },
       "Illegal function call"},
      {"locate column 0",
       [](Console& c) {
         c.SetMode(2);
         c.Locate(1, 0);
       },
       "Illegal function call"},
      {"locate column 41 in mode 1",
       [](Console& c) {
         c.SetMode(1);
         c.Locate(1, 41);
       },
       "Illegal function call"},
      {"circle colour -2",
       [](Console& c) {
         c.SetMode(2);
         c.DrawCircle(1, 1, 1, -2);
       },
       "Illegal function call"},
      {"negative radius",
       [](Console& c) {
         c.SetMode(2);
         c.DrawCircle(1, 1, -1);
       },
       "Illegal function call"},
      {"huge radius",
       [](Console& c) {
         c.SetMode(2);
         c.DrawCircle(1, 1, 32768);
       },
       "Overflow"},
      {"line kind",
       [](Console& c) {
         c.SetMode(2);
         c.DrawLine(0, 0, 1, 1, 1, static_cast<LineKind>(3));
       },
       "Illegal function call"},
      {"clear kind",
       [](Console& c) {
         c.SetMode(2);
         c.ClearScreen(static_cast<ClearKind>(2));
       },
       "Illegal function call"},
      {"capture too small",
       [](Console& c) {
         c.SetMode(2);
         ImageArray small(10);
         c.CaptureImage(0, 0, 47, 23, small);
       },
       "Subscript out of range"},
      {"bad mode", [](Console& c) { c.SetMode(3); }, "Illegal function call"},
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform({}, 0, 1);
    Console con(platform);
    std::string got;
    try {
      c.call(con);
    } catch (const ConsoleError& e) {
      got = e.what();
    }
    EXPECT_EQ(got, c.message) << c.what;
  }
}

TEST_F(ConsoleTest, ClockReadsInStepsAndWrapsAtMidnight) {
  // Counted in polls of 1 ms each, as the timing model has it.
  platform_.SetSkipIdleLoops(false);
  // Starting at 10:00:00 the first reading is within one step of 36000.
  const float t0 = con_.ReadTimer();
  EXPECT_NEAR(t0, 36000.0f, 0.06);
  float prev = t0;
  int changes = 0;
  for (int i = 0; i < 2000; ++i) {
    const float t = con_.ReadTimer();
    if (t != prev) {
      EXPECT_NEAR(t - prev, 0.055, 0.011);
      ++changes;
    }
    prev = t;
  }
  EXPECT_GE(changes, 35);  // 2 s of 1 ms polls
  EXPECT_LE(changes, 37);

  HeadlessPlatform late({}, 24 * 3600 * 1000 - 100, 10);
  late.SetSkipIdleLoops(false);
  Console con(late);
  const float before = con.ReadTimer();
  EXPECT_GT(before, 86399.8f);
  float after = before;
  for (int i = 0; i < 200; ++i) after = con.ReadTimer();
  EXPECT_LT(after, 0.2f);
}

TEST_F(ConsoleTest, TimerCountsWholeHundredthsOfTheStepsSinceMidnight) {
  // TIMER is the steps' seconds cut to whole hundredths, never rounded.
  struct Case {
    std::uint32_t clock_ms;  // the step it falls in
    float timer;
  };
  const Case cases[] = {
      {0, 0.0f},                          // step 0
      {110, 0.10f},                       // step 2: 0.10985 s
      {220, 0.21f},                       // step 4: 0.2197 s
      {24 * 3600 * 1000 - 2, 86399.94f},  // the day's last step: 86399.9429 s
  };
  for (const Case& c : cases) {
    HeadlessPlatform platform({}, c.clock_ms, 10);
    platform.SetSkipIdleLoops(false);
    Console con(platform);
    EXPECT_EQ(con.ReadTimer(), c.timer) << c.clock_ms;
  }
}

TEST_F(ConsoleTest, FatalReportShowsMessageMarkAndPrompt) {
  HeadlessPlatform platform(ParseKeyScript("x"), 0, 1);
  Console con(platform);
  con.SetMode(2);
  con.SetFaultMark("LessonPendulum");
  con.Locate(3, 10);
  con.PrintText("abc");
  con.ShowFatalReport("Illegal function call");
  const auto lines = con.TextLines();
  EXPECT_EQ(lines[3], "Illegal function call");
  EXPECT_EQ(lines[4], "in LessonPendulum");
  EXPECT_EQ(lines[5], "Hit any key to return to system");
}

}  // namespace
}  // namespace qm
