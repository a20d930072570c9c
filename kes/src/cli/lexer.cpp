/*
 * Splits a command line into short options, long options and plain values without knowing which
 * options take a value. After next() returns an option, the caller either takes its argument with
 * value() or calls next() again, which fails if an "=value" was left unclaimed. Between calls the
 * state is a pending long value, a position in a cluster of short options, where 0 means none, and
 * the index of the next argument.
 */
#include "cli/lexer.h"

#include <fmt/format.h>

#include <utility>

#include "common/utf8.h"
#include "common/utf8_decode.h"

namespace cli {

Lexer::Lexer(std::vector<std::string> args) : args_(std::move(args)) {}

// Also true for the rest of a cluster: after -a in "-abc", "bc" may be a value or more options.
bool Lexer::has_attached_value() const {
  return pending_.has_value() || (cluster_pos_ > 0 && cluster_pos_ < cluster_.size());
}

std::string Lexer::current_option() const { return last_option_; }

common::Result<void> Lexer::refuse_attached_value() {
  // In "-abc" the rest is further options and no error; only an "=" after an option counts.
  const bool in_cluster =
      cluster_pos_ > 1 && cluster_pos_ < cluster_.size() && cluster_[cluster_pos_] == '=';
  if (!pending_ && !in_cluster) return {};
  // With either condition met, next() is sure to fail, so its error can be read.
  auto item = next();
  return common::fail(std::move(item.error()));
}

common::Result<std::optional<LexItem>> Lexer::next() {
  if (pending_) {
    std::string value = *std::exchange(pending_, std::nullopt);
    return common::fail(
        fmt::format("unexpected argument for option '{}': {}", last_option_, quote(value)));
  }
  if (cluster_pos_ > 0 && cluster_pos_ < cluster_.size()) {
    // "-a=b" where -a took no value: the "=b" is a value nobody asked for.
    if (cluster_[cluster_pos_] == '=' && cluster_pos_ > 1) {
      std::string value = cluster_.substr(cluster_pos_ + 1);
      cluster_pos_ = 0;
      return common::fail(
          fmt::format("unexpected argument for option '{}': {}", last_option_, quote(value)));
    }
    // An invalid byte becomes the option U+FFFD, and the position still advances.
    common::Decoded d = common::decode_utf8(cluster_, cluster_pos_);
    cluster_pos_ += d.length;
    std::string shown = "-";
    common::append_utf8(shown, d.code_point);
    last_option_ = std::move(shown);
    return LexItem{LexItem::Kind::Short, d.code_point};
  }
  cluster_pos_ = 0;
  while (next_arg_ < args_.size()) {
    std::string arg = std::move(args_[next_arg_++]);
    if (only_values_) return LexItem{LexItem::Kind::Value, 0, std::move(arg)};
    if (arg == "--") {
      only_values_ = true;
      continue;
    }
    if (arg.starts_with("--")) {
      // Splits at the first "=", so "--a=b=c" leaves "b=c" pending; "--a=" leaves an empty value,
      // which differs from none.
      std::size_t eq = arg.find('=');
      std::string name = common::lossy_utf8(
          std::string_view(arg).substr(2, eq == std::string::npos ? std::string::npos : eq - 2));
      if (eq != std::string::npos) pending_ = arg.substr(eq + 1);
      last_option_ = "--" + name;
      return LexItem{LexItem::Kind::Long, 0, std::move(name)};
    }
    // A lone "-" falls through and is a value.
    if (arg.size() > 1 && arg[0] == '-') {
      cluster_ = std::move(arg);
      cluster_pos_ = 1;
      // Recurses only once, as the position now lies inside the cluster.
      return next();
    }
    return LexItem{LexItem::Kind::Value, 0, std::move(arg)};
  }
  return std::optional<LexItem>{};
}

// An attached value wins over the next argument, which is taken whatever it looks like, even "--"
// or a leading dash.
common::Result<std::string> Lexer::value() {
  if (pending_) return *std::exchange(pending_, std::nullopt);
  if (cluster_pos_ > 0 && cluster_pos_ < cluster_.size()) {
    std::size_t from = cluster_pos_;
    // Drops one "=", so "-ofoo" and "-o=foo" both give "foo".
    if (cluster_[from] == '=') ++from;
    cluster_pos_ = 0;
    return cluster_.substr(from);
  }
  cluster_pos_ = 0;
  if (next_arg_ < args_.size()) return std::move(args_[next_arg_++]);
  if (last_option_.empty()) return common::fail("missing argument");
  return common::fail(fmt::format("missing argument for option '{}'", last_option_));
}

std::string quote(std::string_view bytes) {
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    common::Decoded d = common::decode_utf8(bytes, pos);
    // Tests valid because a genuine U+FFFD is copied as it stands, while malformed bytes are shown
    // as \xNN.
    if (!d.valid) {
      for (std::size_t i = 0; i < d.length; ++i) {
        out += fmt::format("\\x{:02X}", static_cast<unsigned char>(bytes[pos + i]));
      }
    } else {
      switch (d.code_point) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        case 0:
          out += "\\0";
          break;
        default:
          if (d.code_point < 0x20 || (d.code_point >= 0x7F && d.code_point < 0xA0)) {
            out += fmt::format("\\u{{{:x}}}", static_cast<std::uint32_t>(d.code_point));
          } else {
            out.append(bytes.substr(pos, d.length));
          }
      }
    }
    pos += d.length;
  }
  out += '"';
  return out;
}

common::Result<std::string> utf8_value(std::string bytes) {
  if (!common::is_valid_utf8(bytes)) {
    return common::fail(fmt::format("argument is invalid unicode: {}", quote(bytes)));
  }
  return bytes;
}

}  // namespace cli
