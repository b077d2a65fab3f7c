// ConvertEntry against the C library: many generated decimal entries, each
// also written as plain C text, must give exactly what strtof gives for that
// text (Overflow where strtof gives an infinity). The generator is seeded, so
// every run tries the same entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "console/number_entry.h"

namespace qm {
namespace {

using Status = EntryValue::Status;

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

// One entry in two spellings: as typed (signs, D exponents, marks, blanks)
// and as the C library reads it.
struct Entry {
  std::string typed;
  std::string c_text;
};

class Generator {
 public:
  explicit Generator(std::uint64_t seed) : rng_(seed) {}

  std::uint64_t Below(std::uint64_t n) { return rng_() % n; }
  bool OneIn(std::uint64_t n) { return Below(n) == 0; }

  std::string Digits(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + Below(10));
    return s;
  }

  // Digits of a short mantissa, mostly, and now and then a long run. (Each
  // draw is a statement of its own: the order of operands is unspecified,
  // and the entries must be the same whichever compiler built the test.)
  std::string MantissaDigits() {
    const std::uint64_t kind = Below(6), a = Below(30), b = Below(200), c = Below(9);
    switch (kind) {
      case 0:  // leading zeros
        return std::string(a, '0') + Digits(1 + c);
      case 1:  // a long run
        return Digits(20 + b);
      case 2:  // trailing zeros
        return Digits(1 + c) + std::string(a, '0');
      case 3:
        return std::string(1 + c, '9');
      default:
        return Digits(1 + a % 12);
    }
  }

  // A significand written with its point anywhere and an exponent that
  // shifts it back: digits d with the value 0.d * 10^point.
  Entry Spell(bool negative, const std::string& digits, long point) {
    const std::size_t at = Below(digits.size() + 1);  // point after `at` digits
    const long exponent = point - static_cast<long>(at);
    std::string body = digits.substr(0, at);
    if (at < digits.size() || OneIn(4)) body += '.' + digits.substr(at);
    if (body == ".") body = "0.";
    std::string exp_text;
    const bool write_exponent = exponent != 0 || OneIn(3);
    if (write_exponent) {
      const char* const sign = exponent < 0 ? "-" : OneIn(2) ? "+" : "";
      const std::uint64_t zeros = OneIn(5) ? Below(4) : 0;
      exp_text = sign + std::string(zeros, '0') + std::to_string(std::labs(exponent));
    }
    Entry e;
    e.c_text = std::string(negative ? "-" : "") + body + (write_exponent ? "e" + exp_text : "");
    static const char kExp[] = {'E', 'e', 'D', 'd'};
    static const char* const kMarks[] = {"", "", "", "!", "#", "%", "&"};
    static const char* const kPads[] = {"", "", " ", "\t", "  \t "};
    const char* const pad_before = kPads[Below(5)];
    const char* const sign = negative ? "-" : OneIn(4) ? "+" : "";
    const char exp_letter = kExp[Below(4)];
    const char* const mark = kMarks[Below(7)];
    const char* const pad_after = kPads[Below(5)];
    e.typed = std::string(pad_before) + sign + body +
              (write_exponent ? exp_letter + exp_text : "") + mark + pad_after;
    return e;
  }

  // Plain numbers across the whole range of reals and past both its ends.
  Entry Plain() {
    const std::string digits = MantissaDigits();
    const long point = static_cast<long>(Below(100)) - 55;  // 1E-55 .. 1E44
    return Spell(OneIn(2), digits, point);
  }

  // A real picked by its bits (normal or denormal); returns the exact
  // decimal of the point halfway to its upper neighbour, as digits and point.
  void Halfway(std::string& digits, long& point) {
    float f;
    do {
      const std::uint32_t bits = static_cast<std::uint32_t>(rng_()) & 0x7FFFFFFFu;
      std::memcpy(&f, &bits, sizeof f);
    } while (!std::isfinite(f) || std::isinf(std::nextafter(f, INFINITY)));
    const double mid = (static_cast<double>(f) + std::nextafter(f, INFINITY)) / 2;  // exact
    // 25 significant bits at most: 130 decimal digits hold every such value.
    char buf[200];
    std::snprintf(buf, sizeof buf, "%.130e", mid);
    const std::string s(buf);
    const std::size_t e = s.find('e');
    digits = s.substr(0, 1) + s.substr(2, e - 2);
    digits.erase(digits.find_last_not_of('0') + 1);
    point = std::strtol(s.c_str() + e + 1, nullptr, 10) + 1;
  }

  // On, just below and just above a halfway point, where a rounding through
  // double or a lost digit shows.
  Entry NearHalfway() {
    std::string digits;
    long point = 0;
    Halfway(digits, point);
    switch (Below(3)) {
      case 0:  // the tie itself
        break;
      case 1:  // just below: the last digit of an exact tie is never 0
        digits.pop_back();
        if (digits.empty()) digits = "0";
        break;
      default:  // just above
        digits += std::string(Below(60), '0') + "1";
    }
    return Spell(OneIn(3), digits, point);
  }

 private:
  std::mt19937_64 rng_;
};

// Both ways of building the conversion: with the C++ library's float
// reading where it has one, and with the C library's (the web build's way).
void ExpectLikeStrtof(const Entry& e, int& overflows, int& zeros) {
  const float want = std::strtof(e.c_text.c_str(), nullptr);
  if (std::isinf(want)) ++overflows;
  if (want == 0) ++zeros;
  for (const auto convert : {ConvertEntry, ConvertEntryThroughStrtof}) {
    const EntryValue got = convert(e.typed);
    if (std::isinf(want)) {
      EXPECT_EQ(got.status, Status::Overflow) << '"' << e.typed << "\" as " << e.c_text;
      continue;
    }
    ASSERT_EQ(got.status, Status::Ok) << '"' << e.typed << "\" as " << e.c_text;
    EXPECT_EQ(Bits(got.value), Bits(want))
        << '"' << e.typed << "\" as " << e.c_text << ": got " << got.value << " want " << want;
  }
}

TEST(EntryDifferential, PlainDecimalsAgreeWithStrtof) {
  Generator gen(20240601);
  int overflows = 0, zeros = 0;
  for (int i = 0; i < 40000; ++i) ExpectLikeStrtof(gen.Plain(), overflows, zeros);
  // The generator reaches past both ends of the range of reals.
  EXPECT_GT(overflows, 1000);
  EXPECT_GT(zeros, 1000);
}

TEST(EntryDifferential, HalfwayPointsRoundLikeStrtof) {
  Generator gen(7);
  int overflows = 0, zeros = 0;
  for (int i = 0; i < 30000; ++i) ExpectLikeStrtof(gen.NearHalfway(), overflows, zeros);
}

// The ends of the range, where an off-by-one in the exponent shows: each
// value printed to 1..17 digits and exactly, then spelled every way.
TEST(EntryDifferential, EndsOfTheRangeAgreeWithStrtof) {
  Generator gen(99);
  int overflows = 0, zeros = 0;
  const double top = std::numeric_limits<float>::max();
  const double tiny = std::numeric_limits<float>::denorm_min();
  const double ends[] = {top,
                         top + std::ldexp(1.0, 103),  // the largest real, halfway above it
                         std::numeric_limits<float>::min(),
                         tiny,
                         tiny / 2,
                         1.0,
                         0.1f};
  for (double v : ends) {
    for (int precision : {0, 1, 2, 3, 5, 6, 7, 8, 9, 12, 16, 130}) {
      char buf[200];
      std::snprintf(buf, sizeof buf, "%.*e", precision, v);
      const std::string s(buf);
      const std::size_t e = s.find('e');
      std::string digits = s.substr(0, 1) + (precision > 0 ? s.substr(2, e - 2) : "");
      digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
      const long point = std::strtol(s.c_str() + e + 1, nullptr, 10) + 1;
      for (int k = 0; k < 20; ++k)
        ExpectLikeStrtof(gen.Spell(k % 2 == 1, digits, point), overflows, zeros);
    }
  }
  EXPECT_GT(overflows, 0);  // the tie above the largest real rounds away
  EXPECT_GT(zeros, 0);      // the tie below the smallest denormal rounds to zero
}

}  // namespace
}  // namespace qm
