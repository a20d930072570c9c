/*
 * Encodes a picture as a series of kitty escape sequences, to be sent in order: the first carries
 * the format, size and id, the later ones just the continuation flag and more base64.
 */
#include "common/term/kitty.h"

#include <fmt/format.h>

#include "common/base64.h"

namespace term::graphics {

namespace {

// The protocol's largest chunk of base64.
constexpr std::size_t kChunk = 4096;

}  // namespace

std::vector<std::string> encode_kitty(const RgbaView& picture, std::uint32_t image_id) {
  std::vector<std::string> out;
  const std::size_t size = std::size_t{picture.width} * picture.height * 4;
  if (size == 0 || picture.pixels.size() < size) return out;
  std::string payload;
  common::base64_encode(picture.pixels.first(size), payload);
  for (std::size_t at = 0; at < payload.size(); at += kChunk) {
    // m=1 announces another chunk and m=0 ends the picture. A 32x32 picture is 4096 bytes, or 5464
    // characters of base64, sent as 4096 with m=1 and 1368 with m=0.
    const bool more = at + kChunk < payload.size();
    // q=2: no answers, which would arrive as input; C=1: the cursor stays.
    std::string sequence = at == 0 ? fmt::format("\x1b_Ga=T,f=32,s={},v={},i={},q=2,C=1,m={};", picture.width,
                                                 picture.height, image_id, more ? 1 : 0)
                                    : fmt::format("\x1b_Gm={};", more ? 1 : 0);
    sequence.append(payload, at, kChunk);
    sequence += "\x1b\\";
    out.push_back(std::move(sequence));
  }
  return out;
}

std::string kitty_delete(std::uint32_t image_id) { return fmt::format("\x1b_Ga=d,d=I,i={},q=2\x1b\\", image_id); }

}  // namespace term::graphics
