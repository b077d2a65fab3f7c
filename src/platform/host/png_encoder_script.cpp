// The web builds' PNG encoder, which have no libpng: the file is framed
// here and its image data compressed by the program's script side, which
// each web build supplies (see png_encoder.h).
#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/host/png_encoder.h"

extern "C" {
// Compresses `len` bytes at `data` as a zlib stream into memory from malloc
// at *out (the caller frees it); returns its length, or 0 on failure.
int qm_png_deflate(const unsigned char* data, int len, int fast, unsigned char** out);
}

namespace qm::host {
namespace {

std::uint32_t Crc(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char b : bytes) c = table[(c ^ static_cast<unsigned char>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void PutU32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  std::string body(type);
  body += data;
  out += body;
  PutU32(out, Crc(body));
}

}  // namespace

std::string EncodePng(const std::uint32_t* pixels, int w, int h, int pitch_px, PngEffort effort) {
  if (w <= 0 || h <= 0) return {};
  // Each line: filter type 0 (none), then its RGB bytes.
  std::vector<unsigned char> raw(static_cast<std::size_t>(w * 3 + 1) * h);
  unsigned char* out = raw.data();
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* row = pixels + static_cast<std::size_t>(y) * pitch_px;
    *out++ = 0;
    for (int x = 0; x < w; ++x) {
      *out++ = static_cast<unsigned char>(row[x] >> 16);
      *out++ = static_cast<unsigned char>(row[x] >> 8);
      *out++ = static_cast<unsigned char>(row[x]);
    }
  }
  unsigned char* packed = nullptr;
  const int n = qm_png_deflate(raw.data(), static_cast<int>(raw.size()),
                               effort == PngEffort::Fast ? 1 : 0, &packed);
  if (n <= 0) {
    std::free(packed);
    return {};
  }
  const std::string data(reinterpret_cast<const char*>(packed), static_cast<std::size_t>(n));
  std::free(packed);
  std::string header;
  PutU32(header, static_cast<std::uint32_t>(w));
  PutU32(header, static_cast<std::uint32_t>(h));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, no interlace
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", data);
  PutChunk(png, "IEND", {});
  return png;
}

}  // namespace qm::host
