// The Console's number format: digits, rounding, fixed or exponent form.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "console/number_format.h"

namespace qm {
namespace {

struct Case {
  float x;
  const char* printed;
};

void ExpectAll(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    EXPECT_EQ(FormatNumber(c->x), c->printed) << "x = " << c->x;
  }
}

TEST(FormatNumber, DocumentedExamples) {
  const Case cases[] = {
      {0, " 0 "},
      {40, " 40 "},
      {-2.5f, "-2.5 "},
      {0.5f, " .5 "},
      {0.1f, " .1 "},
      {1234567, " 1234567 "},
      {10000000, " 1E+07 "},
      {123456789.0f, " 1.234568E+08 "},
      {0.0000001f, " .0000001 "},
      {0.00000015f, " 1.5E-07 "},
      {0.01234567f, " 1.234567E-02 "},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, FixedAndExponentBorders) {
  const Case cases[] = {
      {9999999, " 9999999 "},
      {1000000, " 1000000 "},        // e + n = 7 stays fixed
      {12345678, " 1.234568E+07 "},  // eight digits need the exponent
      {0.0123f, " .0123 "},          // 0.01229999959... carries and loses its zeros
      {0.00000001f, " 1E-08 "},
      {1.5f, " 1.5 "},
      {3.14159265f, " 3.141593 "},
      {100, " 100 "},
      {-40, "-40 "},
      {-0.5f, "-.5 "},
      {-10000000, "-1E+07 "},
      {-0.00000015f, "-1.5E-07 "},
      {-0.0f, " 0 "},  // zero has no sign
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, RoundsHalfUpAndCarries) {
  const Case cases[] = {
      {1234566.5f, " 1234567 "},  // a true half goes up, not to even
      {1234567.5f, " 1234568 "},
      {99999997952.0f, " 1E+11 "},  // 9999999|795...: the carry adds a digit
      {1e-6f, " .000001 "},         // 9.999999974...E-07 carries into fixed form
      {0.01f, " .01 "},
      {999999.9375f, " 999999.9 "},  // 9999999|375 stays
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

TEST(FormatNumber, ExtremesOfTheRealRange) {
  const float denorm_min = std::numeric_limits<float>::denorm_min();
  const Case cases[] = {
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::min(), " 1.175494E-38 "},
      {denorm_min, " 1.401298E-45 "},  // 1.40129846...E-45, exact to 105 digits
      {-denorm_min, "-1.401298E-45 "},
      {std::numeric_limits<float>::infinity(), " 3.402823E+38 "},
      {-std::numeric_limits<float>::infinity(), "-3.402823E+38 "},
      {std::numeric_limits<float>::quiet_NaN(), " NaN "},
  };
  ExpectAll(std::begin(cases), std::end(cases));
}

// Over floats spread across the whole range: the printed value is within half
// a unit of its seventh digit of the exact value, and in the canonical form
// (no trailing zero in the digits, no leading zero, a blank at each end).
TEST(FormatNumber, PrintedValueIsTheNearestSevenDigits) {
  for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 0x10774bu) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    const std::string s = FormatNumber(x);
    SCOPED_TRACE(s);
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.front(), ' ');
    EXPECT_EQ(s.back(), ' ');
    const std::string body = s.substr(1, s.size() - 2);
    EXPECT_NE(body.front(), '0');

    const std::size_t epos = body.find('E');
    const std::string mantissa = body.substr(0, epos);
    std::string digits;
    for (char c : mantissa)
      if (c != '.') digits += c;
    const std::size_t nz = digits.find_first_not_of('0');
    ASSERT_NE(nz, std::string::npos);
    digits = digits.substr(nz);
    EXPECT_LE(digits.size(), 7u);
    if (mantissa.find('.') != std::string::npos) {
      EXPECT_NE(mantissa.back(), '0');
    }

    const double printed = std::strtod(body.c_str(), nullptr);
    const double exact = x;
    // The unit of the seventh significant digit of the printed value.
    const double unit = std::pow(10.0, std::floor(std::log10(printed)) - 6);
    EXPECT_LE(std::fabs(printed - exact), 0.5 * unit * (1 + 1e-9)) << exact;
  }
}

}  // namespace
}  // namespace qm
