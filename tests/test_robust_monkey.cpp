// Random typing through every lesson. Whatever is typed, the program must
// come back to the menu (or end) with no fatal Console error and within a
// bound of virtual time. Each run starts a lesson from the menu, types a
// seeded random script (digits, signs, points, letters, editing keys, odd
// numbers such as 1e30 or -0, Enter, Esc, arrows, function keys, waits), and
// then a fixed way out that brings a sound program back to the menu.
//
// QM_MONKEY_RUNS=N raises the number of seeds per lesson for a long run.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/driver.h"

namespace qm {
namespace {

// Seeds per lesson in the normal suite.
constexpr int kDefaultRuns = 12;

// No correct run comes near this: the title (31 s), the typing (0.1 s a key
// at least, plus the waits) and a few full demonstrations.
constexpr double kVirtualLimitS = 3600;

// A run that takes longer than this in real time is a hang: report and stop.
constexpr auto kRealLimit = std::chrono::seconds(60);

int RunsPerLesson() {
  if (const char* s = std::getenv("QM_MONKEY_RUNS")) {
    const int n = std::atoi(s);
    if (n > 0) return n;
  }
  return kDefaultRuns;
}

// The printed ranges of each lesson's entries; the words typed come from
// their ends and the values just outside them.
struct Range {
  double lo, hi;
};

std::vector<Range> LessonRanges(char lesson) {
  switch (lesson) {
    case 'A':
      return {{0, 100}, {0, 3}};
    case 'C':
      return {{0.1, 0.2}, {4, 6}};
    case 'D':
      return {{20, 40}};
    case 'E':
      return {{50, 70}, {30, 60}, {0.6, 1}, {0.1, 0.2}};
    case 'F':
      return {{40, 50}};
    case 'G':
      return {{70, 90}, {40, 50}, {400, 500}};
    case 'H':
      return {{5, 20}, {2, 6}};
    case 'I':
      return {{250, 350}};
    case 'K':
      return {{5, 11}};
    case 'M':
      return {{1.5, 2.5}, {0.5, 1.5}};
    case 'N':
      return {{35, 45}, {0.8, 1}};
    case 'P':
      return {{3, 5}, {20, 40}, {60, 80}, {0.05, 0.1}, {0.1, 0.2}};
    case 'S':
      return {{0, 2}};
    case 'T':
      return {{200, 900}};
    case 'U':
      return {{100, 300}, {0.05, 0.2}, {0, 180}};
    default:
      return {};
  }
}

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.6g", v);
  return buf;
}

std::vector<std::string> LessonWords(char lesson) {
  std::vector<std::string> words;
  for (const Range& r : LessonRanges(lesson)) {
    const double span = r.hi - r.lo;
    for (double v : {r.lo, r.hi, (r.lo + r.hi) / 2}) words.push_back(Num(v));
    for (double d : {1.0, 0.1, 0.01, span / 100, span / 1000}) {
      words.push_back(Num(r.lo - d));
      words.push_back(Num(r.hi + d));
      words.push_back(Num(r.lo + d));
      words.push_back(Num(r.hi - d));
    }
  }
  return words;
}

// Entries that reach the edges of the number format and of the conversion.
const std::vector<std::string>& OddWords() {
  static const std::vector<std::string> words = {
      "0",          "-0",     "+0",       "0.0",          "-0.0",   "1e30",
      "-1e30",      "1e38",   "3.4e38",   "3.402823e38",  "3.5e38", "1e39",
      "-1e39",      "1e-30",  "-1e-30",   "1e-38",        "1e-45",  "1e-46",
      "1D2",        "1d-2",   "99999999", "123456789012", "1e+07",  "16777217",
      "2147483648", "32767",  "32768",    "-32769",       "65535",  "&HFFFF",
      "&H7FFF",     "&H8000", "&O777",    "&H",           "&O",     "&HZZ",
      "12!",        "5#",     "7%",       "9&",           "1e",     "e5",
      ".",          "-",      "+",        "--1",          "1..2",   "1,2",
      " 5 ",        "1e2%",   ".0000001", "1.5E-07",      "-.5",    "1E+38",
      "nan",        "inf",    "1e308",    "0.1",          "0.05",   "0.2",
      "1",          "2",      "5",        "10",           "20",     "45",
      "60",         "90",     "100",      "180",          "300",    "360",
      "500",        "1000",   "-1",       "-10",          "-100",   "-1000"};
  return words;
}

// One random script: the keys that reach the program, and the script text.
struct Monkey {
  std::mt19937 rng;
  std::vector<Range> ranges;
  std::vector<std::string> lesson_words;
  std::string script;
  int keys = 0;
  int looks = 0;

  Monkey(char lesson, std::uint32_t seed)
      : rng(seed * 2654435761u + static_cast<std::uint32_t>(lesson)),
        ranges(LessonRanges(lesson)),
        lesson_words(LessonWords(lesson)) {}

  // std::mt19937's output is the same everywhere; the library's
  // distributions are not, so pick with a plain remainder.
  std::uint32_t Pick(std::uint32_t n) { return rng() % n; }

  // Any value of the range or a fifth of it beyond either end, with up to
  // three decimals: the values between the listed ones.
  std::string InsideOrNear(const Range& r) {
    const double span = r.hi - r.lo;
    const double v = r.lo - span / 5 + span * 1.4 * Pick(1000001) / 1e6;
    const double scale = std::pow(10.0, Pick(4));
    return Num(std::round(v * scale) / scale);
  }

  void Key(const std::string& k) {
    script += k;
    ++keys;
  }
  // A look at the screen 0.1 s after the program took the key: the results
  // of an entry are printed by then.
  void Look() {
    script += "{text /dev/null}";
    ++looks;
  }
  void Enter() {
    Key("{Enter}");
    Look();
  }
  void Text(const std::string& t) {
    for (char c : t) {
      if (c == '{' || c == '}') {
        Key(std::string(2, c));
      } else {
        Key(std::string(1, c));
      }
    }
  }

  void RandomPart() {
    static const char* const kChars = "0123456789+-.eEdD&HhOo!#%,  xXqQ";
    static const char* const kEditing[] = {"{Bksp}",      "{Del}",     "{Left}", "{Right}",
                                           "{Home}",      "{End}",     "{Ins}",  "{CtrlLeft}",
                                           "{CtrlRight}", "{CtrlEnd}", "{Tab}"};
    static const char* const kOther[] = {"{Up}", "{Down}", "{Left}", "{Right}", "{F1}",
                                         "{F2}", "{F5}",   "{F10}",  "{Esc}"};
    static const char* const kWaits[] = {"0.05", "0.3", "1", "2.5", "3.1", "6", "12", "40"};
    const int tokens = 5 + static_cast<int>(Pick(60));
    for (int i = 0; i < tokens; ++i) {
      const std::uint32_t p = Pick(100);
      if (p < 28) {  // a whole word, mostly entered
        const std::uint32_t kind = ranges.empty() ? 0 : Pick(3);
        if (kind == 0) {
          Text(OddWords()[Pick(static_cast<std::uint32_t>(OddWords().size()))]);
        } else if (kind == 1) {
          Text(lesson_words[Pick(static_cast<std::uint32_t>(lesson_words.size()))]);
        } else {
          Text(InsideOrNear(ranges[Pick(static_cast<std::uint32_t>(ranges.size()))]));
        }
        if (Pick(5) != 0) Enter();
      } else if (p < 45) {
        Enter();
      } else if (p < 63) {
        Key(std::string(1, kChars[Pick(32)]));
      } else if (p < 78) {
        Key(kEditing[Pick(11)]);
      } else if (p < 88) {
        Key(kOther[Pick(9)]);
      } else if (p < 89) {  // an entry longer than the line allows
        Text(std::string(250 + Pick(20), static_cast<char>('1' + Pick(9))));
        Enter();
      } else {
        script += "{wait ";
        script += kWaits[Pick(8)];
        script += "}";
      }
    }
  }

  // Esc empties an entry and Enter takes its default; F10 goes on past a
  // key prompt, ends an animation, beeps in an entry and does nothing in the
  // menu; the Esc that reaches the menu ends the program. The growing runs
  // of F10 keep an Enter from landing in the menu again and again.
  void WayOut() {
    script += "{wait 3.5}";
    for (int k = 1; k <= 12; ++k) {
      Key("{Esc}");
      Key("{Enter}");
      for (int i = 0; i < k; ++i) Key("{F10}");
    }
    Key("{Esc}");
  }
};

// The menu's text rows 1 to 9 (row 10 holds the goal of the current lesson).
const std::vector<std::string>& MenuRows() {
  static const std::vector<std::string> rows = [] {
    DriverOptions o;
    o.headless = true;
    o.keys = "{wait 31}";
    o.after_s = 1;
    std::vector<std::string> text = RunHeadless(o).text;
    text.resize(9);
    return text;
  }();
  return rows;
}

bool ShowsMenu(const RunResult& r) {
  if (r.mode != 2 || r.text.size() < 9) return false;
  return std::equal(MenuRows().begin(), MenuRows().end(), r.text.begin());
}

// Stops the whole test with the script in hand if one run hangs.
class Watchdog {
 public:
  Watchdog() : thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  void Start(std::string what) {
    std::lock_guard<std::mutex> lock(mu_);
    what_ = std::move(what);
    started_ = std::chrono::steady_clock::now();
    running_ = true;
    cv_.notify_all();
  }
  void Stop() {
    std::lock_guard<std::mutex> lock(mu_);
    running_ = false;
  }

 private:
  void Watch() {
    std::unique_lock<std::mutex> lock(mu_);
    while (!done_) {
      cv_.wait_for(lock, std::chrono::seconds(1));
      if (running_ && std::chrono::steady_clock::now() - started_ > kRealLimit) {
        std::fprintf(stderr, "monkey run hangs: %s\n", what_.c_str());
        std::fflush(stderr);
        std::_Exit(1);
      }
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false, running_ = false;
  std::string what_;
  std::chrono::steady_clock::time_point started_;
  std::thread thread_;
};

// A text row with a number printed as NaN, on any look or at the end. (The
// monkey types "nan" only in lower case.)
const std::string* PrintedNaN(const RunResult& r) {
  auto find = [](const std::vector<std::string>& text) -> const std::string* {
    for (const std::string& row : text)
      if (row.find("NaN") != std::string::npos) return &row;
    return nullptr;
  };
  for (const Snapshot& s : r.snapshots)
    if (const std::string* row = find(s.text)) return row;
  return find(r.text);
}

enum { kInLesson, kInMenu, kEnded };

struct Outcome {
  bool ok = true;
  std::string why;
  int keys = 0;
  std::string script;
  std::string clock;  // --clock of the run, empty for the default
  int where = 0;      // kInLesson, kInMenu or kEnded after the random part
};

// The keys of the lesson's walk through with its default entries (the
// benchmark's data), after the letter and Enter that start it, one key or
// {wait} an item.
std::vector<std::string> DefaultWalk(char lesson) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/bench/lesson_keys.txt");
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[0] != lesson || line[1] != ':') continue;
    std::vector<std::string> items;
    for (std::size_t i = line.find_first_not_of(' ', 2); i < line.size();) {
      const std::size_t n = line[i] == '{' ? line.find('}', i) + 1 - i : 1;
      items.push_back(line.substr(i, n));
      i += n;
    }
    return std::vector<std::string>(items.begin() + 2, items.end());
  }
  return {};
}

Outcome RunMonkey(char lesson, std::uint32_t seed, Watchdog* dog) {
  Monkey m(lesson, seed);
  m.script = "{wait 31}";
  m.Key(std::string(1, lesson));
  m.Key("{Enter}");
  // Half the runs first walk part of the way with the defaults, so that the
  // random keys also meet the later entries and the demonstration.
  if (m.Pick(2) == 0) {
    const std::vector<std::string> walk = DefaultWalk(lesson);
    const std::size_t n = m.Pick(static_cast<std::uint32_t>(walk.size()) + 1);
    for (std::size_t i = 0; i < n; ++i) {
      if (walk[i].rfind("{wait", 0) == 0)
        m.script += walk[i];
      else
        m.Key(walk[i]);
    }
  }
  m.RandomPart();
  m.Look();  // where the random part left the program, for the summary
  m.WayOut();

  DriverOptions o;
  o.headless = true;
  o.keys = m.script;
  o.after_s = 2;
  // A quarter of the runs start a minute before midnight, so that the
  // lesson's pauses and waits see the clock go back to 0.
  std::string clock;
  if (m.Pick(4) == 0) {
    const std::uint32_t s = 24 * 3600 - 32 - m.Pick(60);
    o.clock_ms = s * 1000;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
    clock = buf;
  }
  if (dog)
    dog->Start(std::string("lesson ") + lesson + " seed " + std::to_string(seed) + " clock " +
               clock + " keys " + m.script);
  const RunResult r = RunHeadless(o);
  if (dog) dog->Stop();

  Outcome out;
  // The program ended during the random part if it did not take every look.
  if (static_cast<int>(r.snapshots.size()) < m.looks) {
    out.where = kEnded;
  } else {
    const Snapshot& last = r.snapshots.back();
    const bool menu = last.mode == 2 && last.text.size() >= 9 &&
                      std::equal(MenuRows().begin(), MenuRows().end(), last.text.begin());
    out.where = menu ? kInMenu : kInLesson;
  }
  out.keys = m.keys;
  out.script = m.script;
  out.clock = clock;
  if (r.exit_code == 3 || !r.fatal_message.empty()) {
    out.ok = false;
    out.why = "fatal Console error: " + r.fatal_message;
  } else if (const std::string* nan = PrintedNaN(r)) {
    out.ok = false;
    out.why = "a result printed as NaN: " + *nan;
  } else if (r.virtual_s > kVirtualLimitS) {
    out.ok = false;
    out.why = "took " + std::to_string(r.virtual_s) + " virtual seconds";
  } else if (!ShowsMenu(r)) {
    out.ok = false;
    out.why = "not back in the menu (mode " + std::to_string(r.mode) +
              "), row 10: " + (r.text.size() >= 10 ? r.text[9] : "");
  }
  return out;
}

std::string Describe(char lesson, std::uint32_t seed, const Outcome& o) {
  return std::string("lesson ") + lesson + ", seed " + std::to_string(seed) + ": " + o.why +
         "\n  quillmere --headless" + (o.clock.empty() ? "" : " --clock " + o.clock) + " --keys '" +
         o.script + "'";
}

class MonkeyTest : public ::testing::TestWithParam<char> {};

TEST_P(MonkeyTest, EveryRandomScriptEndsInTheMenu) {
  const char lesson = GetParam();
  const int runs = RunsPerLesson();
  Watchdog dog;
  int failures = 0;
  long long keys = 0;
  int where[3] = {};
  for (int seed = 1; seed <= runs; ++seed) {
    const Outcome o = RunMonkey(lesson, static_cast<std::uint32_t>(seed), &dog);
    keys += o.keys;
    ++where[o.where];
    if (!o.ok && ++failures <= 3)
      ADD_FAILURE() << Describe(lesson, static_cast<std::uint32_t>(seed), o);
  }
  EXPECT_EQ(failures, 0) << "of " << runs << " runs";
  std::printf(
      "[ monkey   ] lesson %c: %d runs, %lld keys, %d failed; after the random part %d in the "
      "lesson, %d in the menu, %d ended\n",
      lesson, runs, keys, failures, where[kInLesson], where[kInMenu], where[kEnded]);
}

INSTANTIATE_TEST_SUITE_P(AllLessons, MonkeyTest, ::testing::Range('A', static_cast<char>('V' + 1)),
                         [](const ::testing::TestParamInfo<char>& info) {
                           return std::string(1, info.param);
                         });

// Seeds that reach the places where an accepted entry could take a lesson
// off the screen: lesson A's cart at the right edge, lesson P's climber over
// the top. Each made the program fail when that lesson's guard was taken
// out. They belong to this generator: when it changes, find them again by
// removing the guard and running the monkey on that lesson.
struct Regression {
  char lesson;
  std::uint32_t seed;
};
constexpr Regression kRegressions[] = {
    {'A', 8},
    {'A', 18},
    {'P', 100},
    {'P', 144},
};

TEST(MonkeyRegressions, SeedsThatReachTheScreenEdgesEndInTheMenu) {
  Watchdog dog;
  for (const Regression& g : kRegressions) {
    const Outcome o = RunMonkey(g.lesson, g.seed, &dog);
    EXPECT_TRUE(o.ok) << Describe(g.lesson, g.seed, o);
  }
}

// The way out alone must bring every lesson back, or the monkey's verdicts
// mean nothing.
TEST(MonkeyWayOut, BringsEveryLessonBackFromItsStart) {
  for (char lesson = 'A'; lesson <= 'V'; ++lesson) {
    Monkey m(lesson, 0);
    m.script = std::string("{wait 31}") + lesson + "{Enter}";
    m.WayOut();
    DriverOptions o;
    o.headless = true;
    o.keys = m.script;
    o.after_s = 2;
    const RunResult r = RunHeadless(o);
    EXPECT_TRUE(ShowsMenu(r)) << lesson;
    EXPECT_EQ(r.exit_code, 0) << lesson;
  }
}

}  // namespace
}  // namespace qm
