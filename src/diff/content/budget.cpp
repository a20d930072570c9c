/*
 * Keeps a per-thread current budget and the shared counters behind it, and reads decoder output
 * against both. Copies of a budget point at one state, so threads that enter copies draw on the
 * same bytes and thread allowance. The counters change by atomic operations without a lock.
 * Chunked reading picks up the current budget once at its start, so it must be entered beforehand.
 */
#include "diff/content/budget.h"

#include <fmt/format.h>

#include <algorithm>
#include <thread>

namespace diff::content {

namespace {

thread_local std::optional<Budget> current_budget;

// hardware_concurrency may return 0 when the count is unknown; at least one thread is allowed
// then.
std::size_t cores() { return std::max(1u, std::thread::hardware_concurrency()); }

}  // namespace

Budget::Budget(std::uint64_t bytes) : state_(std::make_shared<State>()) {
  state_->full = bytes;
  state_->left.store(bytes);
  state_->threads.store(cores());
}

std::optional<Budget> Budget::current() { return current_budget; }

Restore Budget::enter() const {
  // The old budget is saved before it is replaced. Guards must go in reverse order of entry, or an
  // outer budget is restored too early.
  std::optional<Budget> previous = std::move(current_budget);
  current_budget = *this;
  return Restore(std::move(previous));
}

Restore::~Restore() {
  // A guard that was moved from is disarmed, so the restore happens once.
  if (armed_) current_budget = std::move(previous_);
}

common::Result<void> Budget::charge(std::uint64_t n) const {
  std::uint64_t left = state_->left.load();
  // A failed exchange reloads `left`, so the shortage test runs again on the fresh value and the
  // subtraction cannot wrap below zero.
  do {
    if (left < n) return common::fail(fmt::format("the diff expands past {} bytes", state_->full));
  } while (!state_->left.compare_exchange_weak(left, left - n));
  return {};
}

std::uint64_t Budget::remaining() const { return state_->left.load(); }

std::size_t Budget::take_threads(std::size_t wanted) const {
  std::size_t free = state_->threads.load();
  std::size_t granted = 0;
  do {
    granted = std::min(free, wanted);
  } while (granted > 0 && !state_->threads.compare_exchange_weak(free, free - granted));
  return granted;
}

void Budget::return_threads(std::size_t count) const { state_->threads.fetch_add(count); }

EnsureBudget::EnsureBudget() : budget_(Budget::current().value_or(Budget())) {
  if (!Budget::current()) restore_.emplace(budget_.enter());
}

Restore enter_or_new(const std::optional<Budget>& given) {
  return given ? given->enter() : Budget().enter();
}

common::Result<std::string> read_chunked(
    const std::function<common::Result<std::size_t>(char* into, std::size_t room)>& read,
    std::uint64_t cap) {
  // Each chunk lands in a scratch buffer first, so that the chunk that would
  // pass the cap is never added and the output stays within it.
  std::string out;
  std::string chunk(kChunk, '\0');
  const std::optional<Budget> budget = Budget::current();
  for (;;) {
    auto n = read(chunk.data(), chunk.size());
    if (!n) return std::unexpected(std::move(n.error()));
    if (*n == 0) return out;
    if (budget) {
      if (auto charged = budget->charge(*n); !charged)
        return std::unexpected(std::move(charged.error()));
    }
    if (out.size() + *n > cap) return common::fail(fmt::format("expands past {} bytes", cap));
    if (out.size() + *n > out.capacity()) {
      // Doubling keeps copying rare, and the clamp stops it at the cap: with a 512 MiB cap, 300
      // MiB of capacity grows to 512, not 600. The check above ensures the clamped size still
      // holds the chunk.
      out.reserve(static_cast<std::size_t>(
          std::min<std::uint64_t>(std::max(out.capacity() * 2, out.size() + *n), cap)));
    }
    out.append(chunk.data(), *n);
  }
}

}  // namespace diff::content
