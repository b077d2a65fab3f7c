// Conversion of an entered line into one 32-bit real.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "console/number_entry.h"

namespace qm {
namespace {

using Status = EntryValue::Status;

struct Case {
  std::string text;
  Status status;
  float value;
};

void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const EntryValue v = ConvertEntry(c.text);
    EXPECT_EQ(v.status, c.status) << '"' << c.text << '"';
    if (c.status == Status::Ok) {
      EXPECT_EQ(v.value, c.value) << '"' << c.text << '"';
    }
  }
}

std::uint32_t Bits(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, sizeof b);
  return b;
}

TEST(ConvertEntry, Decimals) {
  ExpectAll({
      {"", Status::Ok, 0},
      {"   ", Status::Ok, 0},
      {"\t \t", Status::Ok, 0},
      {"12.5", Status::Ok, 12.5f},
      {" -3 ", Status::Ok, -3},
      {"\t7\t", Status::Ok, 7},
      {"+.5", Status::Ok, 0.5f},
      {"5.", Status::Ok, 5},
      {"007", Status::Ok, 7},
      {"0.1", Status::Ok, 0.1f},
      {"1e2", Status::Ok, 100},
      {"1E+2", Status::Ok, 100},
      {"2.5e-1", Status::Ok, 0.25f},
      {"1d3", Status::Ok, 1000},
      {"1D-2", Status::Ok, 0.01f},
      {"1e", Status::Ok, 1},  // an exponent without digits is E0
      {"1e-", Status::Ok, 1},
      {"-0", Status::Ok, 0},
  });
}

TEST(ConvertEntry, TypeMarksNameATypeOnly) {
  ExpectAll({
      {"12!", Status::Ok, 12},
      {"12#", Status::Ok, 12},
      {"12%", Status::Ok, 12},
      {"12&", Status::Ok, 12},
      {"1.5%", Status::Ok, 1.5f},
      {"1e2!", Status::Ok, 100},
      {" 12# ", Status::Ok, 12},
      {"12!!", Status::NotANumber, 0},
      {"12 !", Status::NotANumber, 0},
      {"!", Status::NotANumber, 0},
      {"&", Status::NotANumber, 0},
  });
}

TEST(ConvertEntry, HexAndOctalAreSixteenBitIntegers) {
  ExpectAll({
      {"&H10", Status::Ok, 16},
      {"&h1f", Status::Ok, 31},
      {"&H7FFF", Status::Ok, 32767},
      {"&H8000", Status::Ok, -32768},
      {"&HFFFF", Status::Ok, -1},
      {"&H0000FFFF", Status::Ok, -1},  // leading zeros add no bits
      {"-&H10", Status::Ok, -16},
      {"&O17", Status::Ok, 15},
      {"&o177777", Status::Ok, -1},
      {"&H10%", Status::Ok, 16},
      {" &HA ", Status::Ok, 10},
      {"&H10000", Status::Overflow, 0},
      {"&O200000", Status::Overflow, 0},
      {"&H", Status::NotANumber, 0},
      {"&HG", Status::NotANumber, 0},
      {"&H1.5", Status::NotANumber, 0},
      {"&O8", Status::NotANumber, 0},
      {"&X1", Status::NotANumber, 0},
      {"&H12345G", Status::NotANumber, 0},  // not a number before being too big
  });
}

TEST(ConvertEntry, RejectsAnythingButOneNumber) {
  ExpectAll({
      {"abc", Status::NotANumber, 0},      {"1,2", Status::NotANumber, 0},
      {"1,", Status::NotANumber, 0},       {",", Status::NotANumber, 0},
      {".", Status::NotANumber, 0},        {"-", Status::NotANumber, 0},
      {"+", Status::NotANumber, 0},        {"e5", Status::NotANumber, 0},
      {".e5", Status::NotANumber, 0},      {"1 2", Status::NotANumber, 0},
      {"1.2.3", Status::NotANumber, 0},    {"1e2.5", Status::NotANumber, 0},
      {"1e2e3", Status::NotANumber, 0},    {"--1", Status::NotANumber, 0},
      {"12a", Status::NotANumber, 0},      {"inf", Status::NotANumber, 0},
      {"nan", Status::NotANumber, 0},      {"0x10", Status::NotANumber, 0},
      {"\n1", Status::NotANumber, 0},      {std::string("1\0", 2), Status::NotANumber, 0},
      {"\xb0\xa1", Status::NotANumber, 0},
  });
}

TEST(ConvertEntry, OverflowAndUnderflow) {
  const std::string ones(300, '1');
  ExpectAll({
      {"1e39", Status::Overflow, 0},
      {"-1e39", Status::Overflow, 0},
      {"3.4028235e38", Status::Ok, std::numeric_limits<float>::max()},
      {"3.4028236e38", Status::Overflow, 0},  // past half an ulp above the largest
      {ones, Status::Overflow, 0},
      {"1e99999999999999999999999", Status::Overflow, 0},
      {"1e-99999999999999999999999", Status::Ok, 0},
      {"0e99999999999", Status::Ok, 0},
      {"1e-50", Status::Ok, 0},
      {"1e-45", Status::Ok, std::numeric_limits<float>::denorm_min()},
      {"0." + std::string(300, '0') + "25e302", Status::Ok, 25},
  });
}

// Decimal text rounds once, straight to 32 bits, bit for bit as strtof does;
// these lie on or beside halfway points where rounding via double goes wrong.
TEST(ConvertEntry, RoundsLikeStrtof) {
  const std::string tie = "1.000000059604644775390625";  // 1 + 2^-24, halfway
  const std::string half_denorm =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300"
      "743319094181060791015625e-46";  // half the smallest denormal
  const std::string texts[] = {
      tie,
      tie + std::string(200, '0') + "1",
      "1.0000000596046447753906249999",
      "1.00000005960464478",  // just above: via double it lands on the tie and goes down
      "1.0000001788139343",   // just below 1 + 3 * 2^-24: via double it goes up
      half_denorm,
      half_denorm.substr(0, half_denorm.size() - 4) + "6e-46",
      "3.4028235677973366e38",  // halfway above the largest real
      "3.4028235677973365e38",
      "1.17549429e-38",
      "0.1",
      "16777217",
      "33554431",
      "-8.589973e9",
      "4.9406564584124654e-324",
      "123456789012345678901234567890",
      "0." + std::string(300, '1') + "e39",
      "0.000000000000000000000000000000000001234567",
  };
  for (const std::string& t : texts) {
    errno = 0;
    const float expected = std::strtof(t.c_str(), nullptr);
    const bool overflow = std::isinf(expected);
    const EntryValue v = ConvertEntry(t);
    if (overflow) {
      EXPECT_EQ(v.status, Status::Overflow) << t;
    } else {
      ASSERT_EQ(v.status, Status::Ok) << t;
      EXPECT_EQ(Bits(v.value), Bits(expected)) << t;
    }
  }
}

// Random lines of number-like characters, up to and past the entry's 255:
// whatever strtof reads as a whole plain decimal must come out the same, and
// nothing else may crash or produce a value strtof would not.
TEST(ConvertEntry, RandomLinesAgreeWithStrtof) {
  const char alphabet[] = "0123456789000000.....eE+-dD &HhOo!#%,\t\x80";
  std::mt19937 rng(12345);
  int compared = 0;
  for (int i = 0; i < 20000; ++i) {
    const std::size_t len = rng() % (i % 10 == 0 ? 400 : 12);
    std::string t;
    for (std::size_t k = 0; k < len; ++k) t += alphabet[rng() % (sizeof alphabet - 1)];
    const EntryValue v = ConvertEntry(t);
    ASSERT_TRUE(v.status == Status::Ok || v.status == Status::NotANumber ||
                v.status == Status::Overflow);
    if (v.status != Status::Ok) {
      ASSERT_EQ(v.value, 0) << t;
    }

    const std::size_t b = t.find_first_not_of(" \t");
    const std::size_t e = t.find_last_not_of(" \t");
    if (b == std::string::npos) continue;
    const std::string core = t.substr(b, e - b + 1);
    if (core.find_first_of("dDHhOo&!#%x") != std::string::npos) continue;
    char* end = nullptr;
    const float expected = std::strtof(core.c_str(), &end);
    // strtof reads "1e" as 1 and stops before the "e"; only whole reads count.
    if (end != core.c_str() + core.size()) continue;
    ++compared;
    if (std::isinf(expected)) {
      EXPECT_EQ(v.status, Status::Overflow) << core;
    } else {
      ASSERT_EQ(v.status, Status::Ok) << core;
      EXPECT_EQ(Bits(v.value), Bits(expected)) << core;
    }
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace qm
