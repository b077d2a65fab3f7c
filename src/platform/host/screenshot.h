// The window's pictures: the screen as a 4:3 PNG, sharp-scaled as the
// window shows it, and saving a picture or a recording in the pictures
// folder under a new name.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/palette.h"
#include "platform/host/screenshot_path.h"
#include "platform/platform.h"

namespace qm::host {

// The size of the window's screenshots: twice the 4:3 recording.
inline constexpr int kScreenshotWidth = 1280;
inline constexpr int kScreenshotHeight = 960;

// The screen as PNG bytes of w x h pixels ("" if the encoder fails).
std::string ScreenPng(const Plane& plane, int mode, PaletteKind palette, int w = kScreenshotWidth,
                      int h = kScreenshotHeight);

// Saves `bytes` as a new file named after the scene and `local` time (see
// PictureName) in the first of PicturesFolders that takes it whole. Returns
// the path written, with in `passed` (if given) why the best folder did not
// take it ("" when it did); or sets `error` to one line and returns "".
std::string SavePicture(std::string_view scene, const std::tm& local, std::string_view extension,
                        std::string_view bytes, const EnvLookup& env, std::string& error,
                        std::string* passed = nullptr);

// Ctrl+S in the window: the run table as "...-runs.csv" and, when the
// latest run has one, its series as "...-series.csv", saved as pictures
// are. Returns the line the title reports.
std::string SaveTables(std::string_view scene, const std::tm& local, const std::string& table_csv,
                       const std::string& series_csv, const EnvLookup& env);

// Whether a new file made now would go to the pictures folder: "" when it
// would, else a line for the title naming where it would go instead and
// why ("recording will go to /tmp (cannot save in ...: Permission
// denied)"), or why it cannot be saved at all. `what` names the file.
std::string PicturesFolderCheck(const EnvLookup& env, std::string_view what);

}  // namespace qm::host
