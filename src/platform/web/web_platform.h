// The browser backend: the plane on a canvas, the page's keyboard events,
// the local time of day and square-wave notes through the page's audio, with
// the classroom controls of the window.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "platform/host/controls.h"
#include "platform/platform.h"

namespace qm {

struct WebOptions {
  host::ControlSettings controls;  // the speed, palette and sound to start with
  // The menu letter of the lesson a fault mark names, or 0: pictures are
  // named after it.
  std::function<char(std::string_view mark)> lesson_letter;
};

// The page (web/page.js) must have set up Module.qmPage before main runs.
std::unique_ptr<Platform> MakeWebPlatform(const WebOptions& options);

// The settings the page was opened with (?speed=2&palette=paper&mute).
host::ControlSettings PageSettings();

// Tells the page that the program has ended, with its exit status.
void ReportWebExit(int status);

}  // namespace qm
