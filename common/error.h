// Error values for fallible calls: a chain of context messages, outermost
// first, and the errno when the failure came from the operating system.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

class Error {
 public:
  explicit Error(std::string message);

  // A failure reported by the OS: the chain starts with the system's
  // description of `err`.
  static Error os(int err);
  // Same, with `message` as the context around the system's description.
  static Error os(std::string message, int err);
  // The current errno.
  static Error last_os(std::string message);

  // Wraps this error in an outer context message.
  Error& context(std::string message) &;
  Error&& context(std::string message) &&;

  const std::vector<std::string>& chain() const { return chain_; }
  std::optional<int> os_errno() const { return errno_; }
  // The outermost message.
  const std::string& outermost() const { return chain_.front(); }
  // The whole chain joined with ": ".
  std::string message() const;

 private:
  std::vector<std::string> chain_;
  std::optional<int> errno_;
};

// Joins a chain of messages with `separator`.
std::string join_chain(const Error& error, std::string_view separator = ": ");

template <class T>
using Result = std::expected<T, Error>;

inline std::unexpected<Error> fail(std::string message) {
  return std::unexpected<Error>(Error(std::move(message)));
}
inline std::unexpected<Error> fail(Error error) {
  return std::unexpected<Error>(std::move(error));
}
inline std::unexpected<Error> fail_os(std::string message, int err) {
  return std::unexpected<Error>(Error::os(std::move(message), err));
}

// Adds an outer context message to a failed result; a success passes through.
template <class T>
Result<T> with_context(Result<T> result, std::string message) {
  if (!result) result.error().context(std::move(message));
  return result;
}

}  // namespace common
