// A prepared start as the command line and the page's address give it: a
// lesson letter and a list of entries separated by commas.
#pragma once

#include <optional>
#include <string>

#include "platform/host/prepared_start.h"

namespace qm {

// The lessons that ask for no number at all.
inline constexpr char kLessonsWithoutEntries[] = "BJLOQRV";

// Checks and builds the prepared start of `lesson` (one letter, A to V in
// either case) with `entries` (numbers as the number entry takes them, an
// empty one for the default). nullopt with `error` set to one line when a
// part is wrong: a letter outside A to V, a list that is not numbers,
// entries without a lesson or for a lesson that asks for none.
std::optional<host::PreparedStart> ParsePreparedStart(const std::optional<std::string>& lesson,
                                                      const std::optional<std::string>& entries,
                                                      std::string& error);

}  // namespace qm
