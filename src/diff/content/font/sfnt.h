// The fonts of SFNT data (a single font or a collection) and their tables.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "common/error.h"
#include "diff/content/font/bytes.h"

namespace diff::content::font {

inline constexpr std::uint32_t kMaxCollection = 256;

// One font of the data, with its table directory.
struct Face {
  struct Table {
    std::uint32_t tag = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };

  std::uint32_t index = 0;  // position in the file, from 0
  Bytes data;               // all of the SFNT data
  std::vector<Table> tables;

  // A table's bytes; empty when it is missing or lies past the end.
  Bytes table(std::string_view tag) const;
};

// One font, or every font of a collection in header order. A collection
// whose offset table does not fit holds no fonts.
common::Result<std::vector<Face>> fonts(std::string_view data);

}  // namespace diff::content::font
