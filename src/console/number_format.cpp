#include "console/number_format.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace qm {

namespace {

// Decimal digits, least significant first, so that carries run upwards.
using Digits = std::vector<std::uint8_t>;

void MultiplyBy(Digits& d, int factor) {
  int carry = 0;
  for (auto& digit : d) {
    const int v = digit * factor + carry;
    digit = static_cast<std::uint8_t>(v % 10);
    carry = v / 10;
  }
  while (carry > 0) {
    d.push_back(static_cast<std::uint8_t>(carry % 10));
    carry /= 10;
  }
}

// The exact decimal value of a finite positive float: |x| = digits * 10^-scale,
// digits most significant first with no leading zero.
void ExpandExactly(float ax, std::string& digits, int& scale) {
  int exp2 = 0;
  const float frac = std::frexp(ax, &exp2);  // ax = frac * 2^exp2, frac in [0.5, 1)
  // 24 bits hold every float's significand, denormals included.
  auto mant = static_cast<std::uint32_t>(std::ldexp(frac, 24));
  exp2 -= 24;
  while (mant % 2 == 0) {  // smaller numbers to multiply; the value is unchanged
    mant /= 2;
    ++exp2;
  }
  Digits d;
  for (std::uint32_t m = mant; m > 0; m /= 10) d.push_back(static_cast<std::uint8_t>(m % 10));
  scale = 0;
  if (exp2 >= 0) {
    for (int i = 0; i < exp2; ++i) MultiplyBy(d, 2);
  } else {
    // m * 2^-k = m * 5^k / 10^k
    for (int i = 0; i < -exp2; ++i) MultiplyBy(d, 5);
    scale = -exp2;
  }
  digits.clear();
  for (auto it = d.rbegin(); it != d.rend(); ++it) digits += static_cast<char>('0' + *it);
}

}  // namespace

std::string FormatNumber(float x) {
  if (std::isnan(x)) return " NaN ";
  std::string out(1, x < 0 ? '-' : ' ');
  float ax = std::fabs(x);
  // An overflowed result shows as the largest real, as the machine's own
  // arithmetic saturates; the number keeps its usual shape.
  if (std::isinf(ax)) ax = std::numeric_limits<float>::max();

  // Mantissa m (n digits) and exponent e with |x| = m * 10^e.
  std::string m = "0";
  int e = 0;
  if (ax != 0) {
    std::string digits;
    int scale = 0;
    ExpandExactly(ax, digits, scale);
    e = -scale;
    if (digits.size() > 7) {
      const bool round_up = digits[7] >= '5';
      e += static_cast<int>(digits.size()) - 7;
      digits.resize(7);
      if (round_up) {
        int i = 6;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
          ++digits[i];
        } else {  // 9999999.5 carries into an eighth digit: 1 followed by zeros
          digits.insert(digits.begin(), '1');
          digits.pop_back();
          ++e;
        }
      }
    }
    while (digits.size() > 1 && digits.back() == '0') {
      digits.pop_back();
      ++e;
    }
    m = digits;
  }
  const int n = static_cast<int>(m.size());

  if (std::abs(e) <= 7 && e + n <= 7) {
    if (e + n <= 0) {
      out += '.';
      out.append(-(e + n), '0');
      out += m;
    } else if (e >= 0) {
      out += m;
      out.append(e, '0');
    } else {
      out += m.substr(0, n + e);
      out += '.';
      out += m.substr(n + e);
    }
  } else {
    out += m[0];
    if (n > 1) {
      out += '.';
      out += m.substr(1);
    }
    const int shown = e + n - 1;
    out += shown < 0 ? "E-" : "E+";
    std::string exp_text = std::to_string(std::abs(shown));
    if (exp_text.size() < 2) exp_text.insert(0, "0");
    out += exp_text;
  }
  out += ' ';
  return out;
}

}  // namespace qm
