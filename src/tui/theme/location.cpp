#include "tui/theme/location.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "common/utf8.h"

namespace tui::theme {

namespace fs = std::filesystem;

namespace {

// Set, not empty and valid UTF-8; anything else counts as unset.
std::optional<std::string> usable_env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0' || !common::is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

// Following symbolic links, so a link to a regular file counts.
bool is_regular(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

ConfigLocation config_file() {
  for (const char* name : {"VELTRANE_CONFIG", "BRENVALE_CONFIG"}) {
    if (auto value = usable_env(name)) return {fs::path(*value), false};
  }
  std::error_code ec;
  fs::path dir = fs::current_path(ec);
  if (!ec) {
    for (;;) {
      // The nearer directory wins over the newer name.
      for (const char* name : {".veltrane.toml", ".brenvale.toml"}) {
        fs::path candidate = dir / name;
        if (is_regular(candidate)) return {candidate, true};
      }
      fs::path parent = dir.parent_path();
      if (parent == dir || parent.empty()) break;
      dir = std::move(parent);
    }
  }
  return {user_config_file(), false};
}

fs::path user_config_file() {
  fs::path chosen;
  if (auto xdg = usable_env("XDG_CONFIG_HOME")) {
    chosen = fs::path(*xdg) / "veltrane" / "config.toml";
  } else if (auto home = usable_env("HOME")) {
    chosen = fs::path(*home) / ".config" / "veltrane" / "config.toml";
  } else {
    return ".veltrane.toml";
  }

  // Move the file of the older name into place once; any failure leaves
  // both where they are.
  struct stat st;
  if (::stat(chosen.c_str(), &st) != 0) {
    fs::path dir = chosen.parent_path();
    fs::path older = dir.parent_path() / "brenvale" / "config.toml";
    if (is_regular(older)) {
      std::error_code ec;
      fs::create_directories(dir, ec);
      if (!ec) fs::rename(older, chosen, ec);
    }
  }
  return chosen;
}

}  // namespace tui::theme
