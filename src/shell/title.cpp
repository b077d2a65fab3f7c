// Placeholder title: reads the glyphs as the title would and goes on.
#include "shell/title.h"

namespace qm {

void ShowTitleSequence(Console&, std::string_view, std::span<const ImageArray>, ImageStream& stream,
                       ImageArray&) {
  ImageArray glyph(kTitleGlyphWords);
  for (int k = 0; k < 10; ++k) stream.Read(glyph, kTitleGlyphWords);
}

}  // namespace qm
