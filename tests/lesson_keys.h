// The benchmark's key scripts (bench/lesson_keys*.txt): one line a lesson,
// "L: keys", with '#' lines as comments.
#pragma once

#include <fstream>
#include <string>
#include <vector>

namespace qm::test {

struct LessonKeys {
  char lesson;
  std::string keys;
};

// Every lesson's keys in `file` under bench/, in the file's order.
inline std::vector<LessonKeys> ReadLessonKeys(const std::string& file) {
  std::ifstream in(std::string(QM_SOURCE_DIR) + "/bench/" + file);
  std::vector<LessonKeys> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 3 || line[0] == '#' || line[1] != ':') continue;
    out.push_back({line[0], line.substr(line.find_first_not_of(' ', 2))});
  }
  return out;
}

}  // namespace qm::test
