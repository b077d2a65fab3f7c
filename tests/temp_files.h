// Temporary files of a test: each test process writes into a folder of its
// own, so that tests run side by side never share a file, and the folder is
// removed when each test ends.
#pragma once

#include <string>

namespace qm::test {

// A path for `name` in this process's temporary folder (made on first use).
std::string TempPath(const std::string& name);

// Removes the temporary folder and all in it; the next TempPath makes it
// anew. Called after every test.
void RemoveTempFiles();

}  // namespace qm::test
