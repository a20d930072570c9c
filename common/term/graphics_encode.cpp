/*
 * A picture becomes one string of terminal output: its size is checked, it is blended over the
 * background if there is one, encoded for the picker's protocol and, under tmux, cut into pieces
 * and wrapped. append_wrapped is the one route into the result and adds nothing for an empty
 * sequence, so an encoder that produced nothing is caught at the end. Only Kitty fills erase.
 */
#include "common/term/graphics_encode.h"

#include <vector>

#include "common/term/graphics_query.h"
#include "common/term/iterm2.h"
#include "common/term/kitty.h"
#include "common/term/sixel.h"

namespace term::graphics {

namespace {

// tmux drops a passthrough sequence longer than its input buffer; the
// outer terminal sees the pieces' contents as one stream.
constexpr std::size_t kPassthroughPiece = 64 * 1024;

void append_wrapped(std::string_view sequence, bool in_tmux, std::string& out) {
  if (!in_tmux) {
    out += sequence;
    return;
  }
  for (std::size_t at = 0; at < sequence.size(); at += kPassthroughPiece)
    out += passthrough(sequence.substr(at, kPassthroughPiece));
}

// The caller has made sure that the view holds width * height pixels; bytes past them are not
// copied.
std::vector<std::uint8_t> over(const RgbaView& picture, const std::array<std::uint8_t, 4>& background) {
  std::vector<std::uint8_t> out(picture.pixels.begin(),
                                picture.pixels.begin() + std::size_t{picture.width} * picture.height * 4);
  for (std::size_t i = 0; i < out.size(); i += 4) {
    const unsigned a = out[i + 3];
    // Adding 127 rounds to nearest: 200 over 10 at alpha 128 is 26,997 / 255, which gives 105.
    for (int c = 0; c < 3; ++c)
      out[i + c] = static_cast<std::uint8_t>((out[i + c] * a + background[c] * (255 - a) + 127) / 255);
    out[i + 3] = static_cast<std::uint8_t>(a + background[3] * (255 - a) / 255);
  }
  return out;
}

}  // namespace

std::optional<Encoded> encode(const RgbaView& picture, const Picker& picker, std::uint32_t image_id) {
  // Dividing the size avoids an overflowing product, and the zero-width test must come first. 60
  // bytes at width 4 hold 3 full rows, so height 4 is refused.
  if (picker.protocol == Protocol::HalfBlocks || picture.width == 0 || picture.height == 0 ||
      picture.pixels.size() / 4 / picture.width < picture.height)
    return std::nullopt;
  // Declared out here so that the blended pixels live until the encoder has run.
  std::vector<std::uint8_t> laid;
  RgbaView view = picture;
  if (picker.background) {
    laid = over(picture, *picker.background);
    view.pixels = laid;
  }
  Encoded encoded;
  switch (picker.protocol) {
    case Protocol::HalfBlocks:
      return std::nullopt;
    case Protocol::Sixel:
      append_wrapped(encode_sixel(view), picker.in_tmux, encoded.bytes);
      break;
    case Protocol::Kitty:
      for (const std::string& sequence : encode_kitty(view, image_id))
        append_wrapped(sequence, picker.in_tmux, encoded.bytes);
      append_wrapped(kitty_delete(image_id), picker.in_tmux, encoded.erase);
      break;
    case Protocol::Iterm2: {
      const auto bytes = encode_iterm2(view);
      if (!bytes) return std::nullopt;
      append_wrapped(*bytes, picker.in_tmux, encoded.bytes);
      break;
    }
  }
  if (encoded.bytes.empty()) return std::nullopt;
  return encoded;
}

}  // namespace term::graphics
