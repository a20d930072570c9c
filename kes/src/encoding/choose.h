// Which encoding a file is read and written in: its byte order mark, else
// the one the user named, else UTF-8 when it reads as such, else what the
// detector is sure of, else UTF-8. As rg does, a named encoding reads what
// follows a UTF-8 mark.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/labels.h"

namespace encoding {

enum class Bom { Utf8, Utf16be, Utf16le };

std::string_view bom_bytes(Bom bom);
std::string_view bom_name(Bom bom);
std::optional<Bom> find_bom(std::string_view bytes);

struct Chosen {
  // How the encoding was found: only with a mark or a named encoding did
  // rg decode the file too; otherwise its offsets are the file's bytes.
  enum class By { Bom, User, Utf8, Detector, Fallback };

  std::optional<Bom> bom;
  const Encoding* encoding;
  By by = By::Utf8;
};

Chosen choose_encoding(std::string_view bytes, const Encoding* user);

// The detector's best guess and its confidence from 0 to 1.
struct Detected {
  std::string name;
  double confidence = 0;
};
std::optional<Detected> detect(std::string_view bytes);

// A detector's charset name as a label the lookup knows.
std::string_view detected_label(std::string_view name);

}  // namespace encoding
