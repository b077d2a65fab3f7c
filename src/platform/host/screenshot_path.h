// Where a screenshot or a recording made from the window goes, and its name.
#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::host {

// Reads an environment variable; nullopt when it is not set.
using EnvLookup = std::function<std::optional<std::string>(const char* name)>;
EnvLookup ProcessEnv();

// The folders a picture may go to, best first, each an absolute path: the
// user's pictures folder (XDG_PICTURES_DIR from the environment, else from
// the user-dirs file $XDG_CONFIG_HOME/user-dirs.dirs, by default
// ~/.config/user-dirs.dirs, else ~/Pictures: the first of these that is an
// existing folder), then the current folder, then the temporary folder
// ($TMPDIR, else /tmp). Relative paths are ignored, as are a HOME that is
// not set or not absolute and a user-dirs file that is not a regular file
// of at most 64 KiB; nothing here waits on a file.
std::vector<std::string> PicturesFolders(const EnvLookup& env);

// The first of PicturesFolders.
std::string PicturesFolder(const EnvLookup& env);

// The value of XDG_PICTURES_DIR in the text of a user-dirs file, with $HOME
// expanded and the shell's escapes (\" \\ \$ \`) undone, or nullopt when the
// file does not set it to an absolute path (a $HOME path without a `home`
// is none).
std::optional<std::string> PicturesDirFromUserDirs(std::string_view text, std::string_view home);

// "quillmere-I-2026-12-23-193005.png": the scene (a lesson letter, "menu",
// "title") and the local date and time.
std::string PictureName(std::string_view scene, const std::tm& local, std::string_view extension);

// The name a picture takes for a scene mark: a lesson's letter as given by
// `lesson_letter` (0 for none), "title" or "menu".
std::string SceneName(std::string_view mark, char lesson_letter);

// Creates a new empty file for `name` in `folder` ("" for the current one),
// never touching one that exists: the name gets "-2", "-3" ... before its
// extension until it is new. Returns the path and an open descriptor, or
// nullopt (with errno set) when the folder cannot take a new file.
struct NewFile {
  std::string path;
  int fd = -1;
};
std::optional<NewFile> CreateNewFile(const std::string& folder, const std::string& name);

// Writes all of `bytes` to the descriptor and closes it; on failure removes
// `path` (a file just created by CreateNewFile) and returns false.
bool FinishNewFile(const NewFile& file, std::string_view bytes);

}  // namespace qm::host
