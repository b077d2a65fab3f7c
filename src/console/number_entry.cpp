#include "console/number_entry.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace qm {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

EntryValue NotANumber() { return {EntryValue::Status::NotANumber, 0}; }
EntryValue Overflow() { return {EntryValue::Status::Overflow, 0}; }
EntryValue Value(float v) { return {EntryValue::Status::Ok, v}; }

// &H and &O constants are 16-bit integers: &HFFFF is -1, a seventeenth bit
// is an overflow.
EntryValue ConvertRadix(std::string_view body, int radix, bool negative) {
  std::uint32_t v = 0;
  bool too_big = false;
  for (char c : body) {
    const int d = HexValue(c);
    if (d < 0 || d >= radix) return NotANumber();
    if (too_big) continue;  // the rest must still be digits
    v = v * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(d);
    if (v > 0xFFFF) too_big = true;
  }
  if (body.empty()) return NotANumber();
  if (too_big) return Overflow();
  const int as_int16 = v >= 0x8000 ? static_cast<int>(v) - 0x10000 : static_cast<int>(v);
  return Value(static_cast<float>(negative ? -as_int16 : as_int16));
}

enum class DecimalRead { Ok, OutOfRange, Bad };
using DecimalReader = DecimalRead (*)(const std::string& text, float& v);

#if defined(__cpp_lib_to_chars)
DecimalRead ReadWithFromChars(const std::string& text, float& v) {
  const auto result = std::from_chars(text.data(), text.data() + text.size(), v);
  if (result.ec == std::errc::result_out_of_range) return DecimalRead::OutOfRange;
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return DecimalRead::Bad;
  return DecimalRead::Ok;
}
#endif

// The text is always "0.DIGITSeEXPONENT" in the C locale's spelling, which
// strtof reads with the same single rounding. It gives an infinity above the
// largest real and zero below half the smallest denormal.
DecimalRead ReadWithStrtof(const std::string& text, float& v) {
  char* end = nullptr;
  v = std::strtof(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return DecimalRead::Bad;
  if (std::isinf(v)) return DecimalRead::OutOfRange;
  return DecimalRead::Ok;
}

// Digits with an optional point, then an optional exponent (E or D, sign,
// digits). Rounded once, straight to 32 bits, as the C library's strtof does.
EntryValue ConvertDecimal(std::string_view s, bool negative, DecimalReader read) {
  std::string digits;   // every mantissa digit, point removed
  long int_digits = 0;  // how many of them stand before the point
  std::size_t i = 0;
  bool seen_point = false;
  for (; i < s.size(); ++i) {
    if (IsDigit(s[i])) {
      digits += s[i];
      if (!seen_point) ++int_digits;
    } else if (s[i] == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (digits.empty()) return NotANumber();  // ".", "-", "e5"

  // Exponents far beyond the range of reals are all alike; capping them keeps
  // the arithmetic below from overflowing on a long run of digits.
  constexpr long kExponentCap = 100000;
  long exponent = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    ++i;
    bool exp_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp_negative = s[i++] == '-';
    // "1E" with no digits is 1E0, as the notation reads.
    for (; i < s.size() && IsDigit(s[i]); ++i) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (s[i] - '0');
    }
    if (exp_negative) exponent = -exponent;
  }
  if (i < s.size()) return NotANumber();

  // |value| = 0.digits * 10^point after leading zeros are dropped.
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Value(negative ? -0.0f : 0.0f);
  const std::size_t last = digits.find_last_not_of('0');
  const long point = int_digits - static_cast<long>(first) + exponent;
  // 0.1E40 is above the largest real; below 1E-46 everything rounds to zero.
  if (point > 39) return Overflow();
  if (point < -46) return Value(negative ? -0.0f : 0.0f);

  std::string text = "0.";
  text.append(digits, first, last - first + 1);
  text += 'e';
  text += std::to_string(point);
  float v = 0;
  switch (read(text, v)) {
    case DecimalRead::OutOfRange:
      if (point > 0) return Overflow();
      v = 0;
      break;
    case DecimalRead::Bad:
      return NotANumber();  // cannot happen: the text was checked above
    case DecimalRead::Ok:
      break;
  }
  return Value(negative ? -v : v);
}

EntryValue ConvertEntryWith(std::string_view text, DecimalReader read) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  if (text.empty()) return Value(0);

  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  if (text.size() >= 2 && text[0] == '&') {
    const char radix = text[1];
    std::string_view body = text.substr(2);
    if (!body.empty() && IsTypeMark(body.back())) body.remove_suffix(1);
    if (radix == 'H' || radix == 'h') return ConvertRadix(body, 16, negative);
    if (radix == 'O' || radix == 'o') return ConvertRadix(body, 8, negative);
    return NotANumber();
  }

  // The type mark only names a type; the entry is a 32-bit real whatever it says.
  if (!text.empty() && IsTypeMark(text.back())) text.remove_suffix(1);
  return ConvertDecimal(text, negative, read);
}

}  // namespace

// The web build's C++ library cannot read floats with from_chars; there the
// C library's strtof does it.
EntryValue ConvertEntry(std::string_view text) {
#if defined(__cpp_lib_to_chars)
  return ConvertEntryWith(text, ReadWithFromChars);
#else
  return ConvertEntryWith(text, ReadWithStrtof);
#endif
}

EntryValue ConvertEntryThroughStrtof(std::string_view text) {
  return ConvertEntryWith(text, ReadWithStrtof);
}

}  // namespace qm
