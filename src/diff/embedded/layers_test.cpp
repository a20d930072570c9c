/*
 * Runs small diffs through the whole pipeline and checks which string pairs become layers, with
 * what language and what text. A pthread_create defined here stands in front of the library's and
 * counts thread starts, which lets the tests tell when the layer step starts threads of its own.
 * The counters only grow, so a test takes a reading before and after and compares.
 */
#include "diff/embedded/layers.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <string>

#include <gtest/gtest.h>

#include "diff/diff.h"
#include "diff/embedded/embedded_diff.h"
#include "diff/embedded/embedded_test_util.h"
#include "diff/embedded/layer.h"

// Every thread this test program starts is counted here, those with a
// pipeline's stack apart, so that a test can tell what a run started.
namespace {
std::atomic<int> threads_started{0};
std::atomic<int> pipeline_threads_started{0};
}  // namespace

// The program's own definition is found before the thread library's, so calls from the code under
// test land here. RTLD_NEXT then finds the next definition in search order, which does the real
// work.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*),
                              void* arg) {
  using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
  static const Create next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
  // Stays 0 for a null attr, so a thread with default attributes is counted only in
  // threads_started.
  std::size_t stack = 0;
  if (attr != nullptr) pthread_attr_getstacksize(attr, &stack);
  // Counted before the call goes on, so an attempt that fails counts too.
  ++threads_started;
  if (stack >= diff::kDiffThreadStack) ++pipeline_threads_started;
  return next(thread, attr, start, arg);
}

namespace diff::embedded {
namespace {

using code::Language;
using enum code::Language;

struct Layers {
  std::vector<std::shared_ptr<EmbeddedDiff>> layers;
  int pipeline_threads = 0;
};

// The whole pipeline, then the layer step again on its pipeline thread
// with the threads it starts counted.
Layers layers_of(Language language, std::string_view before_text, std::string_view after_text) {
  const code::Code before = code::Code::from_string(before_text, language);
  const code::Code after = code::Code::from_string(after_text, language);
  Diff d = Diff::from_code_with_config(before, after, {});
  // The lambda borrows the codes and the diff by reference and returns its result by value; the
  // layers are held by shared pointers, so they outlive the copy they were taken from.
  return on_pipeline_stack([&] {
    // The step replaces the layer list, so it works on a copy and the pipeline's own list stays
    // for the size comparison.
    ASTDiff copy = *d.ast;
    // Read inside the lambda, when the thread it runs on has already started, so that this thread
    // is not put down to the layer step.
    const int started = pipeline_threads_started;
    attach_layers(before, after, d.cache, copy);
    EXPECT_EQ(copy.embedded.size(), d.ast->embedded.size());
    return Layers{std::move(copy.embedded), pipeline_threads_started - started};
  });
}

bool has_kind(const ASTDiff& diff, MappingKind kind) {
  for (const auto& [pair, mapping] : diff.mappings)
    if (mapping.kind == kind) return true;
  return false;
}

TEST(EmbeddedLayers, ShellStepOfAWorkflowIsDiffedAsShell) {
  const auto found = layers_of(YAML, "steps:\n  - run: |\n      make\n      make install\n",
                               "steps:\n  - run: |\n      make\n      make check\n      make install\n");
  ASSERT_EQ(found.layers.size(), 1u);
  const EmbeddedDiff& layer = *found.layers[0];
  EXPECT_EQ(layer.language, ShellScript);
  // The block's six columns of indentation and its last line break are not part of the layer's
  // text.
  EXPECT_EQ(layer.before_code.text, "make\nmake install");
  EXPECT_EQ(layer.after_code.text, "make\nmake check\nmake install");
  EXPECT_TRUE(has_kind(layer.diff, MappingKind::Identical));
  // The new line may be written as one inserted node or as an inserted subtree; either will do, as
  // long as nothing is deleted.
  EXPECT_TRUE(has_kind(layer.diff, MappingKind::Insert) || has_kind(layer.diff, MappingKind::InsertSubtree));
  EXPECT_FALSE(has_kind(layer.diff, MappingKind::Delete));
  // The nested pipeline runs on the pipeline thread it is already on.
  EXPECT_EQ(found.pipeline_threads, 0);
}

// With an unknown language layer_of skips the nested run, so the layer carries its two texts and
// an empty diff.
TEST(EmbeddedLayers, TextLayersGetNoNestedRun) {
  const auto found = layers_of(JSON, R"({"msg": "the quick brown fox"})", R"({"msg": "a quick brown cat"})");
  ASSERT_EQ(found.layers.size(), 1u);
  EXPECT_EQ(found.layers[0]->language, Unknown);
  EXPECT_FALSE(found.layers[0]->before_code.tree);
  EXPECT_TRUE(found.layers[0]->diff.mappings.empty());
}

// The layer step reads the mappings that the other steps leave, so its place is pinned: last,
// right after the unresolved nodes.
TEST(EmbeddedLayers, LastStepOfTheFinishPhase) {
  const auto steps = pipeline_steps();
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.back().name, "embedded-language layers");
  EXPECT_EQ(steps.back().phase, Phase::Finish);
  EXPECT_EQ(steps.back().gate, nullptr);
  EXPECT_EQ(steps[steps.size() - 2].name, "unresolved nodes");
}

// Cases stop at different checks: Go is turned away before the walk, the JSON pair when its
// decoded texts compare equal. The first case changes a call next to the template, so the files
// differ while the template itself does not.
TEST(EmbeddedLayers, NoLayer) {
  struct Case {
    std::string_view name;
    Language language;
    std::string_view before, after;
  } cases[] = {
      {"an unchanged template", JavaScript, "const a = css`color: red;`;\nf(1);\n",
       "const a = css`color: red;`;\nf(2);\n"},
      {"only the escaping changed", JSON, R"({"k": "A\nB C"})", R"({"k": "\u0041\nB C"})"},
      {"not a host language", Go, "package a\nvar s = `a\nb`\n", "package a\nvar s = `a\nc`\n"},
      {"a quoted script string", JavaScript, "f('<p>a b</p>');\n", "f('<p>c d</p>');\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(layers_of(c.language, c.before, c.after).layers.empty());
  }
}

TEST(EmbeddedLayers, LayersNestAndInnerStringsAreLeftToThem) {
  // YAML holds shell, whose quoted C snippet is a layer of the shell run.
  const auto found = layers_of(YAML, "run: |\n  echo '#include <a.h>\n  int x = 1;'\n",
                               "run: |\n  echo '#include <a.h>\n  int x = 2;'\n");
  ASSERT_EQ(found.layers.size(), 1u);
  EXPECT_EQ(found.layers[0]->language, ShellScript);
  // The inner layer hangs on the shell layer's own diff, not on the YAML one, because the nested
  // run attached it there.
  ASSERT_EQ(found.layers[0]->diff.embedded.size(), 1u);
  EXPECT_EQ(found.layers[0]->diff.embedded[0]->language, C);

  // The inner template changed too, but only the outer one is a layer.
  const char* before = "const a = css`\n  color: ${`red big`};\n  margin: 0;\n`;\n";
  const char* after = "const a = css`\n  color: ${`blue small`};\n  margin: 1px;\n`;\n";
  const auto outer = layers_of(JavaScript, before, after);
  ASSERT_EQ(outer.layers.size(), 1u);
  EXPECT_EQ(outer.layers[0]->language, CSS);
  // The substitution is masked by as many underscores as it has bytes: two for the opening, nine
  // for the quoted `red big`, one for the closing brace, twelve in all. What follows keeps its
  // distance from the start.
  EXPECT_EQ(outer.layers[0]->before_code.text, "\n  color: ____________;\n  margin: 0;\n");
}

// Calls layer directly with both nodes in hand, so that no other step of the pipeline can add to
// the thread count.
TEST(EmbeddedLayers, LargeTextsParseTheBeforeSideOnASideThread) {
  const auto threads_for = [](int lines) {
    std::string before = "run: |\n", after = "run: |\n";
    for (int i = 0; i < lines; ++i) {
      before += "  echo line " + std::to_string(i) + "\n";
      after += "  echo line " + std::to_string(i == 1 ? -1 : i) + "\n";
    }
    const testing::Snippet b(YAML, before), a(YAML, after);
    // Read after both snippets are parsed, so their own parsing is left out of the count.
    const int started = threads_started;
    const auto found = layer(YAML, b.node("block_scalar"), b.code.text, a.code.text, a.node("block_scalar"),
                             ShellScript);
    EXPECT_TRUE(found);
    return std::pair{found ? found->before_code.text.size() : 0, threads_started - started};
  };
  // A line takes 11 bytes plus its digits: 500 lines come to about 6890 bytes, 800 to about 11090,
  // one on each side of 8192.
  const auto [small_bytes, small_threads] = threads_for(500);
  EXPECT_LT(small_bytes, 8192u);
  EXPECT_EQ(small_threads, 0);
  const auto [large_bytes, large_threads] = threads_for(800);
  EXPECT_GE(large_bytes, 8192u);
  EXPECT_EQ(large_threads, 1);
}

}  // namespace
}  // namespace diff::embedded
