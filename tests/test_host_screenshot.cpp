// The window's pictures: a sharp 4:3 PNG of the screen, saved under a new
// name in the pictures folder.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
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

// A new empty folder under the test's temporary folder, named from `stem`;
// empty if none could be made.
std::string NewTempDir(const std::string& stem) {
  std::string dir = (fs::path(testing::TempDir()) / (stem + "-XXXXXX")).string();
  return mkdtemp(dir.data()) != nullptr ? dir : std::string();
}

// The environment with `pictures` as the pictures folder and, when given,
// `tmp` as the temporary folder.
EnvLookup FoldersEnv(const std::string& pictures, const std::string& tmp = "") {
  return [pictures, tmp](const char* name) -> std::optional<std::string> {
    if (std::string(name) == "XDG_PICTURES_DIR") return pictures;
    if (!tmp.empty() && std::string(name) == "TMPDIR") return tmp;
    return std::nullopt;
  };
}

// In the parent after fork(): all that child `pid` wrote into the pipe
// `out`, once it has ended; its wait status in `status`.
std::string ChildOutput(pid_t pid, const int out[2], int& status) {
  close(out[1]);
  std::string msg;
  char buf[512];
  for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) msg.append(buf, n);
  close(out[0]);
  waitpid(pid, &status, 0);
  return msg;
}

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
  const std::string dir = NewTempDir("shots");
  ASSERT_FALSE(dir.empty());
  const EnvLookup env = FoldersEnv(dir);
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

// Ctrl+S: the run table and the series beside the pictures, named as they
// are; a run without a series saves the table alone and says so.
TEST(HostScreenshot, TablesAreSavedAsThePicturesAre) {
  const std::string dir = NewTempDir("tables");
  ASSERT_FALSE(dir.empty());
  const EnvLookup env = FoldersEnv(dir);
  std::tm t{};
  t.tm_year = 126;
  t.tm_mday = 2;
  const std::string stem = dir + "/quillmere-D-2026-01-02-000000";
  EXPECT_EQ(SaveTables("D", t, "lesson,run\r\n", "t/s\r\n0\r\n", env),
            "saved " + stem + "-runs.csv and " + stem + "-series.csv");
  EXPECT_EQ(fs::file_size(stem + "-runs.csv"), 12u);
  EXPECT_EQ(fs::file_size(stem + "-series.csv"), 8u);
  EXPECT_EQ(SaveTables("D", t, "lesson,run\r\n", "", env),
            "saved " + stem + "-runs-2.csv (this run has no series)");
  EXPECT_FALSE(fs::exists(stem + "-series-2.csv"));
  fs::remove_all(dir);
}

// A pictures folder that takes no new file passes the picture to the next
// place (the current folder, then the temporary folder), and the saver is
// told why, to say so. Run in a child that is not root, which every folder
// would let in.
TEST(HostScreenshot, APictureTheFolderCannotTakeGoesToTheNextPlace) {
  const std::string dir = NewTempDir("fallback");
  ASSERT_FALSE(dir.empty());
  const std::string pictures = dir + "/Pictures", here = dir + "/here", tmp = dir + "/tmp";
  for (const std::string& d : {pictures, here, tmp}) fs::create_directory(d);
  fs::permissions(dir, fs::perms::all);
  fs::permissions(tmp, fs::perms::all);
  fs::permissions(pictures, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                fs::perms::others_exec);
  fs::permissions(here, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const EnvLookup env = FoldersEnv(pictures, tmp);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    if (chdir(here.c_str()) != 0) _exit(4);
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    std::string error, passed;
    const std::string path = SavePicture("L", t, ".gif", "bytes", env, error, &passed);
    const std::string msg = path + "\n" + passed + "\n" + error;
    if (::write(out[1], msg.data(), msg.size()) < 0) _exit(5);
    _exit(0);
  }
  int status = 0;
  const std::string msg = ChildOutput(pid, out, status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  EXPECT_EQ(msg, tmp + "/quillmere-L-2026-01-01-000000.gif\ncannot save in " + pictures +
                     ": Permission denied\n");
  EXPECT_EQ(fs::file_size(tmp + "/quillmere-L-2026-01-01-000000.gif"), 5u);
  fs::permissions(pictures, fs::perms::owner_all, fs::perm_options::add);
  fs::permissions(here, fs::perms::owner_all, fs::perm_options::add);
  fs::remove_all(dir);
}

// A pictures folder on a full disk: the picture that does not fit goes,
// whole, to the next place, and nothing half-written stays behind. Run in a
// child with a tiny file system of its own (which needs root).
TEST(HostScreenshot, APictureThatDoesNotFitGoesWholeToTheNextPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
  const std::string dir = NewTempDir("full");
  ASSERT_FALSE(dir.empty());
  const std::string pictures = dir + "/Pictures", here = dir + "/here", tmp = dir + "/tmp";
  for (const std::string& d : {pictures, here, tmp}) fs::create_directory(d);
  const EnvLookup env = FoldersEnv(pictures, tmp);
  const std::string big(200 * 1024, 'g');
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", pictures.c_str(), "tmpfs", 0, "size=64k") != 0)
      _exit(7);
    if (chdir(here.c_str()) != 0) _exit(4);
    std::tm t{};
    t.tm_year = 126;
    t.tm_mday = 1;
    std::string error, passed;
    const std::string path = SavePicture("L", t, ".gif", big, env, error, &passed);
    const bool left = !fs::is_empty(pictures);
    const std::string msg = path + "\n" + passed + "\n" + error + (left ? "\nleft" : "");
    if (::write(out[1], msg.data(), msg.size()) < 0) _exit(5);
    _exit(0);
  }
  int status = 0;
  const std::string msg = ChildOutput(pid, out, status);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 7) {
    fs::remove_all(dir);
    GTEST_SKIP() << "no small file system could be mounted here";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  const std::string name = "quillmere-L-2026-01-01-000000.gif";
  // The next place is the current folder.
  EXPECT_EQ(msg, here + "/" + name + "\ncannot write " + pictures + "/" + name +
                     ": No space left on device\n");
  EXPECT_EQ(fs::file_size(here + "/" + name), big.size());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qm::host
