// Lesson C, free fall in vacuum and in a medium, run through the whole program.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "platform/headless/headless_platform.h"
#include "scenario.h"

namespace qm::test {
namespace {

const std::string kInputError = std::string(19, ' ') + "数据输入错误, 检查后重输.";

// From the menu past the explanation and introduction pages to the entries.
RunResult RunWithEntries(const std::string& k, const std::string& t) {
  return RunFromMenu("C{Enter} a" + k + "{Enter}" + t + "{Enter}", 8);
}

// The two columns as they should look: bars, columns and a circle of radius
// 6 at each listed centre, drawn on a Console of its own.
Plane ColumnsPicture(const std::vector<double>& vacuum_y, const std::vector<double>& medium_y) {
  HeadlessPlatform platform({}, 10 * 3600 * 1000, 1);
  Console con(platform);
  con.SetMode(2);
  con.DrawLine(300, 15, 300, 160);
  con.DrawLine(400, 15, 400, 160);
  con.DrawLine(260, 15, 340, 15);
  con.DrawLine(360, 15, 440, 15);
  for (double y : vacuum_y) con.DrawCircle(300, y, 6);
  for (double y : medium_y) con.DrawCircle(400, y, 6);
  return con.Raster();
}

using test::Differences;

struct FallCase {
  const char* k;
  const char* t;
  const char* vacuum_row;        // row 5
  const char* medium_row;        // row 6
  std::vector<double> vacuum_y;  // circle centres
  std::vector<double> medium_y;  // empty: not checked
};

const std::vector<double> kVacuumY = {15.6, 18.785, 28.34, 44.265, 66.56, 95.225, 130.26};
const std::vector<double> kMediumY = {15.6, 18.68, 27.53, 41.60, 60.39, 83.46, 110.39};
std::vector<double> First(const std::vector<double>& v, std::size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(n)};
}

void PrintTo(const FallCase& c, std::ostream* os) {
  *os << "k=\"" << c.k << "\" t=\"" << c.t << '"';
}

class FreeFallCases : public ::testing::TestWithParam<FallCase> {};

TEST_P(FreeFallCases, ColumnsOfCirclesAndResults) {
  const FallCase& c = GetParam();
  const RunResult r = RunWithEntries(c.k, c.t);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  EXPECT_EQ(Row(r, 5), c.vacuum_row);
  EXPECT_EQ(Row(r, 6), c.medium_row);
  EXPECT_EQ(Row(r, 10), "按任意键退出.");
  const Plane expected = ColumnsPicture(c.vacuum_y, c.medium_y);
  EXPECT_EQ(Differences(r.plane, expected, 255, 0, 345, 179), 0) << "vacuum column";
  if (!c.medium_y.empty()) {
    EXPECT_EQ(Differences(r.plane, expected, 355, 0, 445, 179), 0) << "medium column";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, FreeFallCases,
    ::testing::Values(FallCase{"", "", "  Yv( 6 )= 100.2", "  Ym( 6 )= 84.92", kVacuumY, kMediumY},
                      FallCase{"0", "0", "  Yv( 6 )= 100.2", "  Ym( 6 )= 84.92", kVacuumY,
                               kMediumY},
                      FallCase{"0.2", "6", "  Yv( 6 )= 100.2", "  Ym( 6 )= 73.4", kVacuumY, {}},
                      // Below the printed range but inside the acceptance test.
                      FallCase{"", "3", "  Yv( 3 )= 34.05", "  Ym( 3 )= 32", First(kVacuumY, 4),
                               First(kMediumY, 4)},
                      // A fractional time draws the whole seconds before it.
                      FallCase{"", "5.5", "  Yv( 5.5 )= 73.25", "  Ym( 5.5 )= 64.2",
                               First(kVacuumY, 6), First(kMediumY, 6)}),
    test::ParamName);

TEST(FreeFall, PagesBeforeTheEntries) {
  const std::string dir = test::TempPath("");
  const RunResult r = RunFromMenu(
      "C{Enter}{wait 1}{text " + dir + "c1.txt}a{wait 1}{text " + dir + "c2.txt}b{wait 1}", 1);
  ASSERT_EQ(r.snapshots.size(), 2u);
  EXPECT_EQ(r.snapshots[0].mode, 1);
  EXPECT_EQ(r.snapshots[0].text[2], "       高中物理力学微机演示");
  EXPECT_EQ(r.snapshots[0].text[4], "       在真空和介质中的自由落体");
  EXPECT_EQ(r.snapshots[0].text[9], "按任意键继续.");
  EXPECT_EQ(r.snapshots[1].mode, 2);
  EXPECT_EQ(r.snapshots[1].text[2], " 由下图可以清楚地看出:由于空气阻力,介质中的落体");
  EXPECT_EQ(r.snapshots[1].text[4], " 比真空中要慢很多。");
  EXPECT_EQ(r.snapshots[1].text[6], " 请输入参考数据:阻尼系数K=0.1～0.2;考察时间t=4～6");
  EXPECT_EQ(r.snapshots[1].text[9], "按任意键继续.");
  // The demonstration page asks for k first.
  EXPECT_EQ(Row(r, 3), "  k=0.1～0.2 [.1]?");
}

struct RejectCase {
  const char* keys;  // entries after the introduction page
};

void PrintTo(const RejectCase& c, std::ostream* os) { *os << c.keys; }

class FreeFallRejects : public ::testing::TestWithParam<RejectCase> {};

TEST_P(FreeFallRejects, ShowTheInputErrorAndAskAgainInPlace) {
  const std::string shot = test::TempPath("c_reject.txt");
  const std::string keys = GetParam().keys;
  const std::size_t mark = keys.find('|');
  const RunResult r = RunFromMenu("C{Enter} a" + keys.substr(0, mark) + "{wait 1}{text " + shot +
                                      "}{wait 3}" + keys.substr(mark + 1),
                                  8);
  ASSERT_EQ(r.exit_code, 0) << r.fatal_message;
  ASSERT_EQ(r.snapshots.size(), 1u);
  EXPECT_EQ(r.snapshots[0].text[9], kInputError);
  EXPECT_EQ(r.snapshots[0].text[4], "") << "no results while the entry is wrong";
  EXPECT_GE(r.bells, 1);
  // The prompt was printed again over the rejected entry; the defaults ran.
  EXPECT_EQ(Row(r, 3), "  k=0.1～0.2 [.1]?");
  EXPECT_EQ(Row(r, 4), "  t=4～6 [6]?");
  EXPECT_EQ(Row(r, 5), "  Yv( 6 )= 100.2");
  EXPECT_EQ(Row(r, 6), "  Ym( 6 )= 84.92");
}

// Both ends of each acceptance test are excluded.
INSTANTIATE_TEST_SUITE_P(BadEntries, FreeFallRejects,
                         ::testing::Values(RejectCase{"0.09{Enter}|{Enter}{Enter}"},
                                           RejectCase{"0.21{Enter}|{Enter}{Enter}"},
                                           RejectCase{"-0.1{Enter}|{Enter}{Enter}"},
                                           RejectCase{"{Enter}2.9{Enter}|{Enter}"},
                                           RejectCase{"{Enter}6.1{Enter}|{Enter}"},
                                           RejectCase{"{Enter}-6{Enter}|{Enter}"}),
                         test::ParamName);

}  // namespace
}  // namespace qm::test
