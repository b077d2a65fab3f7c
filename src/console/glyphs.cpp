// Glyph and GB2312 lookups over the generated tables.
#include "console/glyphs.h"

#include <algorithm>

#include "console/glyph_table.h"

namespace qm {

namespace gt = glyph_table;

namespace {

// One past the last valid index, so it can't collide with a real cell; test for it before indexing
// a table.
constexpr std::size_t kNoCell = gt::kGbCells;

// Wider than the grid's first-byte range: 0xF8..0xFE passes here, but CellOf turns it away.
bool IsGbByte(unsigned char b) { return b >= 0xA1 && b <= 0xFE; }

// Grid cell of a code, kNoCell when outside the grid.
std::size_t CellOf(std::uint16_t code) {
  const unsigned hi = code >> 8, lo = code & 0xFF;
  if (hi < gt::kGbFirstByte || hi >= gt::kGbFirstByte + gt::kGbRows) return kNoCell;
  if (lo < gt::kGbFirstByte || lo >= gt::kGbFirstByte + gt::kGbCols) return kNoCell;
  // Row-major index: 0xB0A1 is row 15, column 0, so cell 15 * 94 + 0 = 1410.
  return (hi - gt::kGbFirstByte) * gt::kGbCols + (lo - gt::kGbFirstByte);
}

// Does not validate cp. U+4E2D takes the three-byte branch and comes out as E4 B8 AD.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one UTF-8 sequence at s[i], advancing i; a malformed sequence
// yields 0xFFFFFFFF and consumes one byte, so the next good character still
// comes out.
char32_t NextUtf8(std::string_view s, std::size_t& i) {
  // Above 0xFFFF, so UnicodeToGb2312 answers 0 for it and Utf8ToGb2312 writes '?'.
  constexpr char32_t kBad = 0xFFFFFFFF;
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t cp;
  char32_t min;
  // 0xC0 and 0xC1 are left out because they could only begin an overlong form of an ASCII
  // character.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kBad;
  }
  // The caller keeps i below s.size(), so the subtraction can't wrap; this check also keeps the
  // loop below inside the text.
  if (s.size() - i < static_cast<std::size_t>(len)) {
    ++i;
    return kBad;
  }
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kBad;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // min catches overlong forms: E0 80 80 decodes to 0, below 0x800. Surrogate halves are not
  // characters in UTF-8 either.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kBad;
  }
  i += len;
  return cp;
}

}  // namespace

const std::uint8_t* Gb2312Glyph(std::uint16_t code) {
  const std::size_t cell = CellOf(code);
  // The range test must come first, since kNoCell would index past the end of the table.
  if (cell == kNoCell || gt::kGbUnicode[cell] == 0) return nullptr;
  return gt::kGbGlyphs[cell];
}

const std::uint8_t* AsciiGlyph(unsigned char c) {
  if (c < 0x20 || c > 0x7E) return nullptr;
  return gt::kAsciiGlyphs[c - 0x20];
}

char32_t Gb2312ToUnicode(std::uint16_t code) {
  const std::size_t cell = CellOf(code);
  return cell == kNoCell ? 0 : gt::kGbUnicode[cell];
}

std::uint16_t UnicodeToGb2312(char32_t cp) {
  // Table keys are 16 bits wide, so nothing larger can match; 0 is kept to mean "not mapped".
  if (cp == 0 || cp > 0xFFFF) return 0;
  const auto* end = gt::kUnicodeToGb + gt::kUnicodeToGbSize;
  // The binary search relies on the table being sorted by unicode; it may stop at a larger
  // neighbour, hence the equality test after it.
  const auto* it = std::lower_bound(
      gt::kUnicodeToGb, end, cp, [](const gt::UnicodeGb& e, char32_t v) { return e.unicode < v; });
  return (it != end && it->unicode == cp) ? it->gb : 0;
}

std::string Utf8ToGb2312(std::string_view utf8) {
  std::string out;
  // Enough for the whole result: no sequence grows, and a three-byte one shrinks to two bytes or a
  // single '?'.
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = NextUtf8(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (const std::uint16_t gb = UnicodeToGb2312(cp)) {
      out += static_cast<char>(gb >> 8);
      out += static_cast<char>(gb & 0xFF);
    } else {
      out += '?';
    }
  }
  return out;
}

std::string Gb2312ToUtf8(std::string_view gb) {
  std::string out;
  // Two GB2312 bytes become at most three in UTF-8, as the mapped values fit in 16 bits.
  out.reserve(gb.size() * 3 / 2);
  std::size_t i = 0;
  while (i < gb.size()) {
    const auto b0 = static_cast<unsigned char>(gb[i]);
    if (b0 < 0x80) {
      out += static_cast<char>(b0);
      ++i;
      continue;
    }
    if (i + 1 < gb.size() && IsGbByte(b0) && IsGbByte(static_cast<unsigned char>(gb[i + 1]))) {
      const auto code =
          static_cast<std::uint16_t>((b0 << 8) | static_cast<unsigned char>(gb[i + 1]));
      if (const char32_t cp = Gb2312ToUnicode(code)) {
        AppendUtf8(out, cp);
      } else {
        out += "??";  // one mark a byte keeps the text's width
      }
      i += 2;
      continue;
    }
    // Only one byte is dropped, so an ASCII character after a stray lead byte survives: B0 41
    // gives "?A".
    out += '?';
    ++i;
  }
  return out;
}

}  // namespace qm
