#include "platform/host/run_log.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qm::host {

namespace {

constexpr float kEmpty = std::numeric_limits<float>::quiet_NaN();
constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::string CsvField(std::string_view text) {
  const bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!text.empty() && (text.front() == ' ' || text.back() == ' '));
  if (!quote) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string CsvNumber(float value) {
  if (std::isnan(value)) return "";
  // The fewest significant digits that read back as the same float (nine
  // always do). Not every library the page is built with has a float
  // to_chars, so the digits are searched for.
  char buf[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
    if (std::strtof(buf, nullptr) == value) break;
  }
  // Whole numbers of up to 16 digits stay whole: 300, not 3e+02.
  if (value != 0 && std::isfinite(value)) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    if (exponent >= 0 && exponent < 16) digits = std::max(digits, exponent + 1);
  }
  std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
  // The point is a point whatever the locale says.
  std::string text = buf;
  const char point = *std::localeconv()->decimal_point;
  if (point != '.') {
    for (char& c : text)
      if (c == point) c = '.';
  }
  return text;
}

std::size_t RunLog::ColumnOf(std::string_view name) {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i] == name) return i;
  }
  columns_.emplace_back(name);
  return columns_.size() - 1;
}

void RunLog::SetCell(std::string_view name, float value) {
  // A value before any run belongs to a run of no lesson, not to none.
  if (runs_.empty()) runs_.emplace_back();
  const std::size_t column = ColumnOf(name);
  for (auto& cell : runs_.back().cells) {
    if (cell.first == column) {
      cell.second = value;
      return;
    }
  }
  runs_.back().cells.emplace_back(column, value);
}

void RunLog::Publish(const Publication& item) {
  ++version_;
  switch (item.kind) {
    case Publication::Kind::Run:
      runs_.push_back(Run{item.lesson, {}});
      series_columns_.clear();
      series_rows_.clear();
      return;
    case Publication::Kind::Entry:
    case Publication::Kind::Result:
      if (!item.names.empty() && !item.values.empty()) SetCell(item.names[0], item.values[0]);
      return;
    case Publication::Kind::Series:
      series_columns_.assign(item.names.begin(), item.names.end());
      series_rows_.clear();
      return;
    case Publication::Kind::Step: {
      if (series_columns_.empty()) return;
      if (item.row < 0) {
        series_rows_.emplace_back(series_columns_.size(), kEmpty);
      } else {
        // Rows up to `row` are made on demand; a row far beyond any step
        // would be a lesson's fault, so it is refused rather than grown.
        const auto row = static_cast<std::size_t>(item.row);
        if (row > series_rows_.size()) return;
        if (row == series_rows_.size()) series_rows_.emplace_back(series_columns_.size(), kEmpty);
      }
      std::vector<float>& cells = item.row < 0 ? series_rows_.back() : series_rows_[item.row];
      for (std::size_t i = 0; i < item.values.size(); ++i) {
        const std::size_t c = static_cast<std::size_t>(std::max(0, item.column)) + i;
        if (c < cells.size()) cells[c] = item.values[i];
      }
      return;
    }
  }
}

std::string RunLog::TableCsv() const {
  std::string out = "lesson,run";
  for (const std::string& c : columns_) out += "," + CsvField(c);
  out += kLineEnd;
  for (std::size_t r = 0; r < runs_.size(); ++r) {
    std::vector<float> row(columns_.size(), kEmpty);
    for (const auto& [column, value] : runs_[r].cells) row[column] = value;
    out += runs_[r].lesson ? std::string(1, runs_[r].lesson) : std::string();
    out += "," + std::to_string(r + 1);
    for (const float v : row) out += "," + CsvNumber(v);
    out += kLineEnd;
  }
  return out;
}

std::string RunLog::SeriesCsv() const {
  if (series_columns_.empty()) return "";
  std::string out;
  for (std::size_t i = 0; i < series_columns_.size(); ++i)
    out += (i ? "," : "") + CsvField(series_columns_[i]);
  out += kLineEnd;
  for (const auto& row : series_rows_) {
    for (std::size_t i = 0; i < row.size(); ++i) out += (i ? "," : "") + CsvNumber(row[i]);
    out += kLineEnd;
  }
  return out;
}

}  // namespace qm::host
