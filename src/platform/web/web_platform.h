// The browser backend: the plane on a canvas, the page's keyboard events,
// the local time of day and square-wave notes through the page's audio, with
// the classroom controls of the window.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/host/interactive_session.h"
#include "platform/platform.h"

namespace qm {

// The page (web/page.js) must have set up Module.qmPage before main runs.
std::unique_ptr<Platform> MakeWebPlatform(const host::SessionOptions& options);

// The settings the page was opened with (?speed=2&palette=paper&mute).
host::ControlSettings PageSettings();

// Tells the page that the program has ended, with its exit status.
void ReportWebExit(int status);

}  // namespace qm
