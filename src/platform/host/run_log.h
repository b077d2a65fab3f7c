// What the lessons published, collected: the run table of the whole session
// (one row a demonstration run) and the series of the latest run, written as
// CSV (RFC 4180: quoted where needed, CRLF line ends, UTF-8, numbers in the C
// locale with the fewest digits that read back as the same 32-bit float).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace qm::host {

// A field as CSV writes it: quoted when it holds a comma, a quote, a line
// end or blank at either end, its quotes doubled.
std::string CsvField(std::string_view text);
// The shortest text that reads back as `value` ("0.1", "3.4727", "1e-05");
// NaN is the empty field.
std::string CsvNumber(float value);

class RunLog {
 public:
  void Publish(const Publication& item);

  // The run table: "lesson,run" and then every entry and result column in
  // the order they first came, one row a run; empty cells where a run's
  // lesson has no such column. The header alone when no run was made.
  std::string TableCsv() const;
  // The latest run's series, its header first; "" when that run has none.
  std::string SeriesCsv() const;

  int Runs() const { return static_cast<int>(runs_.size()); }
  // The latest run's lesson letter and whether it has a series.
  char LastLesson() const { return runs_.empty() ? 0 : runs_.back().lesson; }
  bool HasSeries() const { return !series_columns_.empty(); }
  // Grows with every change, so a page can redraw only when it moved.
  std::uint64_t Version() const { return version_; }

 private:
  struct Run {
    char lesson = 0;
    std::vector<std::pair<std::size_t, float>> cells;  // (column, value)
  };
  std::size_t ColumnOf(std::string_view name);
  void SetCell(std::string_view name, float value);

  std::vector<std::string> columns_;  // after "lesson" and "run"
  std::vector<Run> runs_;
  std::vector<std::string> series_columns_;
  std::vector<std::vector<float>> series_rows_;
  std::uint64_t version_ = 0;
};

}  // namespace qm::host
