// Where the configuration file lives: an explicit path from the environment,
// a project file found upward from the working directory, or the per-user
// file.
#pragma once

#include <filesystem>

namespace tui::theme {

struct ConfigLocation {
  std::filesystem::path path;
  bool project_local = false;  // found by the upward search
};

// VELTRANE_CONFIG, then BRENVALE_CONFIG, then the nearest ".veltrane.toml" or
// ".brenvale.toml" from the working directory up, then user_config_file().
ConfigLocation config_file();

// $XDG_CONFIG_HOME/veltrane/config.toml, else $HOME/.config/veltrane/config.toml,
// else ".veltrane.toml". Moves an older brenvale/config.toml beside it into
// place when the chosen file does not exist yet.
std::filesystem::path user_config_file();

}  // namespace tui::theme
