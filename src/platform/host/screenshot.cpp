#include "platform/host/screenshot.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/host/presentation.h"

namespace qm::host {

std::string ScreenPng(const Plane& plane, int mode, PaletteKind palette, int w, int h) {
  return PixelsPng(ScreenPicture({plane, mode, palette, std::nullopt}, w, h), w, h);
}

std::string PixelsPng(const std::vector<std::uint32_t>& scaled, int w, int h) {
  std::vector<unsigned char> rgb(scaled.size() * 3);
  for (std::size_t i = 0; i < scaled.size(); ++i) {
    rgb[3 * i] = static_cast<unsigned char>(scaled[i] >> 16);
    rgb[3 * i + 1] = static_cast<unsigned char>(scaled[i] >> 8);
    rgb[3 * i + 2] = static_cast<unsigned char>(scaled[i]);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = PNG_FORMAT_RGB;
  // A key press must not hold the lesson up long: fast compression.
  image.flags = PNG_IMAGE_FLAG_FAST;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgb.data(), 0, nullptr)) return {};
  std::string bytes(size, '\0');
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgb.data(), 0, nullptr)) return {};
  bytes.resize(size);
  return bytes;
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
      failed = "cannot write " + file->path + ": " + std::strerror(errno);
    } else {
      failed = "cannot save in " + folder + ": " + std::strerror(errno);
    }
    if (why.empty()) why = failed;
  }
  error = why.empty() ? "no folder to save in" : why;
  return "";
}

std::string SaveTables(std::string_view scene, const std::tm& local, const std::string& table_csv,
                       const std::string& series_csv, const EnvLookup& env) {
  std::string error, passed;
  const std::string table = SavePicture(scene, local, "-runs.csv", table_csv, env, error, &passed);
  if (table.empty()) return "run table not saved: " + error;
  std::string line = "saved " + table;
  if (series_csv.empty()) {
    line += " (this run has no series)";
  } else {
    const std::string series =
        SavePicture(scene, local, "-series.csv", series_csv, env, error, nullptr);
    line += series.empty() ? "; series not saved: " + error : " and " + series;
  }
  return passed.empty() ? line : line + " (" + passed + ")";
}

}  // namespace qm::host
