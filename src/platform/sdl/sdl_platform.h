// The window backend: the plane in a resizable window, the keyboard, the
// local time of day and a square-wave tone generator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/controls.h"
#include "platform/platform.h"

namespace qm {

struct WindowOptions {
  host::ControlSettings controls;  // the speed, palette and sound to start with
  // The menu letter of the lesson a fault mark names, or 0: pictures are
  // named after it.
  std::function<char(std::string_view mark)> lesson_letter;
};

// Opens the window (and the sound device, if there is one). Returns nullptr
// and sets `error` to one line when there is no display to show it on.
std::unique_ptr<Platform> MakeSdlPlatform(const WindowOptions& options, std::string& error);

}  // namespace qm
