#include "platform/headless/files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

// --- half-made files, removed when a signal ends the program ----------------

// A handler may only read memory that is set before it can look: each slot's
// path is written whole before the slot is marked used.
constexpr int kTempSlots = 8;
struct TempSlot {
  volatile std::sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
TempSlot g_temps[kTempSlots];

int RegisterTemp(const std::string& path) {
  if (path.size() >= sizeof g_temps[0].path) return -1;
  for (int i = 0; i < kTempSlots; ++i) {
    if (g_temps[i].used) continue;
    std::memcpy(g_temps[i].path, path.c_str(), path.size() + 1);
    g_temps[i].used = 1;
    return i;
  }
  return -1;
}

void UnregisterTemp(int& slot) {
  if (slot >= 0) g_temps[slot].used = 0;
  slot = -1;
}

extern "C" void RemoveTempsAndResignal(int sig) {
  for (TempSlot& s : g_temps) {
    if (s.used) unlink(s.path);
  }
  // Only now the default: the signal, blocked until the handler returns,
  // then ends the program. (Reset on entry, a second signal sent at once,
  // as `timeout` sends one to the process and one to its group, would end
  // it before the files are gone.)
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  raise(sig);
}

// --- where a path leads -----------------------------------------------------

// The descriptor named by a path in the program's own descriptor folder
// (/proc/self/fd/N, which /dev/fd/N and /dev/stdout lead to), or -1.
int DescriptorAt(const std::string& p) {
  const std::string name = NameOf(p);
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const std::string folder = RealPath(FolderOf(p));
  if (folder.empty()) return -1;
  for (const char* own : {"/proc/self/fd", "/proc/thread-self/fd"}) {
    if (folder == RealPath(own)) return std::atoi(name.c_str());
  }
  return -1;
}

// A link in /proc (another process's descriptor, say) reads as text such as
// "pipe:[123]" that is no path: only the system can follow it.
bool IsProcLink(const std::string& p) {
  const std::string folder = RealPath(FolderOf(p));
  return folder.rfind("/proc/", 0) == 0;
}

struct Resolved {
  int err = 0;               // an errno when the path cannot be followed
  int fd = -1;               // the program's own descriptor it names
  bool exists = false;       // something is at `target` (its lstat in `st`)
  bool system_link = false;  // `target` is a link only the system can follow
  struct stat st {};
  std::string target;  // the path with its symbolic links followed
};

Resolved Resolve(const std::string& path) {
  Resolved r;
  if (path == "-") {
    r.fd = STDOUT_FILENO;
    return r;
  }
  r.target = path;
  for (int hops = 0;; ++hops) {
    if ((r.fd = DescriptorAt(r.target)) >= 0) return r;
    if (lstat(r.target.c_str(), &r.st) != 0) {
      r.exists = false;
      r.err = errno == ENOENT ? 0 : errno;
      return r;
    }
    r.exists = true;
    if (!S_ISLNK(r.st.st_mode)) return r;
    if (IsProcLink(r.target)) {
      r.system_link = true;
      return r;
    }
    if (hops == 40) {
      r.err = ELOOP;
      return r;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = readlink(r.target.c_str(), link.data(), link.size());
    if (n < 0) {
      r.err = errno;
      return r;
    }
    if (static_cast<std::size_t>(n) == link.size()) {
      r.err = ENAMETOOLONG;
      return r;
    }
    link.resize(static_cast<std::size_t>(n));
    r.target = link[0] == '/' ? link : FolderOf(r.target) + "/" + link;
  }
}

// --- writing ----------------------------------------------------------------

int WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        // A descriptor left non-blocking by whoever gave it: wait for room.
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
        continue;
      }
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int PwriteAll(int fd, const char* data, std::size_t size, off_t at) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(fd, data + done, size - done, at + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// A new file of our own beside `target` (never a fixed name, which would
// clobber a file of that name and collide with a second run), created anew
// so that it is ours; the umask applies as to any new file.
int CreateBeside(const std::string& target, std::string& temp, int& fd, int& slot) {
  std::string name = NameOf(target);
  if (name.empty()) return EISDIR;
  if (name.size() > 200) name.resize(200);  // room for the dot and the suffix
  static std::mt19937_64 random(std::random_device{}() ^ static_cast<std::uint64_t>(getpid()));
  for (int tries = 0; tries < 100; ++tries) {
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    temp = FolderOf(target) + "/." + name + "." + suffix;
    fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      slot = RegisterTemp(temp);
      return 0;
    }
    if (errno != EEXIST) {
      temp.clear();
      return errno;
    }
  }
  temp.clear();
  return EEXIST;
}

// A file with no name, gone when closed: in `near` if it can be made
// there, else in the temporary folder.
int CreateNameless(const std::string& near, int& fd) {
  std::vector<std::string> folders{near};
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && t[0] == '/') folders.emplace_back(t);
  folders.emplace_back("/tmp");
  int err = ENOENT;
  for (const std::string& folder : folders) {
#ifdef O_TMPFILE
    fd = open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return 0;
    err = errno;
    if (err != EOPNOTSUPP && err != EISDIR && err != EINVAL) continue;
#endif
    std::string temp;
    int slot = -1;
    err = CreateBeside(folder + "/quillmere", temp, fd, slot);
    if (err == 0) {
      unlink(temp.c_str());
      UnregisterTemp(slot);
      return 0;
    }
  }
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

// --- OutputFile ---------------------------------------------------------------

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const std::string& path, std::string& error) {
  Abandon();
  path_ = path;
  size_ = 0;
  error_ = 0;
  const auto fail = [&](int err) {
    Abandon();
    error = "cannot write " + path + ": " + Reason(err);
    return false;
  };
  if (path.empty()) return fail(ENOENT);
  const Resolved r = Resolve(path);
  if (r.err) return fail(r.err);
  target_ = r.target;

  if (r.fd >= 0) {
    // A descriptor the program was given: written where it stands, as the
    // shell set it up (appending, say), and left open.
    const int flags = fcntl(r.fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return fail(EBADF);
    fd_ = r.fd;
    own_fd_ = false;
    mode_ = Mode::Stream;
    return true;
  }
  if (r.exists && S_ISDIR(r.st.st_mode)) return fail(EISDIR);
  if (r.system_link || (r.exists && !S_ISREG(r.st.st_mode))) {
    fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return fail(errno);
    own_fd_ = true;
    mode_ = Mode::Stream;
    return true;
  }

  struct stat st {};
  if (r.exists) {
    // Only a file the user could write to in place is replaced. Opening it
    // for writing, without truncating, changes nothing.
    target_fd_ = open(target_.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (target_fd_ < 0) return fail(errno);
    if (fstat(target_fd_, &st) != 0) return fail(errno);
    if (!S_ISREG(st.st_mode)) return fail(EINVAL);  // changed under us
  }
  // A rename would cut the file from its other names.
  bool in_place = r.exists && st.st_nlink > 1;
  if (!in_place) {
    const int err = CreateBeside(target_, temp_, fd_, slot_);
    if (err == EACCES && r.exists) {
      in_place = true;  // a folder the user may not add to, a file they may write
    } else if (err) {
      return fail(err);
    } else if (r.exists) {
      // The new file takes the old one's owner, group and permissions; where
      // it cannot be given them, the old file is written in place instead.
      struct stat mine {};
      if (fstat(fd_, &mine) != 0) return fail(errno);
      const uid_t uid = st.st_uid == mine.st_uid ? static_cast<uid_t>(-1) : st.st_uid;
      const gid_t gid = st.st_gid == mine.st_gid ? static_cast<gid_t>(-1) : st.st_gid;
      if ((uid != static_cast<uid_t>(-1) || gid != static_cast<gid_t>(-1)) &&
          fchown(fd_, uid, gid) != 0) {
        in_place = true;
      } else if (fchmod(fd_, st.st_mode & 07777) != 0) {
        return fail(errno);
      }
      if (in_place) {
        close(fd_);
        fd_ = -1;
        unlink(temp_.c_str());
        temp_.clear();
        UnregisterTemp(slot_);
      }
    }
  }
  if (in_place) {
    const int err = CreateNameless(FolderOf(target_), fd_);
    if (err) return fail(err);
    own_fd_ = true;
    mode_ = Mode::InPlace;
    return true;
  }
  own_fd_ = true;
  mode_ = Mode::Replace;
  return true;
}

bool OutputFile::Write(std::span<const std::uint8_t> bytes) {
  if (mode_ == Mode::Closed || error_ != 0) return false;
  if (const int err = WriteAll(fd_, bytes.data(), bytes.size())) {
    error_ = err;
    return false;
  }
  size_ += bytes.size();
  return true;
}

// Copies the finished bytes over the old file, once nothing foreseeable can
// stop the copy halfway: the file size limit is checked and the room on the
// disk reserved before the first old byte changes.
int OutputFile::CopyInPlace() {
  rlimit lim{};
  if (getrlimit(RLIMIT_FSIZE, &lim) == 0 && lim.rlim_cur != RLIM_INFINITY && size_ > lim.rlim_cur)
    return EFBIG;
#ifdef __linux__
  if (size_ > 0 && fallocate(target_fd_, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size_)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS)
    return errno;
#endif
  std::vector<char> buf(1 << 16);
  for (std::uint64_t at = 0; at < size_;) {
    const ssize_t n = pread(
        fd_, buf.data(), static_cast<std::size_t>(std::min<std::uint64_t>(buf.size(), size_ - at)),
        static_cast<off_t>(at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    if (const int err =
            PwriteAll(target_fd_, buf.data(), static_cast<std::size_t>(n), static_cast<off_t>(at)))
      return err;
    at += static_cast<std::uint64_t>(n);
  }
  if (ftruncate(target_fd_, static_cast<off_t>(size_)) != 0) return errno;
  if (fsync(target_fd_) != 0 && errno != EINVAL) return errno;
  return 0;
}

bool OutputFile::Commit(std::string& error) {
  if (mode_ == Mode::Closed) {
    error = "cannot write " + path_ + ": not open";
    return false;
  }
  int err = error_;
  switch (mode_) {
    case Mode::Replace:
      if (!err && fsync(fd_) != 0 && errno != EINVAL) err = errno;
      if (!err && rename(temp_.c_str(), target_.c_str()) != 0) {
        err = errno;
        // A folder that lets no one but a file's owner replace it (/tmp):
        // the file is written in place, as its user may.
        if ((err == EPERM || err == EACCES) && target_fd_ >= 0) err = CopyInPlace();
      } else if (!err) {
        temp_.clear();  // it is the file now
      }
      break;
    case Mode::InPlace:
      if (!err) err = CopyInPlace();
      break;
    case Mode::Stream:
      break;
    case Mode::Closed:
      break;
  }
  if (own_fd_ && fd_ >= 0) {
    if (close(fd_) != 0 && !err) err = errno;
  }
  fd_ = -1;
  if (target_fd_ >= 0 && close(target_fd_) != 0 && !err) err = errno;
  target_fd_ = -1;
  Abandon();  // whatever is left beside goes
  if (err) {
    error = "cannot write " + path_ + ": " + Reason(err);
    return false;
  }
  return true;
}

void OutputFile::Abandon() {
  if (own_fd_ && fd_ >= 0) close(fd_);
  fd_ = -1;
  own_fd_ = false;
  if (target_fd_ >= 0) close(target_fd_);
  target_fd_ = -1;
  if (!temp_.empty()) unlink(temp_.c_str());
  temp_.clear();
  UnregisterTemp(slot_);
  mode_ = Mode::Closed;
}

bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error) {
  OutputFile out;
  if (!out.Open(path, error)) return false;
  out.Write(bytes);
  return out.Commit(error);
}

void RemoveTempFilesOnSignals() {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;  // nohup and the like: still ignored
    struct sigaction sa {};
    sa.sa_handler = RemoveTempsAndResignal;
    sigemptyset(&sa.sa_mask);
    for (const int other : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&sa.sa_mask, other);
    sigaction(sig, &sa, nullptr);
  }
}

namespace {

struct Identity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  mode_t mode = 0;
  std::filesystem::path where;  // where it would be made, if it does not exist
};

Identity IdentityOf(const std::string& path) {
  Identity id;
  const Resolved r = Resolve(path);
  struct stat st {};
  if (r.fd >= 0 ? fstat(r.fd, &st) == 0 : stat(path.c_str(), &st) == 0) {
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.mode = st.st_mode;
    return id;
  }
  std::error_code ec;
  id.where = std::filesystem::weakly_canonical(
      std::filesystem::absolute(r.target.empty() ? path : r.target, ec), ec);
  if (ec) id.where = path;
  return id;
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  const Identity ia = IdentityOf(a), ib = IdentityOf(b);
  if (ia.exists != ib.exists) return false;
  if (ia.exists) return ia.dev == ib.dev && ia.ino == ib.ino;
  return ia.where == ib.where;
}

bool OutputsCollide(const std::string& a, const std::string& b) {
  if (!SameFile(a, b)) return false;
  const Identity id = IdentityOf(a);
  return !(id.exists && S_ISCHR(id.mode));
}

}  // namespace qm
