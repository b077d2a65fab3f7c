// The browser backend: the plane on a canvas, the page's keyboard events,
// the local time of day and square-wave notes through the page's audio, with
// the classroom controls of the window.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/interactive_session.h"
#include "platform/platform.h"

namespace qm {

// For the page's words for a screen reader: the text grid as UTF-8 lines,
// and the letter and title of the lesson a fault mark names ("I 单摆运动",
// or "" outside the lessons). Either may be empty.
struct WebWords {
  std::function<std::vector<std::string>()> text_lines;
  std::function<std::string(std::string_view mark)> lesson_name;
};

// The page (web/page.js) must have set up Module.qmPage before main runs.
std::unique_ptr<Platform> MakeWebPlatform(const host::SessionOptions& options, WebWords words = {});

// The settings the page was opened with (?speed=2&palette=paper&mute).
host::ControlSettings PageSettings();

// Whether the page was opened in English (?lang=en); Chinese otherwise.
bool PageInEnglish();

// Tells the page that the program has ended, with its exit status.
void ReportWebExit(int status);

// The address's ?lesson= and ?entries=, as given (nullopt when absent).
void PagePreparedStart(std::optional<std::string>& lesson, std::optional<std::string>& entries);

// Shows a line for the person over the title (a prepared start refused).
void ShowPageNotice(const std::string& text);

}  // namespace qm
