// The driver's output files: a failed write leaves everything as it was, a
// good one replaces only the regular file named, and nothing that is not a
// regular file is ever removed or replaced. Also the key script file limits.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/files.h"

namespace qm {
namespace fs = std::filesystem;
namespace {

std::span<const std::uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }

// What a folder holds: each name with its type, and a regular file's bytes.
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const auto st = e.symlink_status();
    std::string what;
    if (fs::is_symlink(st))
      what = "link to " + fs::read_symlink(e.path()).string();
    else if (fs::is_regular_file(st))
      what = "file " + Slurp(e.path());
    else if (fs::is_directory(st))
      what = "folder";
    else
      what = "other";
    out[e.path().filename().string()] = what;
  }
  return out;
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("qm_files_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(dir_);
  }

  // Runs `write` in a child process set up by `prepare`; returns its
  // WriteFileSafely result (1 written, 0 refused) and the error it gave.
  static std::pair<int, std::string> InChild(const std::function<void()>& prepare,
                                             const std::function<bool(std::string&)>& write) {
    int pipe_fd[2];
    if (pipe(pipe_fd) != 0) return {-1, "no pipe"};
    const pid_t pid = fork();
    if (pid == 0) {
      close(pipe_fd[0]);
      prepare();
      std::string error;
      const bool ok = write(error);
      const std::string msg = (ok ? "1" : "0") + error;
      if (::write(pipe_fd[1], msg.data(), msg.size()) < 0) _exit(2);
      _exit(0);
    }
    close(pipe_fd[1]);
    std::string msg;
    char buf[256];
    for (ssize_t n; (n = read(pipe_fd[0], buf, sizeof buf)) > 0;) msg.append(buf, n);
    close(pipe_fd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || msg.empty()) return {-1, "child died"};
    return {msg[0] - '0', msg.substr(1)};
  }

  fs::path dir_;
};

TEST_F(OutputFile, ReplacesARegularFileWholeAndKeepsItsMode) {
  const fs::path f = dir_ / "out.txt";
  Put(f, "old contents that are longer than the new ones");
  fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::string error;
  ASSERT_TRUE(WriteFileSafely(f.string(), Bytes("new"), error)) << error;
  EXPECT_EQ(Slurp(f), "new");
  EXPECT_EQ(fs::status(f).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(dir_).size(), 1u) << "no file left beside it";

  // A new name is created, with the usual permissions.
  ASSERT_TRUE(WriteFileSafely((dir_ / "new.txt").string(), Bytes("x"), error)) << error;
  EXPECT_EQ(Slurp(dir_ / "new.txt"), "x");
}

TEST_F(OutputFile, FollowsALinkAndReplacesOnlyTheFileItNames) {
  fs::create_directories(dir_ / "real");
  Put(dir_ / "real" / "target.png", "old");
  fs::create_symlink("real/target.png", dir_ / "link.png");
  fs::create_symlink("real/absent.png", dir_ / "dangling.png");
  std::string error;
  ASSERT_TRUE(WriteFileSafely((dir_ / "link.png").string(), Bytes("new"), error)) << error;
  ASSERT_TRUE(WriteFileSafely((dir_ / "dangling.png").string(), Bytes("made"), error)) << error;
  EXPECT_EQ(Listing(dir_),
            (std::map<std::string, std::string>{{"link.png", "link to real/target.png"},
                                                {"dangling.png", "link to real/absent.png"},
                                                {"real", "folder"}}));
  EXPECT_EQ(Listing(dir_ / "real"), (std::map<std::string, std::string>{
                                        {"target.png", "file new"}, {"absent.png", "file made"}}));
}

// Nothing that is not a regular file is replaced or removed, whether the
// write into it works (a pipe) or fails (a full device, a folder).
TEST_F(OutputFile, WritesDevicesAndPipesInPlaceAndNeverRemovesThem) {
  const fs::path fifo = dir_ / "pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string got;
  std::thread reader([&] { got = Slurp(fifo); });
  std::string error;
  EXPECT_TRUE(WriteFileSafely(fifo.string(), Bytes("through the pipe"), error)) << error;
  reader.join();
  EXPECT_EQ(got, "through the pipe");

  // A device that is always full: our own node where that is allowed, else
  // a link to the system's one.
  const fs::path full = dir_ / "full";
  if (mknod(full.c_str(), S_IFCHR | 0600, makedev(1, 7)) != 0)
    fs::create_symlink("/dev/full", full);
  EXPECT_FALSE(WriteFileSafely(full.string(), Bytes("x"), error));
  EXPECT_EQ(error, "cannot write " + full.string() + ": No space left on device");
  fs::create_directories(dir_ / "folder");
  EXPECT_FALSE(WriteFileSafely((dir_ / "folder").string(), Bytes("x"), error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;

  const auto after = Listing(dir_);
  EXPECT_EQ(after.size(), 3u);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
  EXPECT_TRUE(fs::is_character_file(fs::status(full)));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

// Each failure leaves the old file whole and nothing new in the folder.
TEST_F(OutputFile, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old_png = "old picture, whole";
  const std::string big(100000, 'n');
  const fs::path f = dir_ / "shot.png";
  Put(f, old_png);

  // A file size limit that the new file would pass.
  const auto [limited, limit_error] = InChild(
      [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
      },
      [&](std::string& e) { return WriteFileSafely(f.string(), Bytes(big), e); });
  EXPECT_EQ(limited, 0);
  EXPECT_EQ(limit_error, "cannot write " + f.string() + ": File too large");

  // A folder the writer may not write in (as root: the writer gives it up).
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const auto [read_only, ro_error] = InChild(
      [] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      },
      [&](std::string& e) { return WriteFileSafely(f.string(), Bytes(big), e); });
  fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(read_only, 0);
  EXPECT_EQ(ro_error, "cannot write " + f.string() + ": Permission denied");

  // A path through a file, as if it were a folder.
  std::string error;
  EXPECT_FALSE(WriteFileSafely((f / "x.png").string(), Bytes(big), error));
  EXPECT_EQ(error, "cannot write " + (f / "x.png").string() + ": Not a directory");

  EXPECT_EQ(Listing(dir_), (std::map<std::string, std::string>{{"shot.png", "file " + old_png}}));
}

// Runs that write one path at once each leave a whole file of their own,
// never a mix, never a failure, and nothing beside it.
TEST_F(OutputFile, RunsWritingOnePathAtOnceEachLeaveAWholeFile) {
  const fs::path f = dir_ / "same.txt";
  constexpr int kWriters = 6;
  std::vector<pid_t> pids;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    if (pid == 0) {
      const std::string mine(200000, static_cast<char>('a' + w));
      std::string error;
      for (int i = 0; i < 20; ++i)
        if (!WriteFileSafely(f.string(), Bytes(mine), error)) _exit(1);
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed";
  }
  const std::string got = Slurp(f);
  ASSERT_EQ(got.size(), 200000u);
  EXPECT_EQ(got.find_first_not_of(got[0]), std::string::npos) << "a mix of two writers";
  EXPECT_EQ(Listing(dir_).size(), 1u);
}

TEST_F(OutputFile, SameFileSeesThroughSpellingsAndLinks) {
  Put(dir_ / "a.png", "x");
  fs::create_symlink("a.png", dir_ / "link.png");
  const std::string d = dir_.string();
  EXPECT_TRUE(SameFile(d + "/a.png", d + "/./a.png"));
  EXPECT_TRUE(SameFile(d + "/a.png", d + "/link.png"));
  EXPECT_TRUE(SameFile(d + "/new.png", d + "/../" + dir_.filename().string() + "/new.png"));
  EXPECT_FALSE(SameFile(d + "/a.png", d + "/b.png"));
  EXPECT_FALSE(SameFile(d + "/new.png", d + "/new.txt"));

  // Hard links and descriptors are the file they lead to.
  fs::create_hard_link(dir_ / "a.png", dir_ / "hard.png");
  EXPECT_TRUE(SameFile(d + "/a.png", d + "/hard.png"));
  const int fd = open((dir_ / "a.png").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(SameFile(d + "/a.png", "/dev/fd/" + std::to_string(fd)));
  close(fd);
  EXPECT_TRUE(SameFile("-", "/dev/stdout"));
  EXPECT_TRUE(SameFile("-", "/proc/self/fd/1"));

  // Two outputs may share a device that takes both in turn, not a file.
  EXPECT_TRUE(OutputsCollide(d + "/a.png", d + "/hard.png"));
  EXPECT_TRUE(OutputsCollide(d + "/new.png", d + "/./new.png"));
  EXPECT_FALSE(OutputsCollide("/dev/null", "/dev/null"));
  EXPECT_FALSE(OutputsCollide(d + "/a.png", d + "/new.png"));
}

// "-", /dev/stdout, /dev/fd/N and /proc/self/fd/N are the descriptor the
// program was given, written where it stands: a pipe gets the bytes, a file
// opened for appending keeps what it had, and no file of that name appears.
TEST_F(OutputFile, WritesThroughTheDescriptorItWasGiven) {
  const fs::path log = dir_ / "log.txt";
  Put(log, "kept\n");
  const int append_fd = open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(append_fd, 0);
  int pipe_fd[2];
  ASSERT_EQ(pipe(pipe_fd), 0);
  struct Case {
    std::string path;
    std::string bytes;
  };
  const Case cases[] = {
      {"/dev/fd/" + std::to_string(append_fd), "one\n"},
      {"/proc/self/fd/" + std::to_string(append_fd), "two\n"},
      {"/dev/fd/" + std::to_string(pipe_fd[1]), "through the pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string error;
    EXPECT_TRUE(WriteFileSafely(c.path, Bytes(c.bytes), error)) << error;
  }
  close(pipe_fd[1]);
  char buf[64] = {};
  EXPECT_EQ(read(pipe_fd[0], buf, sizeof buf - 1), 16);
  EXPECT_STREQ(buf, "through the pipe");
  close(pipe_fd[0]);
  close(append_fd);
  EXPECT_EQ(Slurp(log), "kept\none\ntwo\n");
  EXPECT_EQ(Listing(dir_),
            (std::map<std::string, std::string>{{"log.txt", "file kept\none\ntwo\n"}}))
      << "nothing made or replaced in the folder";

  // A descriptor that is not open, or open only for reading, is refused.
  std::string error;
  EXPECT_FALSE(WriteFileSafely("/dev/fd/987", Bytes("x"), error));
  EXPECT_EQ(error, "cannot write /dev/fd/987: Bad file descriptor");
  const int read_fd = open(log.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(read_fd, 0);
  const std::string read_path = "/dev/fd/" + std::to_string(read_fd);
  EXPECT_FALSE(WriteFileSafely(read_path, Bytes("x"), error));
  EXPECT_EQ(error, "cannot write " + read_path + ": Bad file descriptor");
  close(read_fd);
  EXPECT_EQ(Slurp(log), "kept\none\ntwo\n");
}

// A file whose hard links a rename would cut is written in place, every
// name seeing the new bytes; it stays whole when the new bytes would pass
// the file size limit.
TEST_F(OutputFile, KeepsTheHardLinksOfAFileItReplaces) {
  const fs::path a = dir_ / "a.txt", b = dir_ / "b.txt";
  Put(a, "old contents, longer than the new");
  fs::create_hard_link(a, b);
  const auto inode = [](const fs::path& p) {
    struct stat st {};
    stat(p.c_str(), &st);
    return st.st_ino;
  };
  const ino_t before = inode(a);
  std::string error;
  ASSERT_TRUE(WriteFileSafely(a.string(), Bytes("new"), error)) << error;
  EXPECT_EQ(Slurp(b), "new");
  EXPECT_EQ(inode(a), before);
  EXPECT_EQ(fs::hard_link_count(a), 2u);
  EXPECT_EQ(Listing(dir_).size(), 2u) << "nothing left beside";

  const std::string big(100000, 'n');
  const auto [limited, limit_error] = InChild(
      [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &lim);
      },
      [&](std::string& e) { return WriteFileSafely(a.string(), Bytes(big), e); });
  EXPECT_EQ(limited, 0);
  EXPECT_EQ(limit_error, "cannot write " + a.string() + ": File too large");
  EXPECT_EQ(Slurp(b), "new");
  EXPECT_EQ(Listing(dir_).size(), 2u);
}

// Owner, group and permissions stay with the file: a file of another user
// replaced by root is still theirs; a user who may write to a file of
// someone else, but not give a new file away, writes it in place; a
// read-only file is refused.
TEST_F(OutputFile, KeepsOwnerAndGroupAndRefusesWhatTheUserCouldNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to make files of other users";
  fs::permissions(dir_, fs::perms::all);
  const fs::path theirs = dir_ / "theirs.txt";
  Put(theirs, "theirs");
  ASSERT_EQ(chown(theirs.c_str(), 12345, 23456), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteFileSafely(theirs.string(), Bytes("by root"), error)) << error;
  struct stat st {};
  ASSERT_EQ(stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u);
  EXPECT_EQ(st.st_gid, 23456u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Slurp(theirs), "by root");

  // Group-writable for the writer's group, owned by someone else.
  ASSERT_EQ(chown(theirs.c_str(), 12345, 65534), 0);
  ASSERT_EQ(chmod(theirs.c_str(), 0664), 0);
  const fs::path ro = dir_ / "ro.txt";
  Put(ro, "read-only");
  ASSERT_EQ(chown(ro.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(ro.c_str(), 0444), 0);
  const auto as_nobody = [] {
    if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
  };
  const auto [shared, shared_error] = InChild(as_nobody, [&](std::string& e) {
    return WriteFileSafely(theirs.string(), Bytes("shared"), e);
  });
  EXPECT_EQ(shared, 1) << shared_error;
  ASSERT_EQ(stat(theirs.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 12345u) << "the file was given to the writer";
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Slurp(theirs), "shared");

  const auto [refused, ro_error] = InChild(
      as_nobody, [&](std::string& e) { return WriteFileSafely(ro.string(), Bytes("new"), e); });
  EXPECT_EQ(refused, 0);
  EXPECT_EQ(ro_error, "cannot write " + ro.string() + ": Permission denied");
  EXPECT_EQ(Slurp(ro), "read-only");
  EXPECT_EQ(Listing(dir_).size(), 2u) << "nothing left beside";
}

// A signal that ends the program mid-write takes the half-made file with
// it, and still ends the program as it would have.
TEST_F(OutputFile, ASignalRemovesTheHalfMadeFile) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(sig);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const fs::path f = dir_ / "big.gif";
    const pid_t pid = fork();
    if (pid == 0) {
      close(ready[0]);
      RemoveTempFilesOnSignals();
      qm::OutputFile out;
      std::string error;
      if (!out.Open(f.string(), error)) _exit(1);
      out.Write(Bytes("half a picture"));
      if (::write(ready[1], "r", 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    EXPECT_EQ(Listing(dir_).size(), 1u) << "the file being made is there";
    kill(pid, sig);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig);
    EXPECT_TRUE(Listing(dir_).empty());
  }
}

TEST_F(OutputFile, KeyScriptFileLimits) {
  std::string text, error;
  Put(dir_ / "keys", "{wait 31}\n{Esc}\n");
  ASSERT_TRUE(ReadScriptFile((dir_ / "keys").string(), text, error)) << error;
  EXPECT_EQ(text, "{wait 31}\n{Esc}\n");

  EXPECT_FALSE(ReadScriptFile(dir_.string(), text, error));
  EXPECT_EQ(error, "key script file " + dir_.string() + " is a directory");
  EXPECT_FALSE(ReadScriptFile("/dev/zero", text, error));
  EXPECT_EQ(error, "key script file /dev/zero is longer than 64 MiB");
  EXPECT_FALSE(ReadScriptFile((dir_ / "missing").string(), text, error));
  EXPECT_EQ(error, "cannot read key script file " + (dir_ / "missing").string() +
                       ": No such file or directory");

  // Exactly the limit is read; one byte more is refused.
  const fs::path big = dir_ / "big";
  Put(big, "");
  fs::resize_file(big, kMaxScriptFileBytes);
  EXPECT_TRUE(ReadScriptFile(big.string(), text, error)) << error;
  EXPECT_EQ(text.size(), kMaxScriptFileBytes);
  fs::resize_file(big, kMaxScriptFileBytes + 1);
  EXPECT_FALSE(ReadScriptFile(big.string(), text, error));
}

}  // namespace
}  // namespace qm
