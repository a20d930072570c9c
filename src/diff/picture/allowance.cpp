/*
 * Counts the bytes that admitted pairs hold against a fixed total, and blocks a newcomer until its
 * share fits. An Admission carries the share and gives it back exactly once, when destroyed or
 * assigned over.
 */
#include "diff/picture/allowance.h"

#include <algorithm>

#include "diff/picture/decode.h"
#include "diff/picture/limits.h"

namespace diff::picture {

Admission& Admission::operator=(Admission&& other) noexcept {
  if (this != &other) {
    if (from_) from_->release(bytes_);
    from_ = other.from_;
    bytes_ = other.bytes_;
    // Emptied, or the destructor of `other` would release the same bytes again.
    other.from_ = nullptr;
  }
  return *this;
}

Admission::~Admission() {
  if (from_) from_->release(bytes_);
}

Admission Allowance::admit(std::uint64_t bytes) {
  // Without this cap a request above the total would wait forever.
  bytes = std::min(bytes, total_);
  std::unique_lock lock(mutex_);
  freed_.wait(lock, [&] { return held_ + bytes <= total_; });
  held_ += bytes;
  return Admission(this, bytes);
}

std::uint64_t Allowance::held() const {
  std::lock_guard lock(mutex_);
  return held_;
}

void Allowance::release(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    held_ -= bytes;
  }
  // Wakes every waiter, since they ask for different amounts and a single one woken might still
  // not fit.
  freed_.notify_all();
}

Allowance& Allowance::pictures() {
  static Allowance allowance(kPictureAllowance);
  return allowance;
}

std::uint64_t declared_bytes(std::string_view bytes, float scale) {
  if (bytes.empty()) return 0;
  CanvasProbe probe;
  (void)decode_at(bytes, scale);
  return 2 * probe.bytes();
}

}  // namespace diff::picture
