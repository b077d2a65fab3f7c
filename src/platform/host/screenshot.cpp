/*
 * Makes screen pictures and saves files by trying the folders of PicturesFolders in order until
 * one takes the whole file. SaveTables goes through SavePicture for each table and turns the
 * outcome into one line, while PicturesFolderCheck makes and removes an empty file to tell
 * beforehand where a save would land.
 */
#include "platform/host/screenshot.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/png_encoder.h"
#include "platform/host/presentation.h"

namespace qm::host {

std::string ScreenPng(const Plane& plane, int mode, PaletteKind palette, int w, int h) {
  const std::vector<std::uint32_t> pixels =
      ScreenPicture({plane, mode, palette, std::nullopt}, w, h);
  return EncodePng(pixels.data(), w, h, w, PngEffort::Fast);
}

std::string SavePicture(std::string_view scene, const std::tm& local, std::string_view extension,
                        std::string_view bytes, const EnvLookup& env, std::string& error,
                        std::string* passed) {
  if (passed) passed->clear();
  if (bytes.empty()) {
    error = "cannot make the picture";
    return "";
  }
  // The first folder that takes the whole file: a folder that is missing,
  // read-only or full passes the picture on to the next.
  std::string why;
  const std::string name = PictureName(scene, local, extension);
  for (const std::string& folder : PicturesFolders(env)) {
    std::string failed;
    if (const std::optional<NewFile> file = CreateNewFile(folder, name)) {
      if (FinishNewFile(*file, bytes)) {
        if (passed) *passed = why;
        return file->path;
      }
      // FinishNewFile has removed the partial file and set errno back to the cause of the failure,
      // so the message does not report a later call's error.
      failed = "cannot write " + file->path + ": " + std::strerror(errno);
    } else {
      failed = "cannot save in " + folder + ": " + std::strerror(errno);
    }
    // The first reason is kept, since it tells why the preferred folder was passed over; later
    // failures would hide it.
    if (why.empty()) why = failed;
  }
  error = why.empty() ? "no folder to save in" : why;
  return "";
}

std::string SaveTables(std::string_view scene, const std::tm& local, const std::string& table_csv,
                       const std::string& series_csv, const EnvLookup& env) {
  std::string error, passed;
  const std::string table = SavePicture(scene, local, "-runs.csv", table_csv, env, error, &passed);
  // Without the run table the series is not tried, so a series file is never saved alone.
  if (table.empty()) return "run table not saved: " + error;
  std::string line = "saved " + table;
  if (series_csv.empty()) {
    line += " (this run has no series)";
  } else {
    // No reason is asked for here: the one added at the end of the line is the table's.
    const std::string series =
        SavePicture(scene, local, "-series.csv", series_csv, env, error, nullptr);
    line += series.empty() ? "; series not saved: " + error : " and " + series;
  }
  return passed.empty() ? line : line + " (" + passed + ")";
}

std::string PicturesFolderCheck(const EnvLookup& env, std::string_view what) {
  std::string why;
  // The process id keeps two running copies from using the same probe name.
  const std::string probe = ".quillmere-check-" + std::to_string(::getpid());
  for (const std::string& folder : PicturesFolders(env)) {
    // This shows that a file can be made in the folder, not that there is room for its contents.
    if (const std::optional<NewFile> file = CreateNewFile(folder, probe)) {
      ::close(file->fd);
      ::unlink(file->path.c_str());
      if (why.empty()) return "";
      return std::string(what) + " will go to " + folder + " (" + why + ")";
    }
    if (why.empty()) why = "cannot save in " + folder + ": " + std::strerror(errno);
  }
  return std::string(what) + " cannot be saved: " + (why.empty() ? "no folder" : why);
}

}  // namespace qm::host
