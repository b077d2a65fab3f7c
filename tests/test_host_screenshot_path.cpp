// Where the window's pictures go, what they are called, and that an existing
// file is never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>

#include "platform/host/screenshot_path.h"

namespace qm::host {
namespace {

namespace fs = std::filesystem;

// Checks how the folder for saved pictures is chosen, how a picture is named, and how its file is
// created and then filled. Tests on this fixture work in a fresh temporary folder and feed the
// folder search from a map instead of the process environment, so a test changes a variable by
// editing the map. Files are made in two steps: CreateNewFile claims an unused name and returns an
// open descriptor with its path, then FinishNewFile writes the bytes or, on failure, removes the
// file. The current folder is the one outside place the tests lean on.
class HostPictures : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and the
    // string then holds the real name.
    std::string pattern = (fs::path(testing::TempDir()) / "pictures-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // A failed assertion above returns from SetUp first, leaving dir_ empty.
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The lookup captures the fixture, not a copy of env_, so it sees later edits to the map and
  // must not outlive the test. A name absent from the map gives nullopt, which is distinct from a
  // variable set to "".
  EnvLookup Env() const {
    return [this](const char* name) -> std::optional<std::string> {
      const auto it = env_.find(name);
      if (it == env_.end()) return std::nullopt;
      return it->second;
    };
  }
  // Makes missing parent folders first and replaces the content of an existing file.
  void Write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }
  // A file that cannot be opened reads as "", the same as an empty one.
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  std::map<std::string, std::string> env_;
};

// Sources are added from the weakest to the strongest, and earlier ones stay in place, so each new
// result shows that the later source takes precedence.
TEST_F(HostPictures, FolderComesFromTheFirstSourceThatNamesAnExistingFolder) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home);
  env_["HOME"] = home.string();
  EXPECT_EQ(PicturesFolder(Env()), fs::current_path().string())
      << "nothing: the current folder, named in full";

  fs::create_directories(home / "Pictures");
  EXPECT_EQ(PicturesFolder(Env()), (home / "Pictures").string());

  fs::create_directories(home / "Bilder");
  Write(home / ".config/user-dirs.dirs",
        "# written by a "
        "tool\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  EXPECT_EQ(PicturesFolder(Env()), (home / "Bilder").string());

  // XDG_CONFIG_HOME moves the user-dirs file.
  const fs::path config = dir_ / "config";
  // The folder has to exist, or the search would pass over it and the moved settings file would
  // prove nothing.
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
  // When the setting appears twice the last one wins, here /h/b. $HOME must end at a slash or the
  // closing quote, so $HOMEWORK is not expanded. A backslash disappears before a quote, backslash,
  // dollar or backtick, but stays before an n.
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
      // The shell's escapes inside double quotes.
      {"XDG_PICTURES_DIR=\"$HOME/My \\\"Pics\\\"\"\n", "/h/My \"Pics\""},
      {"XDG_PICTURES_DIR=\"/srv/a\\\\b \\$c \\`d\"", "/srv/a\\b $c `d"},
      {"XDG_PICTURES_DIR=\"/srv/keep\\n\"", "/srv/keep\\n"},
      {"XDG_PICTURES_DIR=\"\\$HOME/x\"", std::nullopt},  // a literal $HOME: relative
      {"XDG_PICTURES_DIR=\"/srv/open\\\"\n", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The parser judges the text alone: /h/Pictures is returned without having to exist, as
    // existence is tested later in the folder search.
    EXPECT_EQ(PicturesDirFromUserDirs(c.text, "/h"), c.dir);
  }
  // Without a HOME, a $HOME path means nothing (never "/Pictures").
  EXPECT_EQ(PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/tmp\"", ""), std::nullopt);
  EXPECT_EQ(PicturesDirFromUserDirs("XDG_PICTURES_DIR=\"$HOME/tmp\"", "rel"), std::nullopt);
}

// Relative paths are ignored wherever they come from; a folder that is
// missing or is a file passes to the next; the current folder and the
// temporary folder close the list, named in full.
TEST_F(HostPictures, EveryFolderInTheListIsAnAbsoluteExistingFolder) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home / "Pictures");
  fs::create_directories(dir_ / "tmp");
  const std::string cwd = fs::current_path().string();
  env_["HOME"] = home.string();
  env_["TMPDIR"] = (dir_ / "tmp").string();
  const std::vector<std::string> tail{cwd, (dir_ / "tmp").string()};
  // Takes the head by value and appends the two closing places, so an expected list reads in
  // search order.
  const auto with = [&](std::vector<std::string> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  EXPECT_EQ(PicturesFolders(Env()), with({(home / "Pictures").string()}));

  env_["XDG_PICTURES_DIR"] = "relative";
  // The folder really exists under the current one, so it can be refused only for being relative.
  fs::create_directories(fs::current_path() / "relative");
  EXPECT_EQ(PicturesFolders(Env()), with({(home / "Pictures").string()}));
  fs::remove(fs::current_path() / "relative");
  env_["XDG_PICTURES_DIR"] = (dir_ / "missing").string();
  EXPECT_EQ(PicturesFolders(Env()), with({(home / "Pictures").string()}));
  Write(dir_ / "plain", "a file");
  env_["XDG_PICTURES_DIR"] = (dir_ / "plain").string();
  EXPECT_EQ(PicturesFolders(Env()), with({(home / "Pictures").string()}));
  env_.erase("XDG_PICTURES_DIR");

  // No HOME: no user-dirs file, no ~/Pictures, and "$HOME/tmp" is not /tmp.
  env_.erase("HOME");
  // Keeps the settings file findable without HOME, so the unexpandable $HOME inside it is what
  // gets tested.
  env_["XDG_CONFIG_HOME"] = (dir_ / "config").string();
  Write(dir_ / "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/tmp\"\n");
  EXPECT_EQ(PicturesFolders(Env()), tail);
  env_["HOME"] = "relative-home";
  EXPECT_EQ(PicturesFolders(Env()), tail);

  // Without a TMPDIR (or with a relative one), /tmp.
  env_["TMPDIR"] = "tmp";
  EXPECT_EQ(PicturesFolders(Env()).back(), "/tmp");
}

// A user-dirs file that is a pipe, a device or huge is not read: the window
// would wait on it for ever.
TEST_F(HostPictures, OnlyARegularFileOfAFewLinesIsReadForSettings) {
  const fs::path home = dir_ / "home";
  fs::create_directories(home / "Pictures");
  fs::create_directories(home / ".config");
  env_["HOME"] = home.string();
  const fs::path dirs = home / ".config/user-dirs.dirs";
  ASSERT_EQ(mkfifo(dirs.c_str(), 0600), 0);
  // Runs on another thread so that a blocked open shows up as a timeout instead of hanging the
  // test.
  auto found = std::async(std::launch::async, [&] { return PicturesFolder(Env()); });
  if (found.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    ADD_FAILURE() << "waited on a pipe";
    // The future's destructor and get() both wait for the thread, so a stuck reader must be
    // released: opening the write end completes its open, and closing it gives end of file.
    const int unblock = ::open(dirs.c_str(), O_WRONLY);  // lets the reader go
    ::close(unblock);
  }
  EXPECT_EQ(found.get(), (home / "Pictures").string());

  // The pipe must go before Write, which would block opening it with no reader.
  fs::remove(dirs);
  fs::create_directories(home / "Big");
  std::string big = "XDG_PICTURES_DIR=\"$HOME/Big\"\n";
  // The valid setting stays on the first line and the padding is a comment, so size alone decides:
  // 70 KiB is refused, while the same text cut to 60 KiB is accepted.
  big.resize(70 * 1024, '#');
  Write(dirs, big);
  EXPECT_EQ(PicturesFolder(Env()), (home / "Pictures").string());
  big.resize(60 * 1024);
  Write(dirs, big);
  EXPECT_EQ(PicturesFolder(Env()), (home / "Big").string());
}

// tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as 2026-01; single digits are
// padded to two.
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
  // The first file is still unwritten here, yet its name is taken because creation already put it
  // on disk. The suffix therefore moves from -3 to -4.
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
  // The link dangles, so a plain existence check that follows links would call link.png free, and
  // opening it could create the target. With -2 taken by a folder, the first free name is -3.
  fs::create_directory(dir_ / "link-2.png");
  auto c = CreateNewFile(folder, "link.png");
  ASSERT_TRUE(c.has_value());
  EXPECT_EQ(c->path, (dir_ / "link-3.png").string());
  // Empty content counts as a success at this level.
  EXPECT_TRUE(FinishNewFile(*c, ""));
  EXPECT_FALSE(fs::exists(dir_ / "target"));
}

// Both a missing folder and a plain file in its place give nullopt rather than an exception.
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
  // The path still names the real file while the descriptor points to a device that fails writes
  // with "no space", so the cleanup has to work from the path.
  f->fd = full;
  EXPECT_FALSE(FinishNewFile(*f, "bytes"));
  EXPECT_FALSE(fs::exists(dir_ / "full.png"));
}

}  // namespace
}  // namespace qm::host
