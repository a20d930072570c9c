// Helpers the fuzz targets share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace fuzz {

// What content readers may expand to here: far below the programs' own
// budget, so that a bomb is stopped by the budget before the fuzzer's
// memory limit.
inline constexpr std::uint64_t kBudget = std::uint64_t{1} << 27;

inline std::string_view bytes_of(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// One input as a pair: split at the first "\n--\n" when there is one, else
// in the middle, so that seeds can be written as two texts.
inline std::pair<std::string_view, std::string_view> split_pair(std::string_view in) {
  constexpr std::string_view kMark = "\n--\n";
  if (const auto at = in.find(kMark); at != std::string_view::npos) {
    return {in.substr(0, at + 1), in.substr(at + kMark.size())};
  }
  return {in.substr(0, in.size() / 2), in.substr(in.size() / 2)};
}

}  // namespace fuzz
