// Fonts as containers: for every font in the file its names listing, its
// metrics listing and one member per glyph, fingerprinted by outline and
// advance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "common/error.h"
#include "diff/content/container.h"
#include "diff/content/format.h"

namespace diff::content::font {

inline constexpr std::uint64_t kMaxMembers = 2000000;

class Font final : public container::Container {
 public:
  // SFNT, WOFF, WOFF2 or EOT bytes; the input is only read.
  static common::Result<std::unique_ptr<Font>> create(std::string_view bytes, Format format);

  const container::ContainerInfo& info() const override { return info_; }
  std::span<const container::Member> members() const override { return members_; }
  common::Result<container::MemberContent> open(std::size_t index) const override;

  struct Glyph {
    std::uint32_t font = 0;
    std::uint32_t id = 0;
  };
  using Source = std::variant<std::string, Glyph>;
  const Source& source(std::size_t index) const { return sources_[index]; }
  // The unwrapped SFNT data every glyph is drawn from.
  const std::string& data() const { return data_; }

 private:
  Font() = default;

  container::ContainerInfo info_;
  std::string data_;
  std::vector<container::Member> members_;
  std::vector<Source> sources_;
};

// "U+0041 A"; control and white-space characters, and values that are no
// character, go without the character.
std::string code_point_label(char32_t c);

}  // namespace diff::content::font
