// A text that is either borrowed from the caller or owned: lets a function
// hand back its input untouched without copying it.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace common {

class CowString {
 public:
  explicit CowString(std::string_view borrowed) : value_(borrowed) {}
  explicit CowString(std::string owned) : value_(std::move(owned)) {}

  std::string_view view() const {
    if (const auto* b = std::get_if<std::string_view>(&value_)) return *b;
    return std::get<std::string>(value_);
  }
  bool is_borrowed() const { return std::holds_alternative<std::string_view>(value_); }
  std::string into_string() && {
    if (auto* o = std::get_if<std::string>(&value_)) return std::move(*o);
    return std::string(std::get<std::string_view>(value_));
  }

  friend bool operator==(const CowString& a, std::string_view b) { return a.view() == b; }

 private:
  std::variant<std::string_view, std::string> value_;
};

}  // namespace common

template <>
struct fmt::formatter<common::CowString> : fmt::formatter<std::string_view> {
  auto format(const common::CowString& s, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(s.view(), ctx);
  }
};
