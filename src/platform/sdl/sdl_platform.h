// The window backend: the plane in a resizable window, the keyboard, the
// local time of day and a square-wave tone generator.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host/interactive_session.h"
#include "platform/platform.h"

namespace qm {

// Opens the window (and the sound device, if there is one). Returns nullptr
// and sets `error` to one line when there is no display to show it on.
std::unique_ptr<Platform> MakeSdlPlatform(const host::SessionOptions& options, std::string& error);

}  // namespace qm
