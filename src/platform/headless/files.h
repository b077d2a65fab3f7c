// The headless driver's files: the key script it reads and the pictures,
// text grids and recordings it writes, without ever destroying what is
// already there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qm {

// The largest key script file read: far more than any run needs, and a
// limit for a path such as /dev/zero that never ends.
inline constexpr std::size_t kMaxScriptFileBytes = 64u << 20;

// Reads a whole key script file (a regular file, a pipe or a device) into
// `text`. Refuses a directory and anything longer than kMaxScriptFileBytes.
// Returns false with a one-line reason in `error`.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// An output written piece by piece, so that a failure never leaves less
// than there was:
// - "-", /dev/stdout, /dev/fd/N (and /proc/self/fd/N) are written through
//   the descriptor the program was given, in place, as any pipe or device;
// - a device, a pipe or a socket is opened and written in place, never
//   removed or replaced;
// - a regular file, or a name not yet taken, is written as a new, uniquely
//   named file beside it, flushed and renamed over it at Commit, with the
//   old file's owner, group and permissions; a symbolic link is followed and
//   stays;
// - a regular file that a rename would change (one with other hard links,
//   or one whose owner or group the new file could not be given, or one in
//   a folder the user may not create files in) is written in place at
//   Commit, from a copy made beside or in the temporary folder, once the
//   room for it is reserved: a full disk or a file size limit still leaves
//   it whole.
// A file the user could not write to in place (read-only, another user's)
// is refused. Until Commit, the half-made file is removed by Abandon, by the
// destructor and, once RemoveTempFilesOnSignals() was called, by SIGTERM,
// SIGINT and SIGHUP.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Opens `path`; false with "cannot write PATH: reason" in `error`.
  bool Open(const std::string& path, std::string& error);
  // Appends `bytes`; false once a write has failed (Commit reports it).
  bool Write(std::span<const std::uint8_t> bytes);
  // Puts the file in place; false with a one-line reason in `error`.
  bool Commit(std::string& error);
  // Leaves what was at the path as it was.
  void Abandon();

  bool is_open() const { return mode_ != Mode::Closed; }
  std::uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }

 private:
  enum class Mode { Closed, Replace, InPlace, Stream };
  int CopyInPlace();

  Mode mode_ = Mode::Closed;
  std::string path_;    // as given, for messages
  std::string target_;  // where the bytes end up, links followed
  std::string temp_;    // the named file beside it (Replace), "" if none
  int fd_ = -1;         // where Write goes
  bool own_fd_ = false;
  int target_fd_ = -1;  // the old file, open for writing (Replace, InPlace)
  int slot_ = -1;       // the temporary file's place in the signal list
  int error_ = 0;       // the first failed write's errno
  std::uint64_t size_ = 0;
};

// Writes `bytes` to `path` as OutputFile does. Returns false with a
// one-line reason in `error`.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error);

// From now on SIGTERM, SIGINT and SIGHUP remove every half-made output file
// before they end the program as they would have.
void RemoveTempFilesOnSignals();

// True when two paths name the same file, whether or not it exists yet
// ("a.png", "./a.png", a link to it; "-" and /dev/stdout; two descriptors
// of one pipe): the device and inode where it exists, the path with its
// links resolved where it does not.
bool SameFile(const std::string& a, const std::string& b);

// True when writing both would lose or mix one of them: the same file, other
// than a character device such as /dev/null, which takes both in turn.
bool OutputsCollide(const std::string& a, const std::string& b);

}  // namespace qm
