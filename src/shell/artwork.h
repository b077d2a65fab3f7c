// The program's built-in pictures, generated from the editable grids in data/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "console/image.h"

namespace qm {

// The key bar as start-up decodes it: "02380014" followed by these 71
// strings of 40 upper-case hexadecimal digits.
extern const std::array<const char*, 71> kKeyBarHex;

// The built-in image stream, in the order it is read: the five caption
// images (26 + 4 x 50 words), the ten title glyphs (74 words each), then the
// help line (368 words). Header words included.
std::span<const std::uint16_t> BuiltinImageStream();
// The same pictures lettered in English, word for word the same sizes.
std::span<const std::uint16_t> EnglishImageStream();

// Reads the built-in image stream strictly in sequence.
class ImageStream {
 public:
  ImageStream() : words_(BuiltinImageStream()) {}
  explicit ImageStream(std::span<const std::uint16_t> words) : words_(words) {}
  // Copies the next `count` words into the start of `image`'s storage.
  void Read(ImageArray& image, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) image[i] = words_[pos_ + i];
    pos_ += count;
  }
  std::size_t position() const { return pos_; }

 private:
  std::span<const std::uint16_t> words_;
  std::size_t pos_ = 0;
};

inline constexpr std::size_t kCaptionWords[5] = {26, 50, 50, 50, 50};
inline constexpr std::size_t kTitleGlyphWords = 74;
inline constexpr std::size_t kHelpLineWords = 368;

}  // namespace qm
