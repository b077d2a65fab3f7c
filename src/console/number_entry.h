// Conversion of a line typed at InputNumber into one 32-bit real.
#pragma once

#include <string_view>

namespace qm {

struct EntryValue {
  enum class Status { Ok, NotANumber, Overflow };
  Status status = Status::Ok;
  float value = 0;
};

// Blanks and tabs around the number are ignored; an optional sign, digits
// with an optional point, an optional exponent (E or D, sign, digits); &H and
// &O constants; a trailing type mark (! # % &). An empty entry is 0.
EntryValue ConvertEntry(std::string_view text);

// The same, with the last step (the checked decimal to the nearest float)
// always done by the C library's strtof, as ConvertEntry does where the C++
// library cannot read floats. The tests hold both to the same results.
EntryValue ConvertEntryThroughStrtof(std::string_view text);

}  // namespace qm
