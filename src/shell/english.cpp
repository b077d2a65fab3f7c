/*
 * Wraps the generated text pairs in one shared catalogue on first call.
 */
#include "shell/english.h"

namespace qm {

const TextCatalogue& EnglishCatalogue() {
  static const TextCatalogue catalogue(EnglishPairs());
  return catalogue;
}

}  // namespace qm
