// The course's second language: English, from the catalogue in data/ that
// the build checks against every Chinese text of the program.
#pragma once

#include <span>

#include "console/text_catalogue.h"

namespace qm {

enum class Language { kChinese, kEnglish };

// Every Chinese text of the program with its English (generated).
std::span<const CataloguePair> EnglishPairs();

// The same as a catalogue for the Console, built once.
const TextCatalogue& EnglishCatalogue();

}  // namespace qm
