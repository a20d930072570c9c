/*
 * Builds the chain by putting each new context in front, so the cause stays last. The OS factories
 * go through the public constructor, so their chain also starts with one message.
 */
#include "common/error.h"

#include <cerrno>
#include <cstring>

namespace common {

Error::Error(std::string message) { chain_.push_back(std::move(message)); }

Error Error::os(int err) {
  Error e(std::strerror(err));
  e.errno_ = err;
  return e;
}

Error Error::os(std::string message, int err) {
  Error e = os(err);
  e.context(std::move(message));
  return e;
}

// errno is read after the caller has built `message`, so building it must not change errno.
Error Error::last_os(std::string message) { return os(std::move(message), errno); }

Error& Error::context(std::string message) & {
  chain_.insert(chain_.begin(), std::move(message));
  return *this;
}

Error&& Error::context(std::string message) && {
  chain_.insert(chain_.begin(), std::move(message));
  return std::move(*this);
}

std::string Error::message() const { return join_chain(*this); }

std::string join_chain(const Error& error, std::string_view separator) {
  std::string out;
  for (const auto& m : error.chain()) {
    // Tests the text so far, so empty messages at the front add no separator.
    if (!out.empty()) out += separator;
    out += m;
  }
  return out;
}

}  // namespace common
