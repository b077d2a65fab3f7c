// What the program says about itself on the command line: its version and
// the help that lists every option and the window's keys.
#pragma once

#include <string>

namespace qm {

// "quillmere X.Y.Z" and a line break.
std::string VersionText();

// The short usage lines printed after a bad argument.
std::string UsageText();

// --help: the usage, every option, the keys of the window, exit statuses.
std::string HelpText();

}  // namespace qm
