// The browser backend: the plane on a canvas, the page's keyboard events,
// the local time of day and square-wave notes through the page's audio.
#pragma once

#include <memory>

#include "platform/platform.h"

namespace qm {

// The page (web/page.js) must have set up Module.qmPage before main runs.
std::unique_ptr<Platform> MakeWebPlatform();

// Tells the page that the program has ended, with its exit status.
void ReportWebExit(int status);

}  // namespace qm
