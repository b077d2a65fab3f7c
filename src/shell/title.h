// The title screen shown once between start-up and the menu.
#pragma once

#include <span>
#include <string_view>

#include "console/console.h"
#include "console/image.h"
#include "shell/artwork.h"

namespace qm {

// Builds the title screen, reading the ten title glyphs from `stream` (which
// start-up has read up to them), plays the title tune, then scrolls and
// blinks for up to 30 s or until a key (consumed). `captions` are the five
// `CaptionImages` start-up read; `blink` is the storage the menu later uses
// for the goal line (449 words).
void ShowTitleSequence(Console& con, std::string_view english_title,
                       std::span<const ImageArray> captions, ImageStream& stream,
                       ImageArray& blink);

}  // namespace qm
