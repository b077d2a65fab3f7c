// What the lessons publish, checked against the lessons' worked values and
// against closed forms of the motions they show, and shown to leave every
// screen as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "lesson_keys.h"
#include "scenario.h"

namespace qm {
namespace {

// A CSV as the program writes it (no quoted fields in its own names): the
// header and the rows, empty cells as NaN.
struct Table {
  std::vector<std::string> header;
  std::vector<std::vector<float>> rows;  // numbers only; text cells (the lesson) as NaN

  int Column(const std::string& name) const {
    for (std::size_t i = 0; i < header.size(); ++i)
      if (header[i] == name) return static_cast<int>(i);
    ADD_FAILURE() << "no column " << name;
    return -1;
  }
  float At(std::size_t row, const std::string& name) const {
    const int c = Column(name);
    return c < 0 || row >= rows.size() ? NAN : rows[row][static_cast<std::size_t>(c)];
  }
  std::vector<float> Values(const std::string& name) const {
    std::vector<float> out;
    const int c = Column(name);
    if (c < 0) return out;
    for (const auto& r : rows) out.push_back(r[static_cast<std::size_t>(c)]);
    return out;
  }
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out(1);
  for (const char ch : line) {
    if (ch == ',')
      out.emplace_back();
    else
      out.back() += ch;
  }
  return out;
}

Table ParseCsv(const std::string& csv) {
  Table t;
  std::size_t at = 0;
  bool first = true;
  while (at < csv.size()) {
    const std::size_t end = csv.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "every line ends in CRLF";
    if (end == std::string::npos) break;
    const std::vector<std::string> fields = Split(csv.substr(at, end - at));
    at = end + 2;
    if (first) {
      t.header = fields;
      first = false;
      continue;
    }
    EXPECT_EQ(fields.size(), t.header.size());
    std::vector<float> row;
    for (const std::string& f : fields) {
      char* stop = nullptr;
      const float v = std::strtof(f.c_str(), &stop);
      row.push_back(f.empty() || *stop ? NAN : v);
    }
    t.rows.push_back(row);
  }
  return t;
}

struct Published {
  Table table;
  Table series;
  RunResult run;
};

Published RunPublishing(const std::string& keys) {
  DriverOptions o;
  o.headless = true;
  o.keys = "{wait 31}" + keys;
  o.after_s = 1;
  o.csv = "unused.csv";  // collected; RunHeadless itself writes nothing
  Published p;
  p.run = RunHeadless(o);
  p.table = ParseCsv(p.run.table_csv);
  p.series = ParseCsv(p.run.series_csv);
  return p;
}

// The lessons' printing rule: floor(x * 10^n + 0.5) / 10^n.
double Printed(float x, int places) {
  const double scale = std::pow(10.0, places);
  return std::floor(static_cast<double>(x) * scale + 0.5) / scale;
}

// --- worked values --------------------------------------------------------

struct Worked {
  const char* keys;
  const char* column;
  int places;
  double printed;
};

void PrintTo(const Worked& w, std::ostream* os) { *os << w.keys << " " << w.column; }

class WorkedValues : public ::testing::TestWithParam<Worked> {};

TEST_P(WorkedValues, TheTableHoldsWhatTheLessonPrints) {
  const Worked& w = GetParam();
  const Published p = RunPublishing(w.keys);
  ASSERT_EQ(p.table.rows.size(), 1u);
  EXPECT_DOUBLE_EQ(Printed(p.table.At(0, w.column), w.places), w.printed);
}

constexpr const char* kD20 = "D{Enter}{Enter}20{Enter}{wait 6}{Enter}";
constexpr const char* kE5030 = "E{Enter}{Enter}50{Enter}30{Enter}{Enter}{Enter}{wait 6}{Enter}";
constexpr const char* kM255 = "M{Enter}{Enter}2.5{Enter}.5{Enter}{wait 10}{Enter}";
constexpr const char* kP =
    "P{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{wait 25}{Enter}";

INSTANTIATE_TEST_SUITE_P(
    Lessons, WorkedValues,
    ::testing::Values(
        Worked{"C{Enter}{Enter}{Enter}{Enter}{Enter}{wait 6}{Enter}", "Yv(t)/display unit", 2,
               100.2},
        Worked{"C{Enter}{Enter}{Enter}.2{Enter}{Enter}{wait 6}{Enter}", "Ym(t)/display unit", 2,
               73.4},
        Worked{"C{Enter}{Enter}{Enter}{Enter}3{Enter}{wait 6}{Enter}", "Ym(t)/display unit", 2, 32},
        Worked{"D{Enter}{Enter}{Enter}{wait 6}{Enter}", "Y(4)/m", 1, 81.6},
        Worked{"D{Enter}{Enter}{Enter}{wait 6}{Enter}", "t_flight/s", 1, 8.2},
        Worked{kD20, "Y(8)/m", 1, -153.6}, Worked{kD20, "t_flight/s", 1, 4.1},
        Worked{kD20, "H_max/m", 1, 20.4},
        Worked{"E{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "R_vacuum/m", 1, 507.4},
        Worked{kE5030, "H_vacuum/m", 1, 31.9}, Worked{kE5030, "H_medium/m", 1, 24},
        Worked{kE5030, "R_vacuum/m", 1, 227.3}, Worked{kE5030, "R_medium/m", 1, 126.3},
        Worked{"F{Enter}{Enter}{Enter}{Enter}", "R/m", 2, 206.63},
        Worked{"F{Enter}{Enter}{Enter}{Enter}", "H/m", 2, 103.32},
        Worked{"H{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "A/deg", 2, 14.31},
        Worked{"H{Enter}{Enter}{Enter}{Enter}20{Enter}5{Enter}{Enter}", "A/deg", 2, 7.27},
        Worked{"H{Enter}{Enter}{Enter}{Enter}5{Enter}6{Enter}{Enter}", "A/deg", 2, 36.31},
        Worked{"H{Enter}{Enter}{Enter}{Enter}20{Enter}2{Enter}{Enter}", "A/deg", 2, 1.17},
        Worked{"I{Enter}{Enter}{Enter}{wait 8}{Enter}", "T/s", 1, 3.5},
        Worked{"K{Enter}{Enter}{Enter}{Esc}", "e", 2, 0.6},
        Worked{"K{Enter}{Enter}{Enter}{Esc}", "A/px", 0, 16196},
        Worked{"M{Enter}{Enter}{Enter}{Enter}{wait 10}{Enter}", "a/(m/s^2)", 2, 3.27},
        Worked{"M{Enter}{Enter}{Enter}{Enter}{wait 10}{Enter}", "Y(4)/m", 2, 26.13},
        Worked{kM255, "a/(m/s^2)", 2, 6.53}, Worked{kM255, "Y(5)/m", 2, 81.67},
        Worked{"N{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}", "H(2)/m", 1, 52.2},
        Worked{kP, "D0", 1, 2.3}, Worked{kP, "NA", 1, 19.6}, Worked{kP, "NB", 1, 98},
        Worked{kP, "FA", 1, 2}, Worked{kP, "FB", 1, 19.6}));

// --- closed forms of the motions ------------------------------------------

// A free fall from rest: the vacuum ball's distance has the second
// difference g at its one-second step; the medium ball follows the fall
// with drag acceleration -k v.
TEST(PublishedSeries, FreeFallHasSecondDifferenceG) {
  const Published p = RunPublishing("C{Enter}{Enter}{Enter}.15{Enter}5{Enter}{wait 6}{Enter}");
  const std::vector<float> t = p.series.Values("t/s");
  const std::vector<float> vac = p.series.Values("fall_vacuum/m");
  const std::vector<float> med = p.series.Values("fall_medium/m");
  ASSERT_EQ(t.size(), 6u);  // 0 to 5 s
  for (std::size_t i = 0; i + 2 < vac.size(); ++i)
    EXPECT_NEAR(vac[i + 2] - 2 * vac[i + 1] + vac[i], 9.8, 1e-4) << i;
  const double k = 0.15, g = 9.8;
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_FLOAT_EQ(t[i], static_cast<float>(i));
    EXPECT_NEAR(med[i], g / k * t[i] - g / (k * k) * (1 - std::exp(-k * t[i])), 1e-3) << i;
  }
}

// A throw straight up: v falls by g every second, Y = V0 t - g t^2 / 2.
TEST(PublishedSeries, VerticalThrowFollowsItsClosedForm) {
  const Published p = RunPublishing("D{Enter}{Enter}30{Enter}{wait 6}{Enter}");
  ASSERT_EQ(p.series.rows.size(), 9u);
  for (std::size_t t = 0; t < 9; ++t) {
    EXPECT_NEAR(p.series.At(t, "v/(m/s)"), 30 - 9.8 * t, 1e-4);
    EXPECT_NEAR(p.series.At(t, "Y/m"), 30.0 * t - 4.9 * t * t, 1e-4);
  }
}

// An oblique throw in vacuum: constant first difference across, constant
// second difference -g dt^2 up (dt = 1/4 s).
TEST(PublishedSeries, ObliqueThrowKeepsItsHorizontalSpeed) {
  const Published p =
      RunPublishing("E{Enter}{Enter}60{Enter}30{Enter}.8{Enter}.1{Enter}{wait 6}{Enter}");
  const std::vector<float> x = p.series.Values("x_vacuum/m");
  const std::vector<float> y = p.series.Values("y_vacuum/m");
  ASSERT_GT(x.size(), 10u);
  const double vx_dt = 60 * std::cos(30 / 57.3) / 4;
  for (std::size_t i = 0; i + 2 < x.size(); ++i) {
    EXPECT_NEAR(x[i + 1] - x[i], vx_dt, 1e-3) << i;
    EXPECT_NEAR(y[i + 2] - 2 * y[i + 1] + y[i], -9.8 / 16, 1e-3) << i;
  }
  // The medium's own columns start where the vacuum's do and stop earlier.
  EXPECT_FLOAT_EQ(p.series.At(0, "x_medium/m"), 0);
  EXPECT_TRUE(std::isnan(p.series.rows.back()[3]));
}

// The bullet and the target fall alike, so the bullet's height gains on
// the target's at the constant rate of its own upward speed.
TEST(PublishedSeries, BulletAndTargetFallAlike) {
  const Published p = RunPublishing("G{Enter}{Enter}75{Enter}42{Enter}450{Enter}{wait 20}{Enter}");
  const double c = 42 / 57.3, vx = 75 * std::cos(c), vy = 75 * std::sin(c);
  const double gap0 = (450 - 250) * std::tan(c);
  ASSERT_GT(p.series.rows.size(), 5u);
  for (std::size_t i = 0; i < p.series.rows.size(); ++i) {
    const double t = p.series.At(i, "t/s");
    EXPECT_NEAR(p.series.At(i, "x_bullet/m"), vx * t, 2e-3) << i;
    EXPECT_NEAR(p.series.At(i, "y_target/m") - p.series.At(i, "y_bullet/m"), gap0 - vy * t, 5e-3)
        << i;
  }
}

// The Atwood machine: a = (M1 - M2) / (M1 + M2) g, Y = a t^2 / 2.
TEST(PublishedSeries, AtwoodMachineAcceleratesUniformly) {
  const Published p = RunPublishing("M{Enter}{Enter}1.8{Enter}1.2{Enter}{wait 10}{Enter}");
  const double a = (1.8 - 1.2) / 3.0 * 9.8;
  EXPECT_NEAR(p.table.At(0, "a/(m/s^2)"), a, 1e-5);
  ASSERT_EQ(p.series.rows.size(), 6u);
  for (std::size_t t = 0; t < 6; ++t) EXPECT_NEAR(p.series.At(t, "Y/m"), a * t * t / 2, 1e-4);
}

// Uniform acceleration: X = V0 t + a t^2 / 2, a mark a second.
TEST(PublishedSeries, CartFollowsUniformAcceleration) {
  const Published p = RunPublishing("A{Enter}{Enter}12{Enter}4{Enter}{wait 6}{Enter}");
  ASSERT_GT(p.series.rows.size(), 5u);
  for (std::size_t t = 0; t < p.series.rows.size(); ++t)
    EXPECT_FLOAT_EQ(p.series.At(t, "X/m"), 12.0f * t + 2.0f * t * t);
  const std::size_t last = p.series.rows.size() - 1;
  EXPECT_EQ(p.table.At(0, "t_last/s"), static_cast<float>(last));
  EXPECT_EQ(p.table.At(0, "X_last/m"), std::floor(p.series.At(last, "X/m")));
}

// Draining through a small hole: the root of the height falls linearly in
// time and the jet leaves at sqrt(2 g h).
TEST(PublishedSeries, OutflowFollowsTorricelli) {
  const Published p = RunPublishing("R{Enter}{Enter}{wait 10}{Enter}");
  const std::vector<float> h = p.series.Values("h/m");
  const std::vector<float> v = p.series.Values("v/(m/s)");
  ASSERT_EQ(h.size(), 11u);
  EXPECT_NEAR(h[0], 60, 1e-4);
  for (std::size_t i = 0; i + 1 < h.size(); ++i)
    EXPECT_NEAR(std::sqrt(h[i]) - std::sqrt(h[i + 1]), std::sqrt(19.6) * 10 / 120 * 2, 1e-3);
  for (std::size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(v[i], std::sqrt(2 * 9.8 * h[i]), 1e-3);
}

// Within one flight the ball's height is a parabola of second difference
// -g dt^2 at its 0.2 s step, and each flight starts from the floor.
TEST(PublishedSeries, BouncingBallFliesParabolas) {
  const Published p = RunPublishing("N{Enter}{Enter}35{Enter}.9{Enter}{Enter}{Enter}");
  const std::vector<float> y = p.series.Values("y/m");
  const std::vector<float> flight = p.series.Values("flight");
  ASSERT_GT(y.size(), 20u);
  int checked = 0;
  for (std::size_t i = 0; i + 2 < y.size(); ++i) {
    if (flight[i] != flight[i + 2]) continue;
    EXPECT_NEAR(y[i + 2] - 2 * y[i + 1] + y[i], -9.8 * 0.04, 1e-3) << i;
    ++checked;
  }
  EXPECT_GT(checked, 20);
  for (std::size_t i = 0; i < y.size(); ++i) {
    if (i == 0 || flight[i] != flight[i - 1]) {
      EXPECT_NEAR(y[i], 0, 1e-4) << i;
    }
  }
  EXPECT_EQ(flight.back(), 8);
}

// The S-t curve reaches the stage texts' S1 = 50, S1 + S2 = 250 and 300.
TEST(PublishedSeries, MotionCurveReachesTheStageTotals) {
  const Published p = RunPublishing("B{Enter}{Enter}{Enter}{Enter}{Enter}{Enter}");
  std::map<float, float> s;
  for (const auto& r : p.series.rows) s[r[0]] = r[1];
  EXPECT_FLOAT_EQ(s.at(100), 50);
  EXPECT_FLOAT_EQ(s.at(300), 250);
  EXPECT_FLOAT_EQ(s.at(400), 300);
}

// --- the run table across a session -------------------------------------

// Three pendulums in one session: T grows as the root of L, T = 2 pi
// sqrt(L / g) with g = 980 cm/s^2, and the runs are numbered in order.
TEST(RunTable, PendulumPeriodGrowsAsTheRootOfItsLength) {
  std::string keys;
  for (const char* L : {"250", "300", "350"})
    keys += std::string("I{Enter}{Enter}") + L + "{Enter}{wait 8}{Enter}{wait 1}";
  const Published p = RunPublishing(keys);
  ASSERT_EQ(p.table.rows.size(), 3u);
  const double ratio = p.table.At(0, "T/s") / std::sqrt(250.0);
  for (std::size_t i = 0; i < 3; ++i) {
    const double L = 250 + 50.0 * i;
    EXPECT_EQ(p.table.At(i, "run"), static_cast<float>(i + 1));
    EXPECT_EQ(p.table.At(i, "L/cm"), static_cast<float>(L));
    EXPECT_NEAR(p.table.At(i, "T/s") / std::sqrt(L), ratio, 1e-6);
    EXPECT_NEAR(p.table.At(i, "T/s"), 2 * M_PI * std::sqrt(L / 980), 1e-4);
  }
  EXPECT_EQ(p.run.series_csv, "") << "the pendulum's swing is drawn, not computed in time";
}

// Lessons of different columns share one table; each orbit of lesson K is a
// run of its own, and the first cosmic speed gives an orbit of e near 0.
TEST(RunTable, LessonsAndRepeatedRunsShareOneTable) {
  const Published p = RunPublishing(
      "F{Enter}{Enter}42{Enter}{Enter}{wait 1}"
      "K{Enter}{Enter}5{Enter}{wait 10}{Enter}7.9{Enter}{wait 10}{Esc}");
  ASSERT_EQ(p.table.rows.size(), 3u);
  EXPECT_EQ(p.run.table_csv.substr(0, p.run.table_csv.find('\r')),
            "lesson,run,V0/(m/s),R/m,H/m,V0/(km/s),e,A/px");
  EXPECT_EQ(p.run.table_csv.substr(p.run.table_csv.find('\n') + 1, 2), "F,");
  EXPECT_NEAR(p.table.At(0, "R/m"), 42.0 * 42 / 9.8, 1e-3);
  EXPECT_TRUE(std::isnan(p.table.At(0, "e")));
  EXPECT_TRUE(std::isnan(p.table.At(1, "V0/(m/s)")));
  EXPECT_EQ(p.table.At(1, "V0/(km/s)"), 5);
  EXPECT_EQ(p.table.At(2, "V0/(km/s)"), 7.9f);
  EXPECT_NEAR(p.table.At(2, "e"), 0, 0.01);
}

// --- publishing leaves the screens alone ---------------------------------

using test::LessonKeys;
using test::ReadLessonKeys;

TEST(Publishing, EveryLessonShowsAndTimesTheSameWithTheTablesOn) {
  int runs = 0;
  for (const char* file : {"lesson_keys.txt", "lesson_keys_other.txt"}) {
    for (const LessonKeys& l : ReadLessonKeys(file)) {
      DriverOptions o;
      o.headless = true;
      o.keys = "{wait 31}" + l.keys;
      o.after_s = 1;
      const RunResult plain = RunHeadless(o);
      o.csv = "unused.csv";
      o.series = "unused-too.csv";
      const RunResult published = RunHeadless(o);
      EXPECT_EQ(plain.plane, published.plane) << l.lesson;
      EXPECT_EQ(plain.text, published.text) << l.lesson;
      EXPECT_EQ(plain.virtual_s, published.virtual_s) << l.lesson;
      EXPECT_EQ(plain.tones.size(), published.tones.size()) << l.lesson;
      EXPECT_EQ(plain.bells, published.bells) << l.lesson;
      EXPECT_EQ(plain.table_csv, "");
      // Every lesson's run is in the table under its own letter.
      EXPECT_NE(published.table_csv.find(std::string("\r\n") + l.lesson + ",1"), std::string::npos)
          << l.lesson;
      ++runs;
    }
  }
  EXPECT_EQ(runs, 37);
}

}  // namespace
}  // namespace qm
