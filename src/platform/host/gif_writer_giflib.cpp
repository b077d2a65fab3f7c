// The GIF writer of the native builds: giflib.
#include <gif_lib.h>

#include <utility>

#include "platform/host/gif_writer.h"

namespace qm::host {
namespace {

// giflib hands back the pointer given to EGifOpen as UserData, here the writer's bytes_. It takes
// a count other than `len` for a failed write.
int WriteToString(GifFileType* gif, const GifByteType* data, int len) {
  static_cast<std::string*>(gif->UserData)
      ->append(reinterpret_cast<const char*>(data), static_cast<std::size_t>(len));
  return len;
}

// giflib refuses a table whose size is not a power of two, so the rest is filled with black: 3
// colours make 4 entries. The caller frees the map.
ColorMapObject* MakeMap(const GifColours& colours) {
  std::vector<GifColorType> entries(static_cast<std::size_t>(GifTableSize(colours.size())));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    entries[i].Red = static_cast<GifByteType>(colours[i] >> 16);
    entries[i].Green = static_cast<GifByteType>(colours[i] >> 8);
    entries[i].Blue = static_cast<GifByteType>(colours[i]);
  }
  return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

// Collects the file in bytes_ as giflib produces it. file_ is null before Open and after Close,
// and giflib holds the address of bytes_ in between, so the object must stay where it is.
class GiflibWriter final : public GifWriter {
 public:
  ~GiflibWriter() override {
    if (file_ != nullptr) EGifCloseFile(file_, nullptr);
  }

  bool Open(int w, int h, const GifColours& colours) override {
    int error = 0;
    file_ = EGifOpen(&bytes_, WriteToString, &error);
    if (file_ == nullptr) return false;
    // This must come before the screen description, which writes the version into the header.
    EGifSetGifVersion(file_, true);
    ColorMapObject* map = MakeMap(colours);
    const int ok = map != nullptr && EGifPutScreenDesc(file_, w, h, 8, 0, map) == GIF_OK;
    // giflib has made its own copy of the map, and freeing null is allowed.
    GifFreeMapObject(map);
    if (!ok) return false;
    // Loop for ever, as a picture on a slide should.
    static const GifByteType kNetscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // The last two bytes are the repeat count, low byte first; 0 means without end.
    static const GifByteType kLoop[] = {1, 0, 0};
    return EGifPutExtensionLeader(file_, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           EGifPutExtensionBlock(file_, sizeof kNetscape, kNetscape) == GIF_OK &&
           EGifPutExtensionBlock(file_, sizeof kLoop, kLoop) == GIF_OK &&
           EGifPutExtensionTrailer(file_) == GIF_OK;
  }

  bool PutImage(const Rect& area, const std::uint8_t* indexes, const GifColours& local,
                int delay_cs, int transparent) override {
    if (file_ == nullptr) return false;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT;  // each frame draws over the last
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay_cs;
    gcb.TransparentColor = transparent == kGifOpaque ? NO_TRANSPARENT_COLOR : transparent;
    GifByteType ext[4];
    const std::size_t ext_len = EGifGCBToExtension(&gcb, ext);
    // A null map tells giflib to use the global table, so further down a null counts as a failure
    // only when `local` has colours.
    ColorMapObject* map = local.empty() ? nullptr : MakeMap(local);
    // giflib keeps a copy of the last frame's own table and loses it when the
    // next frame has none: it is freed here first.
    if (file_->Image.ColorMap != nullptr) {
      GifFreeMapObject(file_->Image.ColorMap);
      file_->Image.ColorMap = nullptr;
    }
    // The control block with delay and transparency applies to the image after it, so it has to be
    // written first.
    bool ok =
        EGifPutExtension(file_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(ext_len), ext) == GIF_OK &&
        (local.empty() || map != nullptr) &&
        EGifPutImageDesc(file_, area.x, area.y, area.w, area.h, false, map) == GIF_OK;
    GifFreeMapObject(map);
    // Rows lie close together, area.w indexes each, and the first one that fails stops the loop.
    for (int y = 0; ok && y < area.h; ++y) {
      ok = EGifPutLine(file_,
                       const_cast<GifPixelType*>(indexes + static_cast<std::size_t>(y) * area.w),
                       area.w) == GIF_OK;
    }
    return ok;
  }

  // bytes_ is emptied but stays the same object, so giflib goes on appending to it.
  std::string TakeWritten() override { return std::exchange(bytes_, std::string()); }

  std::string Close() override {
    if (file_ == nullptr) return {};
    int error = 0;
    // Closing appends the file's end mark to bytes_, so the bytes can be taken only afterwards.
    // file_ is cleared on failure too, which keeps the destructor from closing it twice.
    const bool closed = EGifCloseFile(file_, &error) == GIF_OK;
    file_ = nullptr;
    if (!closed) return {};
    return std::move(bytes_);
  }

 private:
  std::string bytes_;
  GifFileType* file_ = nullptr;
};

}  // namespace

std::unique_ptr<GifWriter> MakeGifWriter() { return std::make_unique<GiflibWriter>(); }

}  // namespace qm::host
