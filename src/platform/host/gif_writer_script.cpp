// The GIF writer of the web builds, which have no giflib: the format is
// written by their script library (gif_writer_script.js, over the omggif
// package).
#include <cstdlib>

#include "platform/host/gif_writer.h"

extern "C" {
// Returns a handle above 0, or 0 on failure.
int qm_gif_open(int w, int h, const std::uint32_t* colours, int count);
int qm_gif_put(int handle, int x, int y, int w, int h, const std::uint8_t* indexes,
               const std::uint32_t* local, int local_count, int delay_cs, int transparent);
// Ends the file: its bytes in memory from malloc at *bytes (the caller
// frees them); returns their count, or -1 on failure.
int qm_gif_close(int handle, std::uint8_t** bytes);
}

namespace qm::host {
namespace {

// The table padded to the size the format needs.
GifColours Padded(const GifColours& colours) {
  GifColours table(colours);
  table.resize(static_cast<std::size_t>(GifTableSize(colours.size())), 0);
  return table;
}

class ScriptWriter final : public GifWriter {
 public:
  ~ScriptWriter() override { Close(); }

  bool Open(int w, int h, const GifColours& colours) override {
    const GifColours table = Padded(colours);
    handle_ = qm_gif_open(w, h, table.data(), static_cast<int>(table.size()));
    return handle_ > 0;
  }

  bool PutImage(const Rect& area, const std::uint8_t* indexes, const GifColours& local,
                int delay_cs, int transparent) override {
    if (handle_ <= 0) return false;
    const GifColours table = local.empty() ? GifColours{} : Padded(local);
    return qm_gif_put(handle_, area.x, area.y, area.w, area.h, indexes, table.data(),
                      static_cast<int>(table.size()), delay_cs, transparent) != 0;
  }

  std::string Close() override {
    if (handle_ <= 0) return {};
    std::uint8_t* bytes = nullptr;
    const int n = qm_gif_close(handle_, &bytes);
    handle_ = 0;
    std::string out;
    if (n > 0 && bytes != nullptr) out.assign(reinterpret_cast<const char*>(bytes), n);
    std::free(bytes);
    return out;
  }

 private:
  int handle_ = 0;
};

}  // namespace

std::unique_ptr<GifWriter> MakeGifWriter() { return std::make_unique<ScriptWriter>(); }

}  // namespace qm::host
