// One memory allowance for all picture decoding in the process: a pair is
// admitted for what its headers declare before any pixel is decoded, and
// waits while the pairs already admitted hold too much of it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string_view>

namespace diff::picture {

// What decoded pairs may hold at once; a pair declaring more than this
// waits until it is alone.
inline constexpr std::uint64_t kPictureAllowance = std::uint64_t{2} << 30;

class Allowance;

// Bytes held from an allowance until it goes.
class Admission {
 public:
  Admission() = default;
  Admission(Admission&& other) noexcept : from_(other.from_), bytes_(other.bytes_) { other.from_ = nullptr; }
  Admission& operator=(Admission&& other) noexcept;
  Admission(const Admission&) = delete;
  Admission& operator=(const Admission&) = delete;
  ~Admission();

  std::uint64_t bytes() const { return from_ ? bytes_ : 0; }

 private:
  friend class Allowance;
  Admission(Allowance* from, std::uint64_t bytes) : from_(from), bytes_(bytes) {}
  Allowance* from_ = nullptr;
  std::uint64_t bytes_ = 0;
};

class Allowance {
 public:
  explicit Allowance(std::uint64_t total) : total_(total) {}

  // Waits until `bytes` (at most the whole allowance) fit beside what is
  // held. A holder must not ask again before letting go, or it may wait on
  // itself.
  Admission admit(std::uint64_t bytes);
  std::uint64_t held() const;

  // The process's allowance for picture decoding.
  static Allowance& pictures();

 private:
  friend class Admission;
  void release(std::uint64_t bytes);

  const std::uint64_t total_;
  mutable std::mutex mutex_;
  std::condition_variable freed_;
  std::uint64_t held_ = 0;
};

// What decoding `bytes` takes by its header: twice the largest canvas the
// decoder asks for (the pixels and what a frame loop or comparison works
// in), without decoding; 0 when no decoder gets as far as a canvas.
std::uint64_t declared_bytes(std::string_view bytes, float scale = 1.0f);

}  // namespace diff::picture
