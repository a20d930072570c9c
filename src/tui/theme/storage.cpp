#include "tui/theme/storage.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <expected>
#include <system_error>
#include <utility>
#include <vector>

#include "common/file.h"
#include "common/utf8.h"

namespace tui::theme {

namespace fs = std::filesystem;

SharedValue<std::string> CONFIG_ERROR;

namespace {

constexpr std::size_t MAX_RECENT_PAIRS = 9;
// Far above any real settings file; anything longer is not one.
constexpr std::size_t MAX_CONFIG_BYTES = 1 << 20;
constexpr int TEMP_ATTEMPTS = 100;

std::string path_text(const fs::path& path) { return common::lossy_utf8(path.native()); }

std::string quoted(const fs::path& path) {
  std::string out = "\"";
  for (char c : path_text(path)) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Nullopt for a path without a parent (empty, or a root); an empty path for
// a bare file name.
std::optional<fs::path> parent_of(const fs::path& path) {
  if (path.empty() || !path.has_relative_path()) return std::nullopt;
  return path.parent_path();
}

std::string error_text(ConfigError error, const fs::path& path) {
  if (error == ConfigError::BadDirectory) {
    return fmt::format("Bad configuration directory: {} is a root or prefix", quoted(path));
  }
  return std::string(config_error_text(error));
}

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::expected<std::string, ConfigError> read_all(int fd) {
  // A file that grows past the bound while it is read is not loaded either.
  auto text = common::read_all(fd, MAX_CONFIG_BYTES);
  if (!text) {
    return std::unexpected(text.error().os_errno() ? ConfigError::ReadFile : ConfigError::LoadFile);
  }
  if (!common::is_valid_utf8(*text)) return std::unexpected(ConfigError::ReadFile);
  return std::move(*text);
}

std::expected<void, ConfigError> create_parent(const fs::path& path) {
  auto parent = parent_of(path);
  if (!parent) return std::unexpected(ConfigError::BadDirectory);
  std::error_code ec;
  if (!parent->empty()) fs::create_directories(*parent, ec);
  if (ec) return std::unexpected(ConfigError::CreateDirectory);
  return {};
}

// A loaded file: its record, and its text for a save to edit.
struct Loaded {
  ThemeConfig config;
  std::string text;
};

// Creates the file where there was none: a plain write, not atomic.
std::expected<std::string, ConfigError> write_new(const fs::path& path, const ThemeConfig& config) {
  if (auto created = create_parent(path); !created) return std::unexpected(created.error());
  auto text = write_config(config);
  if (!text) return std::unexpected(ConfigError::Serialize);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(ConfigError::OpenFile);
  bool written = write_all(fd, *text);
  if (::close(fd) != 0) written = false;
  if (!written) return std::unexpected(ConfigError::WriteFile);
  return std::move(*text);
}

// Only a regular file of bounded size is a configuration: a device would
// be read forever and a FIFO would block the opening. Opened without
// blocking so that a FIFO can be refused.
std::expected<Loaded, ConfigError> load(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    struct stat st;
    // A dangling link is not a missing file: creating one would write
    // wherever it points.
    if (errno != ENOENT || ::lstat(path.c_str(), &st) == 0) {
      return std::unexpected(ConfigError::LoadFile);
    }
    ThemeConfig defaults;
    auto created = write_new(path, defaults);
    if (!created) return std::unexpected(created.error());
    return Loaded{defaults, std::move(*created)};
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::uintmax_t>(st.st_size) > MAX_CONFIG_BYTES) {
    ::close(fd);
    return std::unexpected(ConfigError::LoadFile);
  }
  auto text = read_all(fd);
  ::close(fd);
  if (!text) return std::unexpected(text.error());
  auto config = parse_config(*text);
  if (!config) return std::unexpected(ConfigError::BadToml);
  return Loaded{std::move(*config), std::move(*text)};
}

// The file name of a target that may not be canonical yet.
std::string temp_base_name(const fs::path& target) {
  fs::path name = target.filename();
  if (name.empty() || name == "." || name == "..") return "config.toml";
  return path_text(name);
}

std::uint64_t nanoseconds_since_epoch() {
  auto since = std::chrono::system_clock::now().time_since_epoch();
  auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count();
  return ns < 0 ? 0 : static_cast<std::uint64_t>(ns);
}

// Components of a path as a user means it: repeated and trailing
// separators and inner "." components do not count.
std::vector<std::string_view> components(const fs::path& path) {
  std::string_view text = path.native();
  std::vector<std::string_view> out;
  if (!text.empty() && text.front() == '/') out.push_back("/");
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = std::min(text.find('/', start), text.size());
    std::string_view part = text.substr(start, end - start);
    if (!part.empty() && (part != "." || (out.empty() && start == 0))) out.push_back(part);
    start = end + 1;
  }
  return out;
}

bool same_path(const fs::path& a, const fs::path& b) { return components(a) == components(b); }

std::optional<Loaded> read_loaded(const fs::path& path);

// The file's text with only what `change` changed edited in; nothing is
// written when the edit cannot be made without losing what the user wrote.
template <class Change>
void save_to(const fs::path& path, bool follow_links, Change change) {
  auto loaded = read_loaded(path);
  if (!loaded) return;
  ThemeConfig changed = loaded->config;
  change(changed);
  if (changed == loaded->config) return;
  auto text = edit_config(loaded->text, loaded->config, changed);
  if (!text) return;
  (void)store_text(path, *text, follow_links);
}

template <class Change>
void save_with(Change change) {
  ConfigLocation location = config_file();
  save_to(location.path, !location.project_local, change);
}

}  // namespace

std::string_view config_error_text(ConfigError error) {
  switch (error) {
    case ConfigError::BadToml:
      return "Bad TOML data";
    case ConfigError::CreateDirectory:
      return "Failed to create directory";
    case ConfigError::LoadFile:
      return "Failed to load configuration file";
    case ConfigError::BadDirectory:
      return "Bad configuration directory: {}";
    case ConfigError::Serialize:
      return "Failed to serialize configuration data into TOML";
    case ConfigError::WriteFile:
      return "Failed to write configuration file";
    case ConfigError::ReadFile:
      return "Failed to read configuration file";
    case ConfigError::OpenFile:
      return "Failed to open configuration file";
  }
  return "";
}

namespace {

std::optional<Loaded> read_loaded(const fs::path& path) {
  auto loaded = load(path);
  if (loaded) {
    CONFIG_ERROR.reset();
    return std::move(*loaded);
  }
  struct stat st;
  // A file that could not even be created: run on defaults and try again
  // next time. Only a file that exists (a dangling link counts) is
  // reported, and then left alone.
  if (::lstat(path.c_str(), &st) != 0) {
    ThemeConfig defaults;
    auto text = write_config(defaults);
    return Loaded{defaults, text ? std::move(*text) : std::string()};
  }
  CONFIG_ERROR.set(fmt::format("{}: {}", path_text(path), error_text(loaded.error(), path)));
  return std::nullopt;
}

}  // namespace

std::optional<ThemeConfig> read_config(const fs::path& path) {
  auto loaded = read_loaded(path);
  if (loaded) return std::move(loaded->config);
  return std::nullopt;
}

ThemeConfig load_from(ConfigLocation location) {
  return read_config(location.path).value_or(ThemeConfig{});
}

diff::text::render_options::RenderOptions load_render_options() {
  return load_from(config_file()).render_options;
}

common::Result<void> store(const fs::path& path, const ThemeConfig& config, bool follow_links) {
  auto text = write_config(config);
  if (!text) return common::fail(error_text(ConfigError::Serialize, path));
  return store_text(path, *text, follow_links);
}

common::Result<void> store_text(const fs::path& path, std::string_view text, bool follow_links) {
  fs::path target = path;
  if (follow_links) {
    std::error_code ec;
    fs::path canonical = fs::canonical(path, ec);
    if (!ec) target = std::move(canonical);
  }
  fs::path dir = target.parent_path();
  if (dir.empty()) dir = ".";
  {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return common::fail_os(error_text(ConfigError::CreateDirectory, dir), ec.value());
  }

  // The temporary file carries the target's permission bits from its
  // creation, so the settings are never readable more widely than before.
  struct stat st;
  bool replaces_file = ::lstat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  mode_t mode = replaces_file ? (st.st_mode & 07777) : 0600;

  std::string base = temp_base_name(target);
  std::uint64_t stamp = nanoseconds_since_epoch();
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < TEMP_ATTEMPTS && fd < 0; ++attempt) {
    temp = dir / fmt::format(".{}.{}-{}-{}.tmp", base, ::getpid(), stamp, attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  }
  if (fd < 0) return common::fail("no free temp file name");

  // Whatever fails from here leaves the previous file and no temporary one.
  auto give_up = [&](common::Error error) {
    ::close(fd);
    ::unlink(temp.c_str());
    return common::fail(std::move(error));
  };
  if (replaces_file && ::fchmod(fd, mode) != 0) {
    return give_up(common::Error::last_os("Failed to set permissions"));
  }
  // Flushed before the rename: a crash must not leave an empty file that
  // would silently load as defaults.
  if (!write_all(fd, text) || ::fsync(fd) != 0) {
    return give_up(common::Error::last_os(error_text(ConfigError::WriteFile, target)));
  }
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return common::fail(common::Error::last_os(error_text(ConfigError::WriteFile, target)));
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    common::Error error = common::Error::last_os("Failed to replace configuration file");
    ::unlink(temp.c_str());
    return common::fail(std::move(error));
  }
  return {};
}

void save_theme(OverlayTheme theme) {
  save_with([&](ThemeConfig& c) { c.theme = theme; });
}

void save_panel_layout(PanelLayout layout) {
  save_with([&](ThemeConfig& c) { c.layout = layout; });
}

void save_syntax_theme(std::string name) {
  save_with([&](ThemeConfig& c) { c.syntax_theme = std::move(name); });
}

void save_custom_palette(CustomPalette palette) {
  // Shown at once, even when the file cannot be written.
  set_custom_palette(palette);
  save_with([&](ThemeConfig& c) { c.custom_palette = std::move(palette); });
}

void save_node_highlight(bool on) {
  save_with([&](ThemeConfig& c) { c.node_highlight = on; });
}

void save_render_options(diff::text::render_options::RenderOptions options) {
  save_with([&](ThemeConfig& c) { c.render_options = options; });
}

void save_wide_columns(std::uint16_t columns) {
  save_with([&](ThemeConfig& c) { c.wide_columns = columns; });
}

void record_recent_pair(const fs::path& before, const fs::path& after) {
  // Recent pairs are personal: a project file never holds them.
  ConfigLocation location = config_file();
  fs::path path = location.project_local ? user_config_file() : location.path;
  save_to(path, true, [&](ThemeConfig& config) {
    auto& pairs = config.recent_pairs;
    std::erase_if(pairs, [&](const RecentPair& p) {
      return same_path(p.first, before) && same_path(p.second, after);
    });
    pairs.insert(pairs.begin(), RecentPair(before, after));
    if (pairs.size() > MAX_RECENT_PAIRS) pairs.resize(MAX_RECENT_PAIRS);
  });
}

}  // namespace tui::theme
