// The generated glyph and mapping arrays behind glyphs.h (written by
// tools/make_glyphs.py). Only glyphs.cpp should need these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qm::glyph_table {

// GB2312 as a grid: first byte 0xA1..0xF7, second 0xA1..0xFE.
inline constexpr unsigned kGbFirstByte = 0xA1;
inline constexpr unsigned kGbRows = 87;
inline constexpr unsigned kGbCols = 94;
inline constexpr std::size_t kGbCells = kGbRows * kGbCols;
inline constexpr std::size_t kGb2312Count = 7445;

// Every GB2312 character plus two common alternative spellings.
inline constexpr std::size_t kUnicodeToGbSize = kGb2312Count + 2;
inline constexpr std::size_t kAsciiCount = 0x7F - 0x20;

struct UnicodeGb {
  std::uint16_t unicode;
  std::uint16_t gb;
};

// Unicode of each cell, 0 where the cell holds no character.
extern const std::uint16_t kGbUnicode[kGbCells];
// 16 rows of 2 bytes each, blank for unassigned cells.
extern const std::uint8_t kGbGlyphs[kGbCells][32];
// Sorted by unicode.
extern const UnicodeGb kUnicodeToGb[kUnicodeToGbSize];
// 0x20..0x7E, one byte a row.
extern const std::uint8_t kAsciiGlyphs[kAsciiCount][16];

}  // namespace qm::glyph_table
