/*
 * Decodes Base64 by looking up each character's six bits in a table built at compile time,
 * gathering four characters into 24 bits and cutting those into three bytes. The first breach of
 * the rules ends the decoding without a partial result.
 */
#include "rg/de/base64.h"

#include <array>
#include <cstdint>

namespace rg::de {
namespace {

constexpr std::array<std::int8_t, 256> make_table() {
  std::array<std::int8_t, 256> t{};
  // -1 marks bytes outside the alphabet, '=' included.
  t.fill(-1);
  constexpr std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return t;
}

constexpr auto kTable = make_table();

}  // namespace

std::optional<std::string> decode_base64(std::string_view text) {
  // Empty text passes and decodes to an empty string.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool last = i + 4 == text.size();
    std::size_t padding = 0;
    // Padding is recognised only at the very end; elsewhere '=' fails the table lookup.
    if (last && text[i + 3] == '=') padding = text[i + 2] == '=' ? 2 : 1;
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 4 - padding; ++k) {
      std::int8_t v = kTable[static_cast<unsigned char>(text[i + k])];
      if (v < 0) return std::nullopt;
      group = group << 6 | static_cast<std::uint32_t>(v);
    }
    if (padding == 2) {
      // Two characters carry 12 bits for one byte: "TQ==" gives 1232, whose low four bits are
      // zero, and 1232 >> 4 is 77, 'M'. "TR==" gives 1233 and is refused.
      if (group & 0xF) return std::nullopt;
      out += static_cast<char>(group >> 4);
    } else if (padding == 1) {
      if (group & 0x3) return std::nullopt;
      out += static_cast<char>(group >> 10);
      out += static_cast<char>(group >> 2 & 0xFF);
    } else {
      out += static_cast<char>(group >> 16);
      out += static_cast<char>(group >> 8 & 0xFF);
      out += static_cast<char>(group & 0xFF);
    }
  }
  return out;
}

}  // namespace rg::de
