#include "platform/headless/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace qm {

namespace {

std::string Reason(int err) { return std::strerror(err); }

// The folder part and the name part of a path.
std::string FolderOf(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : p.substr(0, slash);
}
std::string NameOf(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// Where a path leads once its symbolic links are followed. `exists` says
// whether something is there (its lstat in `st`). Returns 0 or an errno.
int FollowLinks(const std::string& path, std::string& target, bool& exists, struct stat& st) {
  target = path;
  for (int hops = 0;; ++hops) {
    if (lstat(target.c_str(), &st) != 0) {
      exists = false;
      return errno == ENOENT ? 0 : errno;
    }
    exists = true;
    if (!S_ISLNK(st.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::string link(4096, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return errno;
    if (static_cast<std::size_t>(n) == link.size()) return ENAMETOOLONG;
    link.resize(static_cast<std::size_t>(n));
    target = link[0] == '/' ? link : FolderOf(target) + "/" + link;
  }
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Writes a new file beside `target` and renames it over `target`.
int ReplaceWhole(const std::string& target, const struct stat* old,
                 std::span<const std::uint8_t> bytes) {
  std::string name = NameOf(target);
  if (name.empty()) return EISDIR;
  if (name.size() > 200) name.resize(200);  // room for the dot and the suffix
  // A name of our own beside the target (never a fixed one, which would
  // clobber a file of that name and collide with a second run), created
  // anew so that it is ours; the umask applies as to any new file.
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(getpid()));
  std::string temp;
  int fd = -1;
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temp = FolderOf(target) + "/." + name + "." + suffix;
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return errno;
  }
  if (fd < 0) return EEXIST;
  int err = WriteAll(fd, bytes);
  if (!err && fsync(fd) != 0 && errno != EINVAL) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  // The new file keeps the old one's permissions.
  if (!err && old && chmod(temp.c_str(), old->st_mode & 07777) != 0) err = errno;
  if (!err && rename(temp.c_str(), target.c_str()) != 0) err = errno;
  if (err) unlink(temp.c_str());
  return err;
}

int WriteInPlace(const std::string& target, std::span<const std::uint8_t> bytes) {
  const int fd = open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = WriteAll(fd, bytes);
  if (close(fd) != 0 && !err) err = errno;
  return err;
}

}  // namespace

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read key script file " + path + ": " + Reason(errno);
    return false;
  }
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    error = "key script file " + path + " is a directory";
    return false;
  }
  text.clear();
  if (S_ISREG(st.st_mode) && st.st_size > 0)
    text.reserve(
        std::min<std::size_t>(static_cast<std::size_t>(st.st_size), kMaxScriptFileBytes + 1));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = "cannot read key script file " + path + ": " + Reason(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.size() > kMaxScriptFileBytes) {
      close(fd);
      text.clear();
      text.shrink_to_fit();
      error = "key script file " + path + " is longer than " +
              std::to_string(kMaxScriptFileBytes >> 20) + " MiB";
      return false;
    }
  }
  close(fd);
  return true;
}

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error) {
  std::string target;
  bool exists = false;
  struct stat st {};
  int err = FollowLinks(path, target, exists, st);
  if (!err) {
    if (!exists)
      err = ReplaceWhole(target, nullptr, bytes);
    else if (S_ISREG(st.st_mode))
      err = ReplaceWhole(target, &st, bytes);
    else if (S_ISDIR(st.st_mode))
      err = EISDIR;
    else
      err = WriteInPlace(target, bytes);
  }
  if (err) {
    error = "cannot write " + path + ": " + Reason(err);
    return false;
  }
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::string ta, tb;
  bool ea = false, eb = false;
  struct stat sa {};
  struct stat sb {};
  FollowLinks(a, ta, ea, sa);
  FollowLinks(b, tb, eb, sb);
  if (ea && eb) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (ea != eb) return false;
  std::error_code ec1, ec2;
  const auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(ta, ec1), ec1);
  const auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(tb, ec2), ec2);
  return !ec1 && !ec2 && ca == cb;
}

}  // namespace qm
