// How much one content diff may expand, shared by every thread working for
// it, and how many threads it may run at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/error.h"

namespace diff::content {

inline constexpr std::uint64_t kFullBudget = std::uint64_t{1} << 31;
// No single stream or member may grow past this, whatever the budget holds.
inline constexpr std::uint64_t kStreamCap = std::uint64_t{1} << 29;
// Streams and members grow by at most this much between checks.
inline constexpr std::size_t kChunk = std::size_t{1} << 20;

class Restore;

class Budget {
 public:
  // A new budget of `bytes`, allowing as many threads as there are cores.
  explicit Budget(std::uint64_t bytes = kFullBudget);

  // The calling thread's current budget, if any.
  static std::optional<Budget> current();

  // Makes this the thread's current budget until the guard goes.
  [[nodiscard]] Restore enter() const;

  // Takes n bytes, or fails with "the diff expands past {} bytes" (the
  // full amount) and takes nothing.
  common::Result<void> charge(std::uint64_t n) const;
  std::uint64_t remaining() const;

  // Up to `wanted` more threads for this diff; each must be handed back.
  std::size_t take_threads(std::size_t wanted) const;
  void return_threads(std::size_t count) const;

 private:
  struct State {
    std::uint64_t full;
    std::atomic<std::uint64_t> left;
    std::atomic<std::size_t> threads;
  };
  std::shared_ptr<State> state_;
};

// Puts the previous current budget back when it goes.
class Restore {
 public:
  explicit Restore(std::optional<Budget> previous) : previous_(std::move(previous)) {}
  Restore(Restore&& other) noexcept : previous_(std::move(other.previous_)), armed_(other.armed_) {
    other.armed_ = false;
  }
  ~Restore();
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  Restore& operator=(Restore&&) = delete;

 private:
  std::optional<Budget> previous_;
  bool armed_ = true;
};

// The current budget, or a new full one made current for as long as the
// returned guard lives.
class EnsureBudget {
 public:
  EnsureBudget();
  const Budget& budget() const { return budget_; }

 private:
  Budget budget_;
  std::optional<Restore> restore_;
};

// Enters `given`, or a new full budget when there is none: for threads that
// work for a diff started elsewhere.
Restore enter_or_new(const std::optional<Budget>& given);

// Reads a decoder's output in chunks of at most kChunk bytes: `read` fills
// up to its span and returns how many bytes it wrote, 0 at the end, or an
// error. Each chunk is charged to the current budget, if any, and the total
// may not pass `cap`.
common::Result<std::string> read_chunked(
    const std::function<common::Result<std::size_t>(char* into, std::size_t room)>& read,
    std::uint64_t cap = kStreamCap);

}  // namespace diff::content
