// What the program says about itself on the command line: its version and
// the help that lists every option and the window's keys.
#pragma once

#include <string>

namespace qm {

// "quillmere X.Y.Z" and a line break.
std::string VersionText();

// The usage lines that open --help.
std::string UsageText();

// The one line printed after a bad argument, pointing to --help.
std::string ShortUsageText();

// --help: the usage, every option, the keys of the window, exit statuses.
std::string HelpText();

}  // namespace qm
