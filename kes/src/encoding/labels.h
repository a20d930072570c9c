// Encodings known by their WHATWG labels, each with the ICU converter that
// reads and writes it.
#pragma once

#include <string_view>

namespace encoding {

struct Encoding {
  std::string_view name;       // the WHATWG name, as logged
  std::string_view converter;  // ICU's name for it
};

// The encoding a label names (ASCII blanks around it and letter case
// ignored), or none. Labels of encodings that ICU cannot write back byte
// for byte are left unknown.
const Encoding* lookup_label(std::string_view label);

const Encoding& utf8();
const Encoding& utf16le();
const Encoding& utf16be();

}  // namespace encoding
