/*
 * Presents a ZIP of cursor shapes as a container and draws its SVG members at sizes taken from the
 * manifest. Reading opens the archive and parses the manifest once into a map from name to size.
 * Opening a member later looks its name up in that map if it is an SVG, and otherwise returns the
 * bytes as stored.
 */
#include "diff/content/cursor/hyprcursor.h"

#include <algorithm>
#include <charconv>

#include "common/utf8.h"
#include "diff/content/cursor/picture_member.h"

namespace diff::content::cursor {

namespace {

constexpr std::string_view kKey = "define_size";

// Decimal digits with an optional leading "+".
std::optional<std::uint32_t> size_of(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty() ||
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint32_t value = 0;
  const auto done = std::from_chars(text.data(), text.data() + text.size(), value);
  // Digits too large for 32 bits, such as 99999999999, end here with no value instead of wrapping.
  if (done.ec != std::errc() || done.ptr != text.data() + text.size()) return std::nullopt;
  return value;
}

// Ignores ASCII case only, so "a.SVG" counts as well.
bool is_svg(std::string_view name) {
  if (name.size() < 4) return false;
  std::string tail(name.substr(name.size() - 4));
  std::transform(tail.begin(), tail.end(), tail.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return tail == ".svg";
}

}  // namespace

std::map<std::string, std::uint32_t> declared_sizes(std::string_view manifest) {
  std::map<std::string, std::uint32_t> sizes;
  while (!manifest.empty()) {
    // A last line without a newline runs to the end of the text; the same cap below keeps the
    // removal within what is left.
    const std::size_t end = std::min(manifest.find('\n'), manifest.size());
    std::string_view line = manifest.substr(0, end);
    manifest.remove_prefix(std::min(end + 1, manifest.size()));
    if (line.ends_with('\r')) line.remove_suffix(1);
    line = common::trim_white_space(line);
    // The line is already trimmed, so indentation is accepted, while a leading "#" makes the match
    // fail.
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && (line.front() == '=' || line.front() == ' ')) line.remove_prefix(1);
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) continue;
    const auto size = size_of(common::trim_white_space(line.substr(0, comma)));
    if (!size) continue;
    std::string_view name = line.substr(comma + 1);
    // Whatever follows a second comma is dropped: "+24 , left_24.svg , 200" stores left_24.svg as
    // 24.
    name = common::trim_white_space(name.substr(0, name.find(',')));
    sizes[std::string(name)] = *size;
  }
  return sizes;
}

std::uint32_t nominal_size(const std::map<std::string, std::uint32_t>& sizes,
                           const std::string& name) {
  const auto found = sizes.find(name);
  if (found == sizes.end() || found->second == 0) return 64;
  return std::min<std::uint32_t>(found->second, 1024);
}

common::Result<std::unique_ptr<Hyprcursor>> Hyprcursor::read(std::string_view bytes) {
  auto zip = archive::Zip::create(bytes);
  if (!zip) return std::unexpected(std::move(zip.error()));
  auto out = std::unique_ptr<Hyprcursor>(new Hyprcursor());
  const auto members = (*zip)->members();
  const auto named = [&](std::string_view name) {
    return std::find_if(members.begin(), members.end(),
                        [&](const container::Member& m) { return m.name == name; });
  };
  auto manifest = named("meta.hl");
  // The second name is tried only when the first is absent. With neither, the map stays empty and
  // every SVG gets the default size.
  if (manifest == members.end()) manifest = named("meta.toml");
  if (manifest != members.end()) {
    auto text = (*zip)->read(static_cast<std::size_t>(manifest - members.begin()));
    // A manifest that is present but cannot be read fails the whole theme rather than falling back
    // to default sizes.
    if (!text) return std::unexpected(std::move(text.error()));
    out->sizes_ = declared_sizes(common::lossy_utf8(*text));
  }
  out->info_ = {"HYPRCURSOR", bytes.size(), members.size()};
  // Moved last, because the steps above reach the archive through zip.
  out->archive_ = std::move(*zip);
  return out;
}

common::Result<container::MemberContent> Hyprcursor::open(std::size_t index) const {
  auto bytes = archive_->read(index);
  if (!bytes) return std::unexpected(std::move(bytes.error()));
  // The lookup uses the name exactly as the archive spells it, so a manifest entry in another case
  // does not match.
  const std::string& name = archive_->members()[index].name;
  if (!is_svg(name)) return container::BytesContent{std::move(*bytes)};
  return svg_member(*bytes, nominal_size(sizes_, name));
}

}  // namespace diff::content::cursor
