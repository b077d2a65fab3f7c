// A lesson opened with its entries: the host types what a person would, so
// the run is the same as the same keys typed from a key script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/prepared_args.h"
#include "platform/host/prepared_start.h"

namespace qm {
namespace {

DriverOptions Prepared(const std::string& lesson, const std::optional<std::string>& entries,
                       const std::string& keys = "", double after_s = 5) {
  std::string error;
  DriverOptions o;
  o.headless = true;
  o.prepared = ParsePreparedStart(lesson, entries, error);
  EXPECT_TRUE(o.prepared) << error;
  o.keys = keys;
  o.after_s = after_s;
  return o;
}

DriverOptions Scripted(const std::string& keys, double after_s = 5) {
  DriverOptions o;
  o.headless = true;
  o.keys = keys;
  o.after_s = after_s;
  return o;
}

void ExpectSameRun(const RunResult& a, const RunResult& b) {
  EXPECT_EQ(a.text, b.text);
  EXPECT_TRUE(a.plane == b.plane) << "the screens differ";
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.virtual_s, b.virtual_s);
  EXPECT_EQ(a.bells, b.bells);
  ASSERT_EQ(a.tones.size(), b.tones.size());
  EXPECT_EQ(a.exit_code, b.exit_code);
  EXPECT_EQ(a.cursor.has_value(), b.cursor.has_value());
}

// The keys a person types for a prepared start: one past the title, the
// letter and Enter in the menu, one for each page before the prompts, each
// entry and Enter.
std::string TypedAsScript(char letter, int pages, const std::vector<std::string>& entries) {
  std::string s = std::string(" ") + letter + "{Enter}" + std::string(pages, ' ');
  for (const std::string& e : entries) s += e + "{Enter}";
  return s;
}

struct LessonCase {
  char letter;
  int pages;         // pages before the first prompt
  int entries;       // prompts answered with the default
  const char* rest;  // the keys after them, to the lesson's end
};

void PrintTo(const LessonCase& c, std::ostream* os) { *os << c.letter; }

// Every lesson that asks for numbers, with its default entries and then the
// keys of bench/lesson_keys.txt that follow them.
const LessonCase kLessons[] = {
    {'A', 1, 2, "{wait 6}{Enter}"},
    {'C', 2, 2, "{wait 6}{Enter}"},
    {'D', 1, 1, "{wait 6}{Enter}"},
    {'E', 1, 4, "{Enter}"},
    {'F', 1, 1, "{Enter}"},
    {'G', 1, 3, "{wait 20}{Enter}"},
    {'H', 3, 2, "{Enter}"},
    {'I', 1, 1, "{wait 8}{Enter}"},
    {'K', 1, 1, "{Esc}"},
    {'M', 1, 2, "{wait 10}{Enter}"},
    {'N', 1, 2, "{Enter}{Enter}"},
    {'P', 1, 6, "{Enter}{wait 25}{Enter}"},
    {'S', 1, 1, "{wait 15}{Enter}"},
    {'T', 1, 2, "{wait 70}{Enter}{wait 40}{Enter}"},
    {'U', 1, 3, "{wait 25}{Enter}"},
};

class EveryLesson : public ::testing::TestWithParam<LessonCase> {};

TEST_P(EveryLesson, DefaultEntriesRunAsTheKeysTypedFromAScript) {
  const LessonCase& c = GetParam();
  const std::vector<std::string> defaults(static_cast<std::size_t>(c.entries), "");
  std::string list;
  for (int i = 1; i < c.entries; ++i) list += ',';
  const RunResult prepared = RunHeadless(Prepared(std::string(1, c.letter), list, c.rest, 2));
  const RunResult scripted =
      RunHeadless(Scripted(TypedAsScript(c.letter, c.pages, defaults) + c.rest, 2));
  ExpectSameRun(prepared, scripted);
  // The lesson ran to its end and the menu came back, as usual.
  const std::string entry = std::string("     ") + c.letter + " ";
  bool menu = false;
  for (const std::string& row : prepared.text) menu = menu || row.find(entry) != std::string::npos;
  EXPECT_TRUE(menu) << "the menu is not back";
}

INSTANTIATE_TEST_SUITE_P(Lessons, EveryLesson, ::testing::ValuesIn(kLessons),
                         [](const auto& info) { return std::string(1, info.param.letter); });

TEST(PreparedStart, EntriesOtherThanTheDefaultsAndThenTheKeys) {
  // Lesson E: launch speed 60, angle 45, then the keys of the command line
  // answer its medium prompts and end it.
  const RunResult prepared = RunHeadless(Prepared("e", "60,45", "{wait 8}.8{Enter}.1{Enter}", 3));
  const RunResult scripted =
      RunHeadless(Scripted(TypedAsScript('E', 1, {"60", "45"}) + "{wait 8}.8{Enter}.1{Enter}", 3));
  ExpectSameRun(prepared, scripted);
  EXPECT_NE(prepared.text[0].find("60"), std::string::npos) << prepared.text[0];
  EXPECT_NE(prepared.text[1].find("45"), std::string::npos) << prepared.text[1];
}

TEST(PreparedStart, ARefusedValueShowsTheErrorAndLeavesThePromptToThePerson) {
  // 30 is outside lesson E's launch speeds: the error shows, and 60 is not
  // typed; the prompt waits for the person.
  // (The bell, and so the message, waits for the title's tune to end.)
  const RunResult refused = RunHeadless(Prepared("E", "30,60", "", 3));
  EXPECT_EQ(refused.bells, 1);
  EXPECT_NE(refused.text[9].find("数据输入错误"), std::string::npos) << refused.text[9];
  ExpectSameRun(refused, RunHeadless(Scripted(TypedAsScript('E', 1, {"30"}), 3)));
  // After the error the prompt is asked again and waits with its cursor.
  const RunResult later = RunHeadless(Prepared("E", "30,60", "", 5));
  ASSERT_TRUE(later.cursor.has_value());
  EXPECT_EQ(later.cursor->row, 1);
  EXPECT_EQ(later.text[1].find("60"), std::string::npos) << later.text[1];
  // The keys of the command line then go to that prompt.
  const RunResult answered = RunHeadless(Prepared("E", "30,60", "{wait 4}55{Enter}", 1));
  EXPECT_NE(answered.text[0].find("55"), std::string::npos) << answered.text[0];
  EXPECT_NE(answered.text[1].find("抛射角"), std::string::npos) << answered.text[1];
}

TEST(PreparedStart, WithoutEntriesTheFirstPromptIsThePersons) {
  // Lesson H has three pages before its prompts: all are passed over.
  const RunResult r = RunHeadless(Prepared("H", std::nullopt, "", 1));
  ASSERT_TRUE(r.cursor.has_value());
  ExpectSameRun(r, RunHeadless(Scripted(TypedAsScript('H', 3, {}), 1)));
  EXPECT_NE(r.text[3].find("转弯半径"), std::string::npos) << r.text[3];
}

TEST(PreparedStart, ALessonWithoutNumbersHasOnlyItsFirstPagePassed) {
  // Lesson B's later pages are its demonstration: they wait for the person.
  const RunResult r = RunHeadless(Prepared("B", std::nullopt, "", 3));
  ExpectSameRun(r, RunHeadless(Scripted(TypedAsScript('B', 1, {}), 3)));
  EXPECT_EQ(r.mode, 2);
  EXPECT_NE(r.text[9].find("按任意键继续"), std::string::npos) << r.text[9];
}

TEST(PreparedStart, SurplusEntriesAreLeftWhenTheLessonAsksForAKey) {
  // Lesson I asks for one number; the second entry is never typed: the
  // swinging pendulum polls the keyboard, and a key would end it.
  const RunResult surplus = RunHeadless(Prepared("I", "250,7", "", 3));
  EXPECT_EQ(surplus.text, RunHeadless(Scripted(TypedAsScript('I', 1, {"250"}), 3)).text);
  EXPECT_NE(surplus.text[9].find("按任意键退出"), std::string::npos) << surplus.text[9];
  // The keys of the command line follow: this one ends the lesson.
  const RunResult ended = RunHeadless(Prepared("I", "250,7", "{wait 1}x", 3));
  EXPECT_NE(ended.text[1].find("A 匀加速运动"), std::string::npos) << ended.text[1];
}

TEST(PreparedStart, TheLessonsWithoutNumbersAreTheOnesWithoutAPrompt) {
  // A prepared start without entries stops at a lesson's first prompt; a
  // lesson that never shows one is in the list of those without numbers.
  for (char letter = 'A'; letter <= 'V'; ++letter) {
    const RunResult r = RunHeadless(Prepared(std::string(1, letter), std::nullopt, "", 1));
    const bool listed = std::strchr(kLessonsWithoutEntries, letter) != nullptr;
    EXPECT_EQ(r.cursor.has_value(), !listed) << letter;
  }
}

TEST(PreparedStart, TheJumpsOverIdleLoopsChangeNothing) {
  for (const char* lesson : {"E", "H", "B"}) {
    DriverOptions every_ms = Prepared(lesson, std::nullopt, "{wait 2}", 1);
    every_ms.poll_every_ms = true;
    ExpectSameRun(RunHeadless(Prepared(lesson, std::nullopt, "{wait 2}", 1)),
                  RunHeadless(every_ms));
  }
}

struct BadArgs {
  std::vector<std::string> args;
  const char* message;
};

TEST(PreparedStartArgs, AreRefusedBeforeAnythingStarts) {
  const BadArgs kBad[] = {
      {{"--lesson", "W"}, "--lesson is one letter from A to V, not 'W'"},
      {{"--lesson", "@"}, "--lesson is one letter from A to V, not '@'"},
      {{"--lesson", "EF"}, "--lesson is one letter from A to V, not 'EF'"},
      {{"--lesson", ""}, "--lesson is one letter from A to V, not ''"},
      {{"--entries", "30"}, "--entries goes with --lesson"},
      {{"--lesson", "E", "--entries", "30;60"},
       "--entries is a list of numbers separated by commas, and '30;60' is not one"},
      {{"--lesson", "E", "--entries", "30,x"},
       "--entries is a list of numbers separated by commas, and 'x' is not one"},
      {{"--lesson", "E", "--entries", "1e99"},
       "--entries is a list of numbers separated by commas, and '1e99' is not one"},
      {{"--lesson", "E", "--entries", "3\t"},
       "--entries is a list of numbers separated by commas, and '3\t' is not one"},
      {{"--lesson", "B", "--entries", "1"},
       "lesson B asks for no numbers; --entries is for a lesson that does"},
  };
  for (const BadArgs& b : kBad) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), b.args.begin(), b.args.end());
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error)) << b.message;
    EXPECT_EQ(error, b.message);
  }
}

TEST(PreparedStartArgs, TakeEitherCaseEmptyEntriesAndEveryNumberForm) {
  std::string error;
  const auto start = ParsePreparedStart("k", ",12.5,-3,.5e1,", error);
  ASSERT_TRUE(start) << error;
  EXPECT_EQ(start->letter, 'K');
  EXPECT_EQ(start->lesson_mark, "LessonSatelliteOrbits");
  EXPECT_EQ(start->entries, (std::vector<std::string>{"", "12.5", "-3", ".5e1", ""}));
  // Without --lesson there is no prepared start and nothing is wrong.
  EXPECT_FALSE(ParsePreparedStart(std::nullopt, std::nullopt, error));
  EXPECT_EQ(error, "");
}

TEST(PreparedLink, AddressAndCommandLineSayTheSame) {
  EXPECT_EQ(host::PreparedQuery('E', {"60", "45"}), "?lesson=E&entries=60,45");
  EXPECT_EQ(host::PreparedQuery('I', {}), "?lesson=I");
  EXPECT_EQ(host::PreparedQuery('A', {"", "+2"}), "?lesson=A&entries=,%2B2");
  EXPECT_EQ(host::PreparedCommandLine('E', {"60", "45"}), "quillmere --lesson E --entries 60,45");
  EXPECT_EQ(host::PreparedCommandLine('I', {}), "quillmere --lesson I");
  EXPECT_EQ(host::PreparedCommandLine('A', {"", " 2"}), "quillmere --lesson A --entries ', 2'");
  // A link copied from the English course opens it in English.
  EXPECT_EQ(host::PreparedQuery('E', {"60", "45"}, true), "?lesson=E&entries=60,45&lang=en");
  EXPECT_EQ(host::PreparedQuery('I', {}, true), "?lesson=I&lang=en");
  EXPECT_EQ(host::PreparedCommandLine('E', {"60", "45"}, true),
            "quillmere --lang en --lesson E --entries 60,45");
}

}  // namespace
}  // namespace qm
