// The tests' own temporary files: one folder per test process, emptied
// after every test.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "temp_files.h"

namespace qm::test {
namespace {

TEST(TempFiles, LiveInAFolderOfTheProcessAndGoWhenRemoved) {
  const std::filesystem::path a = TempPath("a.txt");
  EXPECT_NE(a.parent_path().filename().string().find(std::to_string(::getpid())), std::string::npos)
      << a;
  std::ofstream(a) << "x";
  std::filesystem::create_directories(a.parent_path() / "sub");
  std::ofstream(a.parent_path() / "sub" / "b.txt") << "y";
  ASSERT_TRUE(std::filesystem::exists(a));
  RemoveTempFiles();
  EXPECT_FALSE(std::filesystem::exists(a.parent_path())) << a.parent_path();
  // The next path makes the folder again.
  const std::filesystem::path c = TempPath("c.txt");
  EXPECT_TRUE(std::filesystem::is_directory(c.parent_path()));
}

}  // namespace
}  // namespace qm::test
