// Test support: an App with a terminal that keeps what it is sent, and the
// actions the App queued, taken out in order.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/term/terminal.h"
#include "tui/app/app.h"

namespace tui::app::testing {

class StringWriter final : public term::Writer {
 public:
  common::Result<void> write(std::string_view bytes) override {
    out.append(bytes);
    return {};
  }
  std::string out;
};

inline std::vector<actions::Action> drain(App& app) {
  std::vector<actions::Action> out;
  while (auto a = app.action_rx.try_recv()) out.push_back(std::move(*a));
  return out;
}

inline std::vector<std::string_view> names(const std::vector<actions::Action>& list) {
  std::vector<std::string_view> out;
  for (const auto& a : list) out.push_back(actions::name(a));
  return out;
}

// The names of the actions queued since the last look.
inline std::vector<std::string_view> sent(App& app) { return names(drain(app)); }

// The App as the loop drives it, on a 100 x 20 terminal.
struct Harness {
  StringWriter writer;
  term::Terminal terminal{writer, {100, 20}};
  App app;

  void feed(const events::Event& e) { ASSERT_TRUE(app.handle_event(e)); }
  void apply() { ASSERT_TRUE(app.handle_actions(terminal)); }
  void send(actions::Action a) { ASSERT_TRUE(app.action_tx.send(std::move(a))); }
  // One key as the loop takes it: the event, then what it asked for.
  void key(term::KeyEvent k) {
    feed(events::Event{k});
    apply();
  }
};

}  // namespace tui::app::testing
