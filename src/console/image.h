// ImageArray: a width-in-bits word, a height word, then packed pixel rows.
//
// Rows are ceil(width_bits / 8) bytes, packed back to back, most significant
// bit leftmost on the screen; the byte stream lives in the 16-bit words low
// byte first. The owner reserves the storage in advance with a fixed size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

class ImageArray {
 public:
  ImageArray() = default;
  explicit ImageArray(std::size_t words) : words_(words, 0) {}
  static ImageArray FromWords(std::vector<std::uint16_t> words) {
    ImageArray a;
    a.words_ = std::move(words);
    return a;
  }

  // Storage an image of this size needs, header included.
  static std::size_t WordsFor(int width_bits, int height) {
    const std::size_t row_bytes = (static_cast<std::size_t>(width_bits) + 7) / 8;
    return 2 + (row_bytes * static_cast<std::size_t>(height) + 1) / 2;
  }

  std::size_t size() const { return words_.size(); }
  std::uint16_t& operator[](std::size_t i) { return words_[i]; }
  std::uint16_t operator[](std::size_t i) const { return words_[i]; }
  std::vector<std::uint16_t>& words() { return words_; }
  const std::vector<std::uint16_t>& words() const { return words_; }

  int width_bits() const { return words_.empty() ? 0 : words_[0]; }
  int height() const { return words_.size() < 2 ? 0 : words_[1]; }
  std::size_t row_bytes() const { return (static_cast<std::size_t>(width_bits()) + 7) / 8; }

  // Byte i of the pixel stream (after the two header words).
  std::uint8_t byte(std::size_t i) const {
    const std::uint16_t w = words_[2 + i / 2];
    return static_cast<std::uint8_t>((i & 1) ? (w >> 8) : (w & 0xFF));
  }
  void set_byte(std::size_t i, std::uint8_t v) {
    std::uint16_t& w = words_[2 + i / 2];
    w = (i & 1) ? static_cast<std::uint16_t>((w & 0x00FF) | (v << 8))
                : static_cast<std::uint16_t>((w & 0xFF00) | v);
  }
  // Bytes the stream can hold.
  std::size_t capacity_bytes() const { return words_.size() < 2 ? 0 : (words_.size() - 2) * 2; }

 private:
  std::vector<std::uint16_t> words_;
};

}  // namespace qm
