// The headless driver's files: the key script it reads and the pictures and
// text grids it writes, without ever destroying what is already there.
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

// Writes `bytes` to `path` so that a failure never leaves less than there
// was. A regular file, or a name not yet taken, is replaced whole: the bytes
// go to a new uniquely named file in the same folder, are flushed to disk
// and renamed over the old one, so a failure leaves the old file as it was
// and two runs writing one path each leave a whole file. A symbolic link is
// followed and the file it names is replaced so; the link stays. Anything
// else (a device, a pipe) is written in place and never removed or
// replaced. Returns false with a one-line reason in `error`.
bool WriteFileSafely(const std::string& path, std::span<const std::uint8_t> bytes,
                     std::string& error);

// True when two paths name the same file, whether or not it exists yet
// ("a.png", "./a.png", a link to it).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace qm
