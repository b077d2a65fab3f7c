#include "platform/host/screenshot_path.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace qm::host {
namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string ReadSmallFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  constexpr std::size_t kLimit = 64 * 1024;  // a user-dirs file is a few lines
  text.resize(kLimit);
  in.read(text.data(), static_cast<std::streamsize>(kLimit));
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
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
  // quotes; # starts a comment.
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
    const std::size_t close = line.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string_view value = line.substr(1, close - 1);
    std::string path;
    if (value.substr(0, 5) == "$HOME" && (value.size() == 5 || value[5] == '/')) {
      path = std::string(home) + std::string(value.substr(5));
    } else if (!value.empty() && value.front() == '/') {
      path = std::string(value);
    } else {
      continue;  // only $HOME-relative and absolute paths are allowed there
    }
    found = path;  // the last setting wins, as in a shell
  }
  return found;
}

std::string PicturesFolder(const EnvLookup& env) {
  if (const auto dir = env("XDG_PICTURES_DIR"); dir && IsFolder(*dir)) return *dir;
  const std::string home = env("HOME").value_or("");
  std::string config = env("XDG_CONFIG_HOME").value_or("");
  if (config.empty() || config.front() != '/') config = home.empty() ? "" : home + "/.config";
  if (!config.empty()) {
    const std::string text = ReadSmallFile(config + "/user-dirs.dirs");
    if (const auto dir = PicturesDirFromUserDirs(text, home); dir && IsFolder(*dir)) return *dir;
  }
  if (!home.empty() && IsFolder(home + "/Pictures")) return home + "/Pictures";
  return "";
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
  bool ok = true;
  while (!bytes.empty()) {
    const ssize_t n = ::write(file.fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::close(file.fd) != 0) ok = false;
  if (!ok) ::unlink(file.path.c_str());
  return ok;
}

std::string SceneName(std::string_view mark, char lesson_letter) {
  if (lesson_letter != 0) return std::string(1, lesson_letter);
  if (mark == "TitleSequence") return "title";
  return "menu";
}

}  // namespace qm::host
