// The messages of rg's JSON output, one per line.
#pragma once

#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rg::de {

// Data that need not be UTF-8: text, or its bytes in Base64 as received.
struct ArbitraryData {
  enum class Kind { Text, Base64 };
  Kind kind = Kind::Text;
  std::string value;

  static ArbitraryData text(std::string t) { return {Kind::Text, std::move(t)}; }
  static ArbitraryData base64(std::string b) { return {Kind::Base64, std::move(b)}; }

  // Decoded afresh on every call; Base64 that does not decode gives none.
  std::string to_vec() const;
  // Ill-formed UTF-8 becomes U+FFFD, one per maximal subpart.
  std::string to_string_lossy() const;

  friend bool operator==(const ArbitraryData&, const ArbitraryData&) = default;
};

// The same, viewing bytes kept elsewhere.
struct DataView {
  ArbitraryData::Kind kind = ArbitraryData::Kind::Text;
  std::string_view value{};

  DataView() = default;
  DataView(ArbitraryData::Kind k, std::string_view v) : kind(k), value(v) {}
  DataView(const ArbitraryData& d) : kind(d.kind), value(d.value) {}  // NOLINT: a view of it

  std::string to_vec() const;
  std::string to_string_lossy() const;
  ArbitraryData owned() const { return {kind, std::string(value)}; }

  friend bool operator==(const DataView& a, const DataView& b) {
    return a.kind == b.kind && a.value == b.value;
  }
};

struct SubMatch {
  ArbitraryData match{};
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  friend bool operator==(const SubMatch&, const SubMatch&) = default;
};

struct Duration {
  std::uint64_t secs = 0;
  std::uint64_t nanos = 0;
  std::string human{};
  friend bool operator==(const Duration&, const Duration&) = default;
};

struct Stats {
  Duration elapsed{};
  std::uint64_t searches = 0;
  std::uint64_t searches_with_match = 0;
  std::uint64_t bytes_searched = 0;
  std::uint64_t bytes_printed = 0;
  std::uint64_t matched_lines = 0;
  std::uint64_t matches = 0;
  friend bool operator==(const Stats&, const Stats&) = default;
};

struct Begin {
  ArbitraryData path{};
  friend bool operator==(const Begin&, const Begin&) = default;
};

struct End {
  ArbitraryData path{};
  std::optional<std::uint64_t> binary_offset{};
  Stats stats{};
  friend bool operator==(const End&, const End&) = default;
};

// The fields of a matching line and of a context line.
struct LineData {
  ArbitraryData path{};
  ArbitraryData lines{};
  std::optional<std::uint64_t> line_number{};
  std::uint64_t absolute_offset = 0;
  std::vector<SubMatch> submatches{};
  friend bool operator==(const LineData&, const LineData&) = default;
};

struct Match : LineData {};
struct Context : LineData {};

struct Summary {
  Duration elapsed_total{};
  Stats stats{};
  friend bool operator==(const Summary&, const Summary&) = default;
};

using RgMessage = std::variant<Begin, End, Match, Context, Summary>;

// The encoding the user named for the search, by its name.
struct RgEncoding {
  std::optional<std::string> name{};
  std::string to_string() const;
};

}  // namespace rg::de

template <>
struct fmt::formatter<rg::de::ArbitraryData> : fmt::formatter<std::string_view> {
  auto format(const rg::de::ArbitraryData& d, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(d.to_string_lossy(), ctx);
  }
};

template <>
struct fmt::formatter<rg::de::DataView> : fmt::formatter<std::string_view> {
  auto format(const rg::de::DataView& d, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(d.to_string_lossy(), ctx);
  }
};

template <>
struct fmt::formatter<rg::de::RgEncoding> : fmt::formatter<std::string_view> {
  auto format(const rg::de::RgEncoding& e, fmt::format_context& ctx) const {
    return fmt::formatter<std::string_view>::format(e.to_string(), ctx);
  }
};
