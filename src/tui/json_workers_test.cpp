// The JSON document of a pair is the same byte for byte whether the
// independent engine runs of its diff go to one thread or to many, and from
// one run to the next.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "diff/parallel_pairs.h"
#include "tui/json_output.h"

namespace tui::json_output {
namespace {

struct Limit {
  explicit Limit(std::size_t n) { diff::parallel_pairs::set_worker_limit(n); }
  ~Limit() { diff::parallel_pairs::set_worker_limit(0); }
};

struct Case {
  std::string name;
  std::string before, after;
};

// Modules whose every other function body is rewritten, and one whose
// every fourth function gives way to a table, which leaves unmatched roots
// on both sides for the residual.
std::vector<Case> generated() {
  Case c{"generated.c", "", ""}, py{"generated.py", "", ""}, replaced{"replaced.c", "", ""};
  for (int f = 0; f < 80; ++f) {
    std::string function = fmt::format("int function_{}(int a, int b) {{\n", f);
    for (int s = 0; s < 12; ++s) function += fmt::format("  a = step_{}(b, {});\n", f, s);
    function += "  return a;\n}\n";
    replaced.before += function;
    if (f % 4 != 2) {
      replaced.after += function;
      continue;
    }
    replaced.after += fmt::format("static const char *table_{}[] = {{\n", f);
    for (int s = 0; s < 12; ++s) replaced.after += fmt::format("  \"entry_{}_{}\",\n", f, s);
    replaced.after += "};\n";
  }
  for (int f = 0; f < 80; ++f) {
    for (bool edited : {false, true}) {
      const bool rewritten = edited && f % 2 == 1;
      std::string& out = edited ? c.after : c.before;
      out += fmt::format("int function_{}(int a, int b) {{\n", f);
      std::string& py_out = edited ? py.after : py.before;
      py_out += fmt::format("def function_{}(a, b):\n", f);
      for (int s = 0; s < 12; ++s) {
        if (rewritten) {
          out += fmt::format("  if (b > {}) b = helper_{}(a, b) * {};\n", s, f, s + 2);
          py_out += fmt::format("    if b > {}:\n        b = helper_{}(a, b) * {}\n", s, f, s + 2);
        } else {
          out += fmt::format("  a = step_{}(b, {});\n", f, s);
          py_out += fmt::format("    a = step_{}(b, {})\n", f, s);
        }
      }
      out += "  return a;\n}\n";
      py_out += "    return a\n\n";
    }
  }
  return {c, py, replaced};
}

// A corpus file against a copy with every fifth line dropped and every
// seventh doubled, so that many of its declarations change a little.
std::vector<Case> corpus() {
  std::vector<Case> out;
  const char* source = std::getenv("VELTRANE_SOURCE");
  if (!source) return out;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(source) / "src/diff/testdata")) {
    std::ifstream in(entry.path());
    std::stringstream whole;
    whole << in.rdbuf();
    Case c{entry.path().filename().string(), whole.str(), ""};
    std::istringstream lines(c.before);
    int n = 0;
    for (std::string line; std::getline(lines, line); ++n) {
      if (n % 5 == 4) continue;
      c.after += line + "\n";
      if (n % 7 == 3) c.after += line + "\n";
    }
    out.push_back(std::move(c));
  }
  std::ranges::sort(out, {}, &Case::name);
  return out;
}

std::string document_of(const Case& c, std::size_t workers) {
  Limit limit(workers);
  headless::Pair pair{headless::TextContents{c.before, c.after}, "before/" + c.name, "after/" + c.name,
                      c.before != c.after};
  auto text = text_of(std::move(pair), {});
  EXPECT_TRUE(text) << c.name << ": " << (text ? "" : text.error().message());
  return text ? *text : "";
}

TEST(JsonWorkers, OneWorkerAndManyGiveTheSameDocument) {
  std::vector<Case> cases = corpus();
  ASSERT_FALSE(cases.empty()) << "VELTRANE_SOURCE names no corpus";
  for (Case& c : generated()) cases.insert(cases.begin(), std::move(c));
  for (const Case& c : cases) {
    const std::string one = document_of(c, 1);
    EXPECT_NE(one.find("\"hunks\": [\n"), std::string::npos) << c.name << " has no changes:\n" << one;
    EXPECT_EQ(document_of(c, 8), one) << c.name;
    EXPECT_EQ(document_of(c, 8), one) << c.name << ", second run";
  }
}

}  // namespace
}  // namespace tui::json_output
