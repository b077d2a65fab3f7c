// Helpers for scenario tests: run the whole program headless from the menu.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/driver.h"
#include "console/glyphs.h"
#include "temp_files.h"

namespace qm::test {

// Runs the program with `keys` typed from the menu on. The leading wait lets
// the title sequence run out first, so the keys meet the menu.
inline RunResult RunFromMenu(const std::string& keys, double after_s = 5) {
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}" + keys;
  o.after_s = after_s;
  return RunHeadless(o);
}

// Pixel of a plane in mode-2 coordinates (0 or 1; 0 off the screen).
inline int PlaneBit(const Plane& p, int x, int y) {
  if (x < 0 || x >= 640 || y < 0 || y >= 200) return 0;
  return (p[static_cast<std::size_t>(y) * 80 + x / 8] >> (7 - x % 8)) & 1;
}

// Pixels that differ between two planes inside a rectangle (mode-2
// coordinates, corners included).
inline int Differences(const Plane& a, const Plane& b, int x0, int y0, int x1, int y1) {
  int n = 0;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) n += PlaneBit(a, x, y) != PlaneBit(b, x, y);
  return n;
}

// Pixel of the final screen in mode-2 coordinates (0 or 1).
inline int Bit(const RunResult& r, int x, int y) { return PlaneBit(r.plane, x, y); }

// Pixel in mode-1 coordinates (colour 0..3).
inline int Colour(const RunResult& r, int x, int y) {
  return Bit(r, 2 * x, y) * 2 + Bit(r, 2 * x + 1, y);
}

// A text row (1-based) of the final text grid, "" past its end.
inline std::string Row(const RunResult& r, int row) {
  return row >= 1 && row <= static_cast<int>(r.text.size()) ? r.text[row - 1] : "";
}

// A test name made from a parameter as the test prints it (its PrintTo):
// letters and digits kept, '-' as "minus", '.' as "p", every other run of
// characters as one '_'; "empty" when nothing is left.
struct ParamNameFromPrint {
  template <class T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    const std::string printed = ::testing::PrintToString(info.param);
    std::string name;
    for (const char c : printed) {
      const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
      if (alnum) {
        name += c;
      } else if (c == '-') {
        name += "minus";
      } else if (c == '.') {
        name += "p";
      } else if (!name.empty() && name.back() != '_') {
        name += '_';
      }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "empty" : name;
  }
};
inline constexpr ParamNameFromPrint ParamName{};

}  // namespace qm::test
