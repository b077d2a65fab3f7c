// Helpers for scenario tests: run the whole program headless from the menu.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/driver.h"
#include "console/glyphs.h"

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

// A path in the test's temporary folder, for {shot} and {text} files.
inline std::string TempPath(const std::string& name) {
  return (std::filesystem::path(::testing::TempDir()) / name).string();
}

// Pixel in mode-1 coordinates (colour 0..3).
inline int Colour(const RunResult& r, int x, int y) {
  return Bit(r, 2 * x, y) * 2 + Bit(r, 2 * x + 1, y);
}

// A text row (1-based) of the final text grid, "" past its end.
inline std::string Row(const RunResult& r, int row) {
  return row >= 1 && row <= static_cast<int>(r.text.size()) ? r.text[row - 1] : "";
}

}  // namespace qm::test
