#include "diff/content/cursor.h"

#include "diff/content/archive/zip.h"

namespace diff::content::cursor {

bool is_hyprcursor(std::string_view bytes) {
  const auto names = archive::Zip::names(bytes);
  if (!names) return false;
  for (const std::string& name : *names) {
    if (name == "meta.hl" || name == "meta.toml") return true;
  }
  return false;
}

}  // namespace diff::content::cursor
