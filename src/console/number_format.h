// The Console's number format: sign or blank, at most 7 significant digits,
// no leading 0 before the point, exponent form outside the fixed range, and
// one blank after.
#pragma once

#include <string>

namespace qm {

std::string FormatNumber(float x);

}  // namespace qm
