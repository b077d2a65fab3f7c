#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/glyphs.h"

namespace qm {
namespace {

bool Pixel16(const std::uint8_t* g, int row, int col) {
  const unsigned bits = (g[2 * row] << 8) | g[2 * row + 1];
  return bits & (0x8000u >> col);
}

int SetPixels16(const std::uint8_t* g) {
  int n = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) n += Pixel16(g, r, c);
  return n;
}

TEST(ConsoleGlyphs, EveryGb2312CharacterHasGlyphAndMapsBothWays) {
  int count = 0;
  for (unsigned hi = 0xA1; hi <= 0xFE; ++hi) {
    for (unsigned lo = 0xA1; lo <= 0xFE; ++lo) {
      const auto code = static_cast<std::uint16_t>(hi << 8 | lo);
      const char32_t cp = Gb2312ToUnicode(code);
      const std::uint8_t* glyph = Gb2312Glyph(code);
      ASSERT_EQ(cp != 0, glyph != nullptr) << std::hex << code;
      if (!cp) continue;
      ++count;
      EXPECT_EQ(UnicodeToGb2312(cp), code) << std::hex << code;
      // The ideographic space is the one character meant to be blank.
      if (code != 0xA1A1) {
        EXPECT_GT(SetPixels16(glyph), 0) << std::hex << code;
      }
    }
  }
  EXPECT_EQ(count, 7445);
}

TEST(ConsoleGlyphs, KnownCodes) {
  EXPECT_EQ(Gb2312ToUnicode(0xB8DF), U'高');
  EXPECT_EQ(UnicodeToGb2312(U'高'), 0xB8DF);
  EXPECT_EQ(UnicodeToGb2312(U'～'), 0xA1AB);
  EXPECT_EQ(UnicodeToGb2312(U'λ'), 0xA6CB);
  EXPECT_EQ(UnicodeToGb2312(U'啊'), 0xB0A1);  // first level-1 hanzi
  EXPECT_EQ(UnicodeToGb2312(U'齄'), 0xF7FE);  // last cell of the table
  // Windows spellings of the middle dot and the dash find the same codes.
  EXPECT_EQ(UnicodeToGb2312(U'\u00B7'), UnicodeToGb2312(U'\u30FB'));
  EXPECT_EQ(UnicodeToGb2312(U'\u2014'), UnicodeToGb2312(U'\u2015'));
}

TEST(ConsoleGlyphs, UnmappedCodes) {
  for (std::uint16_t code : {0xA2A1, 0xAAA1, 0xD7FA, 0xF8A1, 0xA1A0, 0xA1FF, 0x4141, 0x0000}) {
    EXPECT_EQ(Gb2312Glyph(code), nullptr) << std::hex << code;
    EXPECT_EQ(Gb2312ToUnicode(code), 0u) << std::hex << code;
  }
  for (char32_t cp : {U'\u20AC', U'\u00C0', U'\U0001F600', char32_t{0}, char32_t{0x110000}})
    EXPECT_EQ(UnicodeToGb2312(cp), 0) << std::hex << static_cast<std::uint32_t>(cp);
  EXPECT_EQ(AsciiGlyph(0x1F), nullptr);
  EXPECT_EQ(AsciiGlyph(0x7F), nullptr);
  EXPECT_EQ(AsciiGlyph(0xA1), nullptr);
}

TEST(ConsoleGlyphs, Utf8ToGb2312) {
  EXPECT_EQ(Utf8ToGb2312("V0(0～100) [40]"),
            "V0(0\xA1\xAB"
            "100) [40]");
  EXPECT_EQ("按任意键继续."_gb, "\xB0\xB4\xC8\xCE\xD2\xE2\xBC\xFC\xBC\xCC\xD0\xF8.");
  EXPECT_EQ(Utf8ToGb2312("a€b"), "a?b");           // no GB2312 code
  EXPECT_EQ(Utf8ToGb2312("\xE9\xAB"), "??");       // cut-off sequence
  EXPECT_EQ(Utf8ToGb2312("\xC0\xB1x"), "??x");     // overlong
  EXPECT_EQ(Utf8ToGb2312("\xED\xA0\x80"), "???");  // surrogate
  EXPECT_EQ(Utf8ToGb2312(""), "");
}

TEST(ConsoleGlyphs, Gb2312ToUtf8) {
  for (const char* text : {"V0(0～100) [40]", "高中物理微机演示软件", "λ=2米, α×β", "齄"})
    EXPECT_EQ(Gb2312ToUtf8(Utf8ToGb2312(text)), text);
  EXPECT_EQ(Gb2312ToUtf8("\xA2\xA1x"), "??x");  // unassigned pair
  EXPECT_EQ(Gb2312ToUtf8("a\xB8"), "a?");       // lone lead byte
  EXPECT_EQ(Gb2312ToUtf8("\xB8"
                         "A"),
            "?A");
  EXPECT_EQ(Gb2312ToUtf8("\x80\xFF"), "??");
}

TEST(ConsoleGlyphs, NarrowSymbolsAreCentred) {
  // These exist only 8 pixels wide in the font.
  for (char32_t cp : {U'β', U'α', U'Ω', U'±', U'°'}) {
    const std::uint8_t* g = Gb2312Glyph(UnicodeToGb2312(cp));
    ASSERT_NE(g, nullptr);
    EXPECT_GT(SetPixels16(g), 0);
    for (int r = 0; r < 16; ++r)
      for (int c : {0, 1, 2, 3, 12, 13, 14, 15})
        EXPECT_FALSE(Pixel16(g, r, c))
            << std::hex << static_cast<std::uint32_t>(cp) << " row " << r << " col " << c;
  }
  // A full-width character keeps its own extent.
  const std::uint8_t* gao = Gb2312Glyph(0xB8DF);
  bool outer = false;
  for (int r = 0; r < 16; ++r)
    for (int c : {0, 1, 2, 3, 12, 13, 14, 15}) outer |= Pixel16(gao, r, c);
  EXPECT_TRUE(outer);
}

// The symbols the lessons print are drawn for this setting where the font's
// own drawing reads badly beside Chinese text and digits.
struct Extent {
  int top = 16, bottom = -1, left = 16, right = -1;
  double mid_row = 0;
};

Extent ExtentOf16(const std::uint8_t* g) {
  Extent e;
  int n = 0;
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c)
      if (Pixel16(g, r, c)) {
        e.top = std::min(e.top, r), e.bottom = std::max(e.bottom, r);
        e.left = std::min(e.left, c), e.right = std::max(e.right, c);
        e.mid_row += r, ++n;
      }
  e.mid_row /= n;
  return e;
}

TEST(ConsoleGlyphs, SymbolsOfTheLessonsSitAsInChineseText) {
  const std::uint8_t* zero = AsciiGlyph('0');
  int digit_top = 16, digit_bottom = -1;
  for (int r = 0; r < 16; ++r)
    if (zero[r]) digit_top = std::min(digit_top, r), digit_bottom = std::max(digit_bottom, r);
  const double digit_mid = (digit_top + digit_bottom) / 2.0;

  // "(100～300)": the range sign at the digits' mid height, not above them.
  const Extent tilde = ExtentOf16(Gb2312Glyph(UnicodeToGb2312(U'～')));
  EXPECT_GT(tilde.top, digit_top + 1);
  EXPECT_NEAR(tilde.mid_row, digit_mid, 1.0);

  // "波长λ =": the letter spreads over the cell instead of standing in its
  // middle eight columns, with even margins.
  const Extent lambda = ExtentOf16(Gb2312Glyph(UnicodeToGb2312(U'λ')));
  EXPECT_LT(lambda.left, 4);
  EXPECT_GT(lambda.right, 11);
  EXPECT_LE(std::abs(lambda.left - (15 - lambda.right)), 1);

  // The full stop and the enumeration comma sit low in the left half.
  for (char32_t cp : {U'。', U'、'}) {
    const Extent e = ExtentOf16(Gb2312Glyph(UnicodeToGb2312(cp)));
    EXPECT_GE(e.top, 9) << static_cast<std::uint32_t>(cp);
    EXPECT_LT(e.right, 8) << static_cast<std::uint32_t>(cp);
  }
}

TEST(ConsoleGlyphs, BoxLinesReachBothEdges) {
  // Horizontal strokes must join across neighbouring cells.
  for (std::uint16_t code : {0xA9A4, 0xA9E0, 0xA1AA}) {  // ─ ┼ ―
    const std::uint8_t* g = Gb2312Glyph(code);
    ASSERT_NE(g, nullptr);
    bool joined = false;
    for (int r = 0; r < 16; ++r) joined |= Pixel16(g, r, 0) && Pixel16(g, r, 15);
    EXPECT_TRUE(joined) << std::hex << code;
  }
}

TEST(ConsoleGlyphs, Ascii) {
  const std::uint8_t* a = AsciiGlyph('A');
  const std::uint8_t* space = AsciiGlyph(' ');
  ASSERT_NE(a, nullptr);
  ASSERT_NE(space, nullptr);
  int a_pixels = 0, space_pixels = 0;
  for (int r = 0; r < 16; ++r) {
    a_pixels += std::popcount(a[r]);
    space_pixels += std::popcount(space[r]);
  }
  EXPECT_GT(a_pixels, 10);
  EXPECT_EQ(space_pixels, 0);
  EXPECT_NE(AsciiGlyph('~'), nullptr);
  // Distinct letters look different.
  EXPECT_NE(std::string(reinterpret_cast<const char*>(AsciiGlyph('A')), 16),
            std::string(reinterpret_cast<const char*>(AsciiGlyph('B')), 16));
}

}  // namespace
}  // namespace qm
