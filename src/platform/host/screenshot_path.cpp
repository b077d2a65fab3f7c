#include "platform/host/screenshot_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace qm::host {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsAbsolute(const std::string& path) { return !path.empty() && path.front() == '/'; }

// A settings file is read only when it is a regular file of a few lines: a
// pipe or a device would hold the window up, or never end.
std::string ReadSmallFile(const std::string& path) {
  constexpr off_t kLimit = 64 * 1024;  // a user-dirs file is a few lines
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kLimit) {
    text.resize(static_cast<std::size_t>(kLimit));
    std::size_t got = 0;
    while (got < text.size()) {
      const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    text.resize(got);
  }
  ::close(fd);
  return text;
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace

EnvLookup ProcessEnv() {
  return [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  };
}

std::optional<std::string> PicturesDirFromUserDirs(std::string_view text, std::string_view home) {
  // Lines look like XDG_PICTURES_DIR="$HOME/Pictures" or an absolute path in
  // double quotes, where a backslash takes the next character as it is;
  // # starts a comment.
  std::optional<std::string> found;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    constexpr std::string_view kKey = "XDG_PICTURES_DIR=";
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    if (line.size() < 2 || line.front() != '"') continue;
    // $HOME is expanded only as it stands, never when escaped (\$HOME).
    const bool from_home =
        line.compare(1, 5, "$HOME") == 0 && (line.size() > 6 && (line[6] == '/' || line[6] == '"'));
    std::string value;
    bool closed = false;
    for (std::size_t i = 1; i < line.size(); ++i) {
      const char c = line[i];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i + 1 < line.size() &&
          std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos) {
        value += line[++i];
        continue;
      }
      value += c;
    }
    if (!closed) continue;
    std::string path;
    if (from_home) {
      if (home.empty() || home.front() != '/') continue;  // no HOME to put there
      path = std::string(home) + value.substr(5);
    } else if (!value.empty() && value.front() == '/') {
      path = value;
    } else {
      continue;  // only $HOME-relative and absolute paths are allowed there
    }
    found = path;  // the last setting wins, as in a shell
  }
  return found;
}

std::vector<std::string> PicturesFolders(const EnvLookup& env) {
  std::vector<std::string> folders;
  const auto add = [&](const std::string& folder) {
    if (!IsAbsolute(folder) || !IsFolder(folder)) return false;
    for (const std::string& f : folders) {
      if (f == folder) return true;
    }
    folders.push_back(folder);
    return true;
  };
  std::string home = env("HOME").value_or("");
  if (!IsAbsolute(home)) home.clear();
  bool pictures = false;
  if (const auto dir = env("XDG_PICTURES_DIR")) pictures = add(*dir);
  if (!pictures) {
    std::string config = env("XDG_CONFIG_HOME").value_or("");
    if (!IsAbsolute(config)) config = home.empty() ? "" : home + "/.config";
    if (!config.empty()) {
      const std::string text = ReadSmallFile(config + "/user-dirs.dirs");
      if (const auto dir = PicturesDirFromUserDirs(text, home)) pictures = add(*dir);
    }
  }
  if (!pictures && !home.empty()) add(home + "/Pictures");
  add(CurrentFolder());
  const std::string tmp = env("TMPDIR").value_or("");
  if (!add(tmp)) add("/tmp");
  return folders;
}

std::string PicturesFolder(const EnvLookup& env) {
  const std::vector<std::string> folders = PicturesFolders(env);
  return folders.empty() ? std::string() : folders.front();
}

std::string PictureName(std::string_view scene, const std::tm& t, std::string_view extension) {
  char stamp[80];  // room for any int the fields might hold
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  std::string name = "quillmere-";
  name += scene;
  name += '-';
  name += stamp;
  name += extension;
  return name;
}

std::optional<NewFile> CreateNewFile(const std::string& folder, const std::string& name) {
  const std::size_t dot = name.rfind('.');
  const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
  for (int n = 1; n < 10000; ++n) {
    const std::string path = Join(folder, n == 1 ? name : stem + "-" + std::to_string(n) + ext);
    // O_EXCL: an existing file, or one made at the same moment by another
    // run, is never opened, let alone overwritten.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) return NewFile{path, fd};
    if (errno != EEXIST) return std::nullopt;
  }
  errno = EEXIST;
  return std::nullopt;
}

bool FinishNewFile(const NewFile& file, std::string_view bytes) {
  int err = 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(file.fd) != 0 && err == 0) err = errno;
  if (err == 0) return true;
  ::unlink(file.path.c_str());
  errno = err;  // the reason, for the caller's message
  return false;
}

std::string SceneName(std::string_view mark, char lesson_letter) {
  if (lesson_letter != 0) return std::string(1, lesson_letter);
  if (mark == kTitleMark) return "title";
  return "menu";
}

}  // namespace qm::host
