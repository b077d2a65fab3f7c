// The run table and the series as the host collects them, and the CSV they
// are written in, read back by a real CSV reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/run_log.h"
#include "temp_files.h"

namespace qm::host {
namespace {

// Feeds a RunLog the way the lesson frame does.
struct Feeder {
  RunLog log;
  void Run(char lesson) {
    Publication p;
    p.kind = Publication::Kind::Run;
    p.lesson = lesson;
    log.Publish(p);
  }
  void Value(Publication::Kind kind, std::string_view name, float value) {
    Publication p;
    p.kind = kind;
    p.names = std::span(&name, 1);
    p.values = std::span(&value, 1);
    log.Publish(p);
  }
  void Entry(std::string_view name, float value) { Value(Publication::Kind::Entry, name, value); }
  void Result(std::string_view name, float value) { Value(Publication::Kind::Result, name, value); }
  void Columns(std::vector<std::string_view> names) {
    Publication p;
    p.kind = Publication::Kind::Series;
    p.names = names;
    log.Publish(p);
  }
  void Step(std::vector<float> values, int row = -1, int column = 0) {
    Publication p;
    p.kind = Publication::Kind::Step;
    p.values = values;
    p.row = row;
    p.column = column;
    log.Publish(p);
  }
};

TEST(CsvField, QuotesOnlyWhatNeedsIt) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"L/cm", "L/cm"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" lead", "\" lead\""},
      {"trail ", "\"trail \""},
      {"摆长L/cm", "摆长L/cm"},  // UTF-8 bytes go through untouched
  };
  for (const auto& c : cases) EXPECT_EQ(CsvField(c.in), c.out) << c.in;
}

TEST(CsvNumber, ShortestTextThatReadsBackAsTheSameFloat) {
  const struct {
    float in;
    const char* out;
  } cases[] = {
      {0.0f, "0"},        {0.1f, "0.1"},           {-9.8f, "-9.8"},     {300.0f, "300"},
      {1.0e-5f, "1e-05"}, {3.4763899f, "3.47639"}, {16196.0f, "16196"}, {1.0e6f, "1000000"},
      {1.0e20f, "1e+20"}, {-153.6f, "-153.6"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvNumber(c.in), c.out) << c.in;
  EXPECT_EQ(CsvNumber(std::numeric_limits<float>::quiet_NaN()), "");
  // Every float of a spread of magnitudes reads back bit for bit, with a
  // point and never a comma.
  for (float v = 1.0e-7f; v < 1.0e9f; v *= 1.37f) {
    for (const float x : {v, -v, std::nextafter(v, 2 * v)}) {
      const std::string text = CsvNumber(x);
      EXPECT_EQ(text.find(','), std::string::npos) << text;
      EXPECT_EQ(std::strtof(text.c_str(), nullptr), x) << text;
    }
  }
}

TEST(RunLog, OneRowARunUnderTheColumnsOfEveryLessonRun) {
  Feeder f;
  EXPECT_EQ(f.log.TableCsv(), "lesson,run\r\n");
  f.Run('I');
  f.Entry("L/cm", 250);
  f.Result("T/s", 3.17f);
  f.Run('F');
  f.Entry("V0/(m/s)", 45);
  f.Run('I');
  f.Entry("L/cm", 350);
  f.Result("T/s", 3.75f);
  f.Result("T/s", 3.76f);  // published again: the later value stands
  EXPECT_EQ(f.log.TableCsv(),
            "lesson,run,L/cm,T/s,V0/(m/s)\r\n"
            "I,1,250,3.17,\r\n"
            "F,2,,,45\r\n"
            "I,3,350,3.76,\r\n");
  EXPECT_EQ(f.log.Runs(), 3);
  EXPECT_EQ(f.log.LastLesson(), 'I');
}

TEST(RunLog, TheSeriesIsTheLatestRunsAndCurvesFillTheirOwnColumns) {
  Feeder f;
  f.Step({1, 2});  // before any series: nowhere to go
  f.Run('T');
  f.Columns({"n", "a", "b"});
  f.Step({0, 10});
  f.Step({1, 11});
  f.Step({20}, 0, 2);  // a second curve over the same rows
  f.Step({21}, 1, 2);
  f.Step({22, 99}, 2, 2);  // one row beyond: a new row; the extra value has no column
  f.Step({5}, 7, 1);       // far beyond the rows: refused
  EXPECT_EQ(f.log.SeriesCsv(),
            "n,a,b\r\n"
            "0,10,20\r\n"
            "1,11,21\r\n"
            ",,22\r\n");
  f.Run('F');
  EXPECT_EQ(f.log.SeriesCsv(), "");
  EXPECT_FALSE(f.log.HasSeries());
}

TEST(RunLog, VersionMovesWithEveryPublication) {
  Feeder f;
  const auto v0 = f.log.Version();
  f.Run('A');
  const auto v1 = f.log.Version();
  f.Entry("V0/(m/s)", 40);
  EXPECT_LT(v0, v1);
  EXPECT_LT(v1, f.log.Version());
}

// The files as written, read back by Python's csv module: commas, quotes,
// line ends and Chinese in the names, and the numbers as 32-bit floats.
TEST(RunLog, ARealCsvReaderReadsTheFilesBack) {
  Feeder f;
  f.Run('I');
  f.Entry("摆长L/cm", 300);
  f.Entry("a,b", 0.1f);
  f.Result("say \"hi\"", -9.8f);
  f.Result("two\nlines", 1.0e-5f);
  const std::string path = test::TempPath("table.csv");
  {
    std::ofstream out(path, std::ios::binary);
    out << f.log.TableCsv();
  }
  const std::string script = test::TempPath("read.py");
  {
    std::ofstream out(script);
    out << "import csv, json, struct, sys\n"
           "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
           "    rows = list(csv.reader(f, strict=True))\n"
           "for row in rows[1:]:\n"
           "    row[2:] = [struct.unpack('<f', struct.pack('<f', float(x)))[0] for x in row[2:]]\n"
           "print(json.dumps(rows, ensure_ascii=False))\n";
  }
  FILE* p = popen(("python3 " + script + " " + path).c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string got;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) got += buf;
  ASSERT_EQ(pclose(p), 0) << got;
  EXPECT_EQ(got,
            "[[\"lesson\", \"run\", \"摆长L/cm\", \"a,b\", \"say \\\"hi\\\"\", \"two\\nlines\"], "
            "[\"I\", \"1\", 300.0, 0.10000000149011612, -9.800000190734863, "
            "9.999999747378752e-06]]\n");
}

}  // namespace
}  // namespace qm::host
