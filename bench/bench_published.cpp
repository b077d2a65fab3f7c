// What collecting the run table and the series costs inside one headless
// run: the whole course (the title, all 22 lessons with their default
// entries, Esc) without and with --csv and --series, the tables made as CSV
// text but no file written (writing one is the cost of any output file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/driver.h"

namespace qm {
namespace {

std::string CourseKeys() {
  std::ifstream in(std::filesystem::path(__FILE__).parent_path() / "lesson_keys.txt");
  std::string keys = "{wait 31}", line;
  while (std::getline(in, line)) {
    if (line.size() > 3 && line[1] == ':' && line[0] >= 'A' && line[0] <= 'V')
      keys += line.substr(line.find_first_not_of(' ', 2));
  }
  return keys + "{Esc}";
}

void BM_WholeCourse(benchmark::State& state) {
  DriverOptions o;
  o.headless = true;
  o.keys = CourseKeys();
  o.after_s = 1;
  if (state.range(0) != 0) {
    o.csv = "unused.csv";
    o.series = "unused-too.csv";
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    const RunResult r = RunHeadless(o);
    bytes = r.table_csv.size() + r.series_csv.size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["csv_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WholeCourse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qm
