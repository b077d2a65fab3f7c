// Where the window's pictures go, what they are called, and that an existing
// file is never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/host/screenshot_path.h"

namespace qm::host {
namespace {

namespace fs = std::filesystem;

class HostPictures : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::path(testing::TempDir()) / "pictures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  EnvLookup Env() const {
    return [this](const char* name) -> std::optional<std::string> {
      const auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
  }
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::map<std::string, std::string> env_;
};

TEST_F(HostPictures, FolderComesFromTheFirstSourceThatNamesAnExistingFolder) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  env_["HOME"] = home.string();
  EXPECT_EQ(PicturesFolder(Env()), "") << "nothing: the current folder";

  fs::create_directories(home / "Pictures");
  EXPECT_EQ(PicturesFolder(Env()), (home / "Pictures").string());

  fs::create_directories(home / "Bilder");
  Write(home / ".config/user-dirs.dirs",
        "# written by a "
        "tool\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(Env()), (home / "Bilder").string());

  // XDG_CONFIG_HOME moves the user-dirs file.
  const fs::path config = dir_ / "config";
  fs::create_directories(dir_ / "elsewhere");
  Write(config / "user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (dir_ / "elsewhere").string() + "\"\n");
  env_["XDG_CONFIG_HOME"] = config.string();
  EXPECT_EQ(PicturesFolder(Env()), (dir_ / "elsewhere").string());

  env_["XDG_PICTURES_DIR"] = (dir_ / "missing").string();
  EXPECT_EQ(PicturesFolder(Env()), (dir_ / "elsewhere").string()) << "a missing folder is passed";
  env_["XDG_PICTURES_DIR"] = home.string();
  EXPECT_EQ(PicturesFolder(Env()), home.string());
}

TEST_F(HostPictures, UserDirsFileIsReadAsTheShellWould) {
  struct Case {
    const char* text;
    std::optional<std::string> dir;
  };
  const Case cases[] = {
      {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/h/Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME\"", "/h"},
      {"  XDG_PICTURES_DIR=\"/srv/pics\"\n", "/srv/pics"},
      {"XDG_PICTURES_DIR=\"$HOME/a\"\nXDG_PICTURES_DIR=\"$HOME/b\"\n", "/h/b"},
      {"#XDG_PICTURES_DIR=\"/srv/pics\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"relative/pics\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
      {"XDG_PICTURES_DIR=\"/unclosed\n", std::nullopt},
      {"XDG_VIDEOS_DIR=\"$HOME/Videos\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PicturesDirFromUserDirs(c.text, "/h"), c.dir);
  }
}

TEST(HostPictureName, NamesTheSceneDateAndTime) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 0;
  t.tm_mday = 5;
  t.tm_hour = 9;
  t.tm_min = 7;
  t.tm_sec = 3;
  EXPECT_EQ(PictureName("I", t, ".png"), "quillmere-I-2026-01-05-090703.png");
  EXPECT_EQ(PictureName("menu", t, ".gif"), "quillmere-menu-2026-01-05-090703.gif");
}

TEST_F(HostPictures, NewFilesNeverReplaceOldOnes) {
  const std::string folder = dir_.string();
  Write(dir_ / "quillmere-I-x.png", "old");
  Write(dir_ / "quillmere-I-x-2.png", "old 2");
  auto a = CreateNewFile(folder, "quillmere-I-x.png");
  ASSERT_TRUE(a.has_value());
  EXPECT_EQ(a->path, (dir_ / "quillmere-I-x-3.png").string());
  auto b = CreateNewFile(folder, "quillmere-I-x.png");
  ASSERT_TRUE(b.has_value()) << "the file just made is not reused either";
  EXPECT_EQ(b->path, (dir_ / "quillmere-I-x-4.png").string());
  EXPECT_TRUE(FinishNewFile(*a, "new"));
  EXPECT_TRUE(FinishNewFile(*b, "newer"));
  EXPECT_EQ(Read(dir_ / "quillmere-I-x.png"), "old");
  EXPECT_EQ(Read(dir_ / "quillmere-I-x-2.png"), "old 2");
  EXPECT_EQ(Read(dir_ / "quillmere-I-x-3.png"), "new");
  EXPECT_EQ(Read(dir_ / "quillmere-I-x-4.png"), "newer");

  // A symlink or a folder of that name is taken as existing, and left alone.
  fs::create_symlink(dir_ / "target", dir_ / "link.png");
  fs::create_directory(dir_ / "link-2.png");
  auto c = CreateNewFile(folder, "link.png");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->path, (dir_ / "link-3.png").string());
  EXPECT_TRUE(FinishNewFile(*c, ""));
  EXPECT_FALSE(fs::exists(dir_ / "target"));
}

TEST_F(HostPictures, AFolderThatCannotTakeAFileIsReported) {
  EXPECT_FALSE(CreateNewFile((dir_ / "missing").string(), "a.png").has_value());
  Write(dir_ / "plain", "a file, not a folder");
  EXPECT_FALSE(CreateNewFile((dir_ / "plain").string(), "a.png").has_value());
}

TEST_F(HostPictures, AFailedWriteLeavesNoFileBehind) {
  auto f = CreateNewFile(dir_.string(), "full.png");
  ASSERT_TRUE(f.has_value());
  // Swap the descriptor for one that refuses writes.
  const int full = ::open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0);
  ::close(f->fd);
  f->fd = full;
  EXPECT_FALSE(FinishNewFile(*f, "bytes"));
  EXPECT_FALSE(fs::exists(dir_ / "full.png"));
}

}  // namespace
}  // namespace qm::host
