#include "common/panic.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>
#include <mutex>

#include "common/thread.h"

namespace common {

Panic::Panic(std::string message, std::source_location where)
    : message_(std::move(message)), where_(where) {}

std::string Panic::describe() const {
  return fmt::format("{} (at {}:{})", message_, where_.file_name(), where_.line());
}

namespace {

std::mutex hook_mutex;
std::shared_ptr<const PanicHook> current_hook = std::make_shared<const PanicHook>(report_panic);

std::shared_ptr<const PanicHook> hook() {
  std::lock_guard lock(hook_mutex);
  return current_hook;
}

}  // namespace

PanicHook set_panic_hook(PanicHook hook) {
  auto replacement = std::make_shared<const PanicHook>(std::move(hook));
  std::lock_guard lock(hook_mutex);
  std::swap(replacement, current_hook);
  return *replacement;
}

std::string panic_report(const Panic& panic) {
  const std::string name = current_thread_name();
  return fmt::format("internal error on thread '{}': {}\n", name.empty() ? "unnamed" : name, panic.describe());
}

void report_panic(const Panic& panic) {
  const std::string report = panic_report(panic);
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
}

void panic(std::string message, std::source_location where) {
  Panic raised(std::move(message), where);
  // Held by value: the hook may be replaced while it runs.
  if (auto current = hook(); *current) (*current)(raised);
  throw raised;
}

}  // namespace common
