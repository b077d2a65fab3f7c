// Screenshots: the picture's size and colours, and files that are not
// regular files are written in place, never replaced.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/headless/png_writer.h"
#include "temp_files.h"

namespace qm {
namespace {

// Checks WritePlanePng by reading its file back through libpng and by giving it paths that are not
// regular files. ReadRgb returns an empty vector and leaves w and h alone when the header cannot
// be read. Callers therefore start both at 0 and assert the size before they index a pixel.
std::vector<unsigned char> ReadRgb(const std::string& path, unsigned& w, unsigned& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr);
  w = image.width;
  h = image.height;
  return rgb;
}

TEST(Screenshot, ModesGiveTheirColoursAt640x200) {
  Plane plane{};
  // From the top bit down, mode 1 reads the pairs 01 10 11 00, each two pixels wide; mode 2 reads
  // single bits, so pixel 0 is black and pixel 1 white.
  plane[0] = 0b01101100;  // mode 1: colours 1, 2, 3, 0; mode 2: bits
  const std::string path = test::TempPath("shot.png");
  for (int mode : {1, 2}) {
    ASSERT_TRUE(WritePlanePng(path, plane, mode));
    unsigned w = 0, h = 0;
    const auto rgb = ReadRgb(path, w, h);
    ASSERT_EQ(w, 640u);
    ASSERT_EQ(h, 200u);
    auto px = [&](int x) { return std::vector<int>{rgb[3 * x], rgb[3 * x + 1], rgb[3 * x + 2]}; };
    if (mode == 1) {
      EXPECT_EQ(px(0), (std::vector<int>{0x55, 0xFF, 0xFF}));  // cyan, double width
      EXPECT_EQ(px(1), (std::vector<int>{0x55, 0xFF, 0xFF}));
      EXPECT_EQ(px(2), (std::vector<int>{0xFF, 0x55, 0xFF}));  // magenta
      EXPECT_EQ(px(4), (std::vector<int>{0xFF, 0xFF, 0xFF}));  // white
      EXPECT_EQ(px(6), (std::vector<int>{0, 0, 0}));
    } else {
      EXPECT_EQ(px(0), (std::vector<int>{0, 0, 0}));
      EXPECT_EQ(px(1), (std::vector<int>{255, 255, 255}));
    }
  }
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Screenshot, APipeIsWrittenInPlace) {
  const std::string fifo = test::TempPath("shot.fifo");
  // mkfifo fails if the name exists, so a pipe left by an earlier run has to go first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::size_t got = 0;
  // Opening a pipe for writing blocks until someone opens it for reading, so the reader needs a
  // thread of its own.
  std::thread reader([&] {
    std::ifstream in(fifo, std::ios::binary);
    got = std::distance(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  const bool ok = WritePlanePng(fifo, Plane{}, 2);
  // The join must come before got is read, since the thread writes it.
  reader.join();
  EXPECT_TRUE(ok);
  // A PNG signature is 8 bytes, so more than that means picture data followed.
  EXPECT_GT(got, 8u);
  EXPECT_TRUE(std::filesystem::is_fifo(fifo)) << "the pipe must not be replaced";
  std::filesystem::remove(fifo);
}

TEST(Screenshot, UnwritablePlaceFailsCleanly) {
  EXPECT_FALSE(WritePlanePng("/nonexistent-dir/x.png", Plane{}, 2));
}

}  // namespace
}  // namespace qm
