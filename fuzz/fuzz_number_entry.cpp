// ConvertEntry on arbitrary bytes. Besides the sanitizers' checks, every
// entry is judged against a reference: decimals must be what the C library's
// strtof makes of the same text, &H/&O constants 16-bit integers, anything
// else "not a number".
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/number_entry.h"

namespace {

using qm::EntryValue;
using Status = EntryValue::Status;

[[noreturn]] void Fail(std::string_view text, const char* what, const EntryValue& got) {
  std::fprintf(stderr, "entry \"%.*s\": %s (status %d, value %a)\n", static_cast<int>(text.size()),
               text.data(), what, static_cast<int>(got.status), static_cast<double>(got.value));
  std::abort();
}

bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Blank(char c) { return c == ' ' || c == '\t'; }
bool Mark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// What the entry should give, worked out from the notation alone.
EntryValue Expected(std::string_view s) {
  const EntryValue nan{Status::NotANumber, 0};
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  if (s.empty()) return {Status::Ok, 0};
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (!s.empty() && Mark(s.back())) s.remove_suffix(1);

  if (s.size() >= 2 && s[0] == '&') {
    const char r = static_cast<char>(s[1] | 0x20);
    if (r != 'h' && r != 'o') return nan;
    const int radix = r == 'h' ? 16 : 8;
    std::string_view body = s.substr(2);
    if (body.empty()) return nan;
    std::uint64_t v = 0;
    bool big = false;
    for (char c : body) {
      int d = Digit(c)                                 ? c - '0'
              : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10
                                                       : 99;
      if (d >= radix) return nan;
      v = v * radix + d;
      if (v > 0xFFFF) {
        big = true;
        v = 0x10000;  // keeps a long run of digits from overflowing v
      }
    }
    if (big) return {Status::Overflow, 0};
    const long i16 = v >= 0x8000 ? static_cast<long>(v) - 0x10000 : static_cast<long>(v);
    return {Status::Ok, static_cast<float>(negative ? -i16 : i16)};
  }

  // digits [. digits] [E|D [sign] digits], at least one mantissa digit
  std::size_t i = 0;
  std::string c_text;
  auto take_digits = [&] {
    std::size_t n = 0;
    for (; i < s.size() && Digit(s[i]); ++i, ++n) c_text += s[i];
    return n;
  };
  std::size_t mantissa_digits = take_digits();
  if (i < s.size() && s[i] == '.') {
    c_text += s[i++];
    mantissa_digits += take_digits();
  }
  if (mantissa_digits == 0) return nan;
  if (i < s.size() && (s[i] | 0x20) != 'e' && (s[i] | 0x20) != 'd') return nan;
  if (i < s.size()) {
    ++i;
    c_text += 'e';
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) c_text += s[i++];
    if (take_digits() == 0) c_text += '0';  // "1E" reads as 1E0
  }
  if (i != s.size()) return nan;
  const float v = std::strtof(c_text.c_str(), nullptr);
  if (std::isinf(v)) return {Status::Overflow, 0};
  return {Status::Ok, negative ? -v : v};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const EntryValue got = qm::ConvertEntry(text);
  if (got.status == Status::Ok && !std::isfinite(got.value)) Fail(text, "Ok but not finite", got);
  if (got.status != Status::Ok && got.value != 0) Fail(text, "rejected but carries a value", got);

  const EntryValue want = Expected(text);
  if (got.status != want.status) Fail(text, "wrong status", got);
  // Bit for bit: the sign of a zero counts too.
  if (std::signbit(got.value) != std::signbit(want.value)) Fail(text, "wrong sign", got);
  if (got.value != want.value) Fail(text, "wrong value", got);

  // Blanks and tabs around an entry never change it.
  const EntryValue padded = qm::ConvertEntry(" \t" + std::string(text) + "\t ");
  if (padded.status != got.status || std::signbit(padded.value) != std::signbit(got.value) ||
      padded.value != got.value)
    Fail(text, "changed by surrounding blanks", padded);
  return 0;
}
