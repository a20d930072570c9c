#include "diff/picture/gif.h"

#include <gif_lib.h>

#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "diff/picture/composite.h"
#include "diff/picture/limits.h"

namespace diff::picture::gif {

namespace {

struct Source {
  std::string_view bytes;
  std::size_t at = 0;
};

int read_bytes(GifFileType* file, GifByteType* out, int n) {
  auto* s = static_cast<Source*>(file->UserData);
  const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), s->bytes.size() - s->at);
  std::memcpy(out, s->bytes.data() + s->at, take);
  s->at += take;
  return static_cast<int>(take);
}

common::Error gif_error(int code) {
  const char* text = GifErrorString(code);
  return common::Error(text ? text : "a broken GIF");
}

struct File {
  Source source;
  GifFileType* gif = nullptr;
  int error = 0;
  explicit File(std::string_view bytes) : source{bytes} { gif = DGifOpen(&source, read_bytes, &error); }
  ~File() {
    if (gif) DGifCloseFile(gif, &error);
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
};

struct Control {
  int disposal = 0;
  std::uint32_t delay_cs = 0;
  int transparent = -1;
};

// Calls `frame` with each composited frame and its delay in centiseconds;
// a false answer stops the walk.
common::Result<void> walk(std::string_view bytes,
                          const std::function<common::Result<bool>(const Rgba&, std::uint32_t)>& frame) {
  File f(bytes);
  if (!f.gif) return std::unexpected(gif_error(f.error));
  if (auto fits = check_canvas(static_cast<std::uint32_t>(f.gif->SWidth), static_cast<std::uint32_t>(f.gif->SHeight));
      !fits)
    return fits;
  Rgba canvas = blank(static_cast<std::uint32_t>(f.gif->SWidth), static_cast<std::uint32_t>(f.gif->SHeight));
  Control control;
  std::vector<GifPixelType> line;
  for (;;) {
    GifRecordType record;
    if (DGifGetRecordType(f.gif, &record) == GIF_ERROR) return std::unexpected(gif_error(f.gif->Error));
    if (record == TERMINATE_RECORD_TYPE) return {};
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(f.gif, &code, &ext) == GIF_ERROR) return std::unexpected(gif_error(f.gif->Error));
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        control.disposal = ext[1] >> 2 & 7;
        control.delay_cs = ext[2] | ext[3] << 8;
        control.transparent = (ext[1] & 1) ? ext[4] : -1;
      }
      while (ext) {
        if (DGifGetExtensionNext(f.gif, &ext) == GIF_ERROR) return std::unexpected(gif_error(f.gif->Error));
      }
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(f.gif) == GIF_ERROR) return std::unexpected(gif_error(f.gif->Error));
    const GifImageDesc& d = f.gif->Image;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : f.gif->SColorMap;
    if (!map) return common::fail("a GIF image without colours");
    if (d.Width <= 0 || d.Height <= 0) return common::fail("a GIF image of no size");
    line.resize(static_cast<std::size_t>(d.Width));
    const std::optional<Rgba> saved = control.disposal == 3 ? std::optional<Rgba>(canvas) : std::nullopt;
    // Rows arrive in interlace order when the image is interlaced.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    const int passes = d.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int start = d.Interlace ? kStart[pass] : 0, step = d.Interlace ? kStep[pass] : 1;
      for (int row = start; row < d.Height; row += step) {
        if (DGifGetLine(f.gif, line.data(), d.Width) == GIF_ERROR) return std::unexpected(gif_error(f.gif->Error));
        const long y = long{d.Top} + row;
        if (y < 0 || y >= canvas.height) continue;
        for (int col = 0; col < d.Width; ++col) {
          const long x = long{d.Left} + col;
          const int index = line[static_cast<std::size_t>(col)];
          if (x < 0 || x >= canvas.width || index == control.transparent) continue;
          std::uint8_t* px = canvas.pixels.data() + (static_cast<std::size_t>(y) * canvas.width + x) * 4;
          if (index >= map->ColorCount) {
            std::memset(px, 0, 4);
            continue;
          }
          const GifColorType& c = map->Colors[index];
          px[0] = c.Red;
          px[1] = c.Green;
          px[2] = c.Blue;
          px[3] = 255;
        }
      }
    }
    auto go_on = frame(canvas, control.delay_cs);
    if (!go_on) return std::unexpected(std::move(go_on.error()));
    if (!*go_on) return {};
    if (control.disposal == 2) {
      const std::uint32_t x0 = static_cast<std::uint32_t>(std::clamp<long>(d.Left, 0, canvas.width));
      const std::uint32_t y0 = static_cast<std::uint32_t>(std::clamp<long>(d.Top, 0, canvas.height));
      const std::uint32_t x1 = static_cast<std::uint32_t>(std::clamp<long>(long{d.Left} + d.Width, 0, canvas.width));
      const std::uint32_t y1 = static_cast<std::uint32_t>(std::clamp<long>(long{d.Top} + d.Height, 0, canvas.height));
      clear(canvas, Rect{x0, y0, x1 - x0, y1 - y0});
    } else if (saved) {
      canvas = *saved;
    }
    control = Control{};
  }
}

}  // namespace

common::Result<Screen> open(std::string_view bytes) {
  File f(bytes);
  if (!f.gif) return std::unexpected(gif_error(f.error));
  return Screen{static_cast<std::uint32_t>(f.gif->SWidth), static_cast<std::uint32_t>(f.gif->SHeight)};
}

common::Result<Still> decode(std::string_view bytes) {
  std::optional<Rgba> first;
  auto walked = walk(bytes, [&](const Rgba& frame, std::uint32_t) -> common::Result<bool> {
    first = frame;
    return false;
  });
  if (!walked) return std::unexpected(std::move(walked.error()));
  if (!first) return common::fail("a GIF with no image");
  return Still{std::move(*first), ColorType::Rgba8};
}

common::Result<void> frames(std::string_view bytes, FrameLoop& loop) {
  bool limit = false;
  auto walked = walk(bytes, [&](const Rgba& frame, std::uint32_t delay_cs) -> common::Result<bool> {
    auto added = loop.add(frame, delay_cs * 10, 1);
    if (!added) {
      limit = true;
      return std::unexpected(std::move(added.error()));
    }
    return true;
  });
  if (!walked && !limit) return std::unexpected(frame_error(walked.error().message()));
  return walked;
}

}  // namespace diff::picture::gif
