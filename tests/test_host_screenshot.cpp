// The window's pictures: a sharp 4:3 PNG of the screen, saved under a new
// name in the pictures folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/host/palette.h"
#include "platform/host/screenshot.h"
#include "png_decode.h"

namespace qm::host {
namespace {

namespace fs = std::filesystem;

using testing_png::DecodePng;

TEST(HostScreenshot, APngAt4To3WithEveryPlanePixelInItsPlace) {
  // A mode-1 line of the four colours, each 8 plane pixels wide, on line 100.
  Plane plane{};
  const std::uint8_t bytes[] = {0x00, 0x00, 0x55, 0x55, 0xAA, 0xAA, 0xFF, 0xFF};
  for (int i = 0; i < 8; ++i) plane[100 * kPlaneBytesPerLine + 40 + i] = bytes[i];
  for (const PaletteKind kind : {PaletteKind::Classic, PaletteKind::Paper}) {
    SCOPED_TRACE(kind == PaletteKind::Paper ? "paper" : "classic");
    unsigned w = 0, h = 0;
    const auto px = DecodePng(ScreenPng(plane, 1, kind), w, h);
    ASSERT_EQ(w, 1280u);
    ASSERT_EQ(h, 960u);
    // The centre of a plane pixel: 2 picture pixels a plane pixel across,
    // 4.8 down.
    auto at = [&](int plane_x, int plane_y) {
      return px[static_cast<int>((plane_y + 0.5) * 4.8) * 1280 + plane_x * 2 + 1];
    };
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(at(320 + 16 * c + 4, 100), PaletteColour(1, c, kind)) << "colour " << c;
    }
    EXPECT_EQ(at(0, 0), PaletteColour(1, 0, kind));
    EXPECT_EQ(at(639, 199), PaletteColour(1, 0, kind));
  }
}

TEST(HostScreenshot, ScenesNameThePictures) {
  EXPECT_EQ(SceneName("LessonPendulum", 'I'), "I");
  EXPECT_EQ(SceneName("TitleSequence", 0), "title");
  EXPECT_EQ(SceneName("MainProgram", 0), "menu");
}

TEST(HostScreenshot, SavingTwiceInTheSameSecondKeepsBoth) {
  std::string dir = (fs::path(testing::TempDir()) / "shots-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const EnvLookup env = [&](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "XDG_PICTURES_DIR") return dir;
    return std::nullopt;
  };
  std::tm t{};
  t.tm_year = 126;
  t.tm_mday = 1;
  std::string error;
  const std::string a = SavePicture("L", t, ".gif", "first", env, error);
  const std::string b = SavePicture("L", t, ".gif", "second", env, error);
  EXPECT_EQ(a, dir + "/quillmere-L-2026-01-01-000000.gif");
  EXPECT_EQ(b, dir + "/quillmere-L-2026-01-01-000000-2.gif");
  EXPECT_EQ(fs::file_size(a), 5u);
  EXPECT_EQ(fs::file_size(b), 6u);
  EXPECT_EQ(SavePicture("L", t, ".gif", "", env, error), "") << "an empty picture is not saved";
  EXPECT_FALSE(error.empty());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::host
