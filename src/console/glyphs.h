// Built-in glyphs: 16x16 GB2312 and 8x16 ASCII, and the GB2312 <-> Unicode
// mapping used to turn the program's UTF-8 literals into GB2312 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// 32 bytes, 16 rows of 2 bytes, most significant bit leftmost; nullptr for a
// code that is not a GB2312 character. code = (first byte << 8) | second.
const std::uint8_t* Gb2312Glyph(std::uint16_t code);
// 16 bytes, one a row; nullptr outside 0x20..0x7E.
const std::uint8_t* AsciiGlyph(unsigned char c);

// 0 when not mapped.
char32_t Gb2312ToUnicode(std::uint16_t code);
std::uint16_t UnicodeToGb2312(char32_t cp);

// UTF-8 text to GB2312 bytes; ASCII passes through, a character with no
// GB2312 code becomes '?'.
std::string Utf8ToGb2312(std::string_view utf8);
// GB2312 bytes to UTF-8; bytes that do not form a character become '?'.
std::string Gb2312ToUtf8(std::string_view gb);

inline std::string operator""_gb(const char* s, std::size_t n) {
  return Utf8ToGb2312(std::string_view(s, n));
}

}  // namespace qm
