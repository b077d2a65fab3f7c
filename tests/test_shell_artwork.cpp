// The built-in pictures: the key bar's hexadecimal text, the image stream's
// layout, and that both still match the editable grids in data/.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "shell/artwork.h"

namespace qm {
namespace {

// The key bar as start-up decodes it: "02380014" and the 71 strings, read
// four digits to a word.
std::vector<std::uint16_t> DecodeKeyBar() {
  std::string digits = "02380014";
  for (const char* s : kKeyBarHex) digits += s;
  std::vector<std::uint16_t> words;
  for (std::size_t i = 0; i + 4 <= digits.size(); i += 4)
    words.push_back(static_cast<std::uint16_t>(std::stoul(digits.substr(i, 4), nullptr, 16)));
  return words;
}

// Pixel (x, y) of an ImageArray given as words: rows packed back to back,
// most significant bit leftmost, bytes taken low byte first from the words.
int Pixel(const std::vector<std::uint16_t>& w, std::size_t start, int x, int y) {
  const std::size_t row_bytes = (w[start] + 7u) / 8u;
  const std::size_t byte =
      static_cast<std::size_t>(y) * row_bytes + static_cast<std::size_t>(x) / 8;
  const std::uint16_t word = w[start + 2 + byte / 2];
  const int value = (byte % 2) ? word >> 8 : word & 0xFF;
  return (value >> (7 - x % 8)) & 1;
}

struct Grid {
  int width = 0, height = 0;
  std::vector<std::string> rows;
};

// Reads the "= NAME WxH" blocks of a grid file in data/.
std::map<std::string, Grid> ReadGrids(const std::string& file) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/data/" + file);
  EXPECT_TRUE(in) << file;
  std::map<std::string, Grid> grids;
  Grid* cur = nullptr;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '=') {
      std::istringstream head(line.substr(1));
      std::string name, size;
      head >> name >> size;
      cur = &grids[name];
      cur->width = std::stoi(size);
      cur->height = std::stoi(size.substr(size.find('x') + 1));
    } else if (cur) {
      cur->rows.push_back(line);
    }
  }
  return grids;
}

// Compares an image of `words` (starting at `start`) with a grid placed at
// (x0, 0) of it.
void ExpectMatches(const std::vector<std::uint16_t>& words, std::size_t start, const Grid& g,
                   int x0, const std::string& what) {
  ASSERT_EQ(static_cast<int>(g.rows.size()), g.height) << what;
  int wrong = 0;
  for (int y = 0; y < g.height; ++y)
    for (int x = 0; x < g.width; ++x)
      wrong += Pixel(words, start, x0 + x, y) != (g.rows[y][x] == '#');
  EXPECT_EQ(wrong, 0) << what << ": the generated tables differ from data/ "
                      << "(run tools/make_artwork.py)";
}

std::vector<std::uint16_t> StreamWords() {
  const auto s = BuiltinImageStream();
  return {s.begin(), s.end()};
}

TEST(KeyBar, HexTextDecodesToA568By20Image) {
  for (const char* s : kKeyBarHex) {
    const std::string line = s;
    ASSERT_EQ(line.size(), 40u);
    for (char c : line) EXPECT_TRUE(std::isxdigit(c) && !std::islower(c)) << line;
  }
  const auto words = DecodeKeyBar();
  ASSERT_EQ(words.size(), 712u);
  EXPECT_EQ(words[0], 568);
  EXPECT_EQ(words[1], 20);
  EXPECT_EQ((words[0] + 7) / 8 * words[1], (712 - 2) * 2);  // 71-byte rows, no slack
}

TEST(KeyBar, MatchesTheGridsCellByCell) {
  const auto words = DecodeKeyBar();
  const auto grids = ReadGrids("keybar.txt");
  ExpectMatches(words, 0, grids.at("computer"), 0, "computer");
  for (int y = 0; y < 20; ++y)
    for (int x = 24; x < 40; ++x) EXPECT_EQ(Pixel(words, 0, x, y), 0) << "gap " << x << "," << y;
  for (int k = 1; k <= 22; ++k) {
    const std::string letter(1, static_cast<char>('A' + k - 1));
    ExpectMatches(words, 0, grids.at(letter), 24 * k + 16, "icon " + letter);
  }
}

// Icons are line art on clear ground: the menu's all-ones mark inverts
// them, so a cell drawn inverted or left empty would show the wrong way.
TEST(KeyBar, EveryIconIsLineArtOnClearGround) {
  const auto words = DecodeKeyBar();
  for (int k = 0; k <= 22; ++k) {
    const int x0 = k == 0 ? 0 : 24 * k + 16;
    int set = 0;
    for (int y = 0; y < 20; ++y)
      for (int x = x0; x < x0 + 24; ++x) set += Pixel(words, 0, x, y);
    EXPECT_GT(set, 30) << "cell " << k;
    EXPECT_LT(set, 24 * 20 / 2) << "cell " << k;
  }
}

TEST(ImageStream, HoldsCaptionsGlyphsAndHelpLineInOrder) {
  const auto words = StreamWords();
  struct Expected {
    int width, height;
    std::size_t words;
  };
  std::vector<Expected> expected = {
      {32, 12, 26}, {64, 12, 50}, {64, 12, 50}, {64, 12, 50}, {64, 12, 50}};
  for (int i = 0; i < 10; ++i) expected.push_back({48, 24, kTitleGlyphWords});
  expected.push_back({481, 12, kHelpLineWords});

  std::size_t pos = 0;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_LT(pos + 1, words.size());
    EXPECT_EQ(words[pos], expected[i].width) << "image " << i;
    EXPECT_EQ(words[pos + 1], expected[i].height) << "image " << i;
    EXPECT_EQ(ImageArray::WordsFor(expected[i].width, expected[i].height), expected[i].words);
    pos += expected[i].words;
  }
  EXPECT_EQ(pos, words.size());
  EXPECT_EQ(words.size(), 26u + 4 * 50 + 10 * 74 + 368);
}

TEST(ImageStream, ReadsInTheSizesStartUpUses) {
  ImageStream stream;
  ImageArray caption(50), glyph(kTitleGlyphWords), help(kHelpLineWords);
  for (std::size_t n : kCaptionWords) stream.Read(caption, n);
  EXPECT_EQ(caption.width_bits(), 64);
  for (int i = 0; i < 10; ++i) stream.Read(glyph, kTitleGlyphWords);
  EXPECT_EQ(glyph.width_bits(), 48);
  stream.Read(help, kHelpLineWords);
  EXPECT_EQ(help.width_bits(), 481);
  EXPECT_EQ(help.height(), 12);
  EXPECT_EQ(stream.position(), BuiltinImageStream().size());
}

TEST(ImageStream, MatchesTheGrids) {
  const auto words = StreamWords();
  const auto captions = ReadGrids("captions.txt");
  const auto glyphs = ReadGrids("title_glyphs.txt");
  const auto help = ReadGrids("help_line.txt");
  std::size_t pos = 0;
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "caption" + std::to_string(i);
    ExpectMatches(words, pos, captions.at(name), 0, name);
    pos += kCaptionWords[i - 1];
  }
  for (int i = 1; i <= 10; ++i) {
    const std::string name = "glyph" + std::to_string(i);
    ExpectMatches(words, pos, glyphs.at(name), 0, name);
    pos += kTitleGlyphWords;
  }
  ExpectMatches(words, pos, help.at("help_line"), 0, "help line");
  // The 7 bits after each 481-pixel row are clear.
  for (int y = 0; y < 12; ++y)
    for (int x = 481; x < 488; ++x) EXPECT_EQ(Pixel(words, pos, x, y), 0);
}

}  // namespace
}  // namespace qm
