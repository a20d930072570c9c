#include "diff/content/cursor.h"

#include <string.h>

#include "diff/content/archive/zip.h"

namespace diff::content::cursor {

bool is_hyprcursor(std::string_view bytes) {
  // Either name decodes only from its own ASCII bytes, so an archive that
  // holds neither needs no directory read.
  if (memmem(bytes.data(), bytes.size(), "meta.", 5) == nullptr) return false;
  const auto names = archive::Zip::names(bytes);
  if (!names) return false;
  for (const std::string& name : *names) {
    if (name == "meta.hl" || name == "meta.toml") return true;
  }
  return false;
}

}  // namespace diff::content::cursor
