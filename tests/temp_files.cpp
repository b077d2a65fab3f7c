/*
 * Keeps one folder path per process, named by process id to keep parallel runs apart, and has a
 * googletest listener remove the folder after each test. An empty path means there is no folder at
 * present.
 */
#include "temp_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace qm::test {
namespace {

std::filesystem::path& Folder() {
  static std::filesystem::path folder;
  return folder;
}

class RemoveAfterEachTest : public ::testing::EmptyTestEventListener {
  void OnTestEnd(const ::testing::TestInfo&) override { RemoveTempFiles(); }
};

// Runs during static initialisation, so the listener is registered without a call from any test;
// googletest then owns it.
const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new RemoveAfterEachTest);
  return true;
}();

}  // namespace

std::string TempPath(const std::string& name) {
  if (Folder().empty()) {
    Folder() = std::filesystem::path(::testing::TempDir()) /
               ("quillmere-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Folder());
  }
  return (Folder() / name).string();
}

void RemoveTempFiles() {
  if (Folder().empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  Folder().clear();
}

}  // namespace qm::test
