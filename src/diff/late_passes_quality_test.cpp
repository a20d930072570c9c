// Whole-pipeline results on generated pairs, one per edit kind and
// language, read as a reviewer reads a diff: what changed is shown as that
// change and nothing more. Every pair also runs the other way round, and
// twice from fresh parses, with the invariant checker after every step.
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "code/code.h"
#include "diff/diff.h"
#include "testing/pass_harness.h"

namespace diff {
namespace {

using code::Language;

// Both parses stay beside the diff because the node ids in it mean something only together with
// the trees they came from.
struct Result {
  code::Code before, after;
  Diff diff;
};

// Parses both texts afresh and runs the two phases in order, the pending phase's diff feeding the
// finish phase. The checker goes to both phases, so a broken invariant is caught even by a caller
// that ignores the returned value.
Result checked(Language language, const std::string& before, const std::string& after) {
  Result run{code::Code::from_string(before, language), code::Code::from_string(after, language), {}};
  // The diff is computed from the members of run, not from temporaries, so the trees the pipeline
  // saw are the same ones the tests later search for node ids.
  run.diff = on_pipeline_stack([&] {
    return run_finish_phase(run_pending_phase(run.before, run.after, {}, check_step), check_step);
  });
  return run;
}

struct Pair {
  Language language;
  std::string before, after;
};

// Leaves of a tree with this text, in preorder.
std::vector<code::NodeId> leaves(const code::Code& code, std::string_view text) {
  // A node with children is skipped even when its whole text equals the wanted one, so a wrapper
  // around a single identifier is not counted twice. No hit gives an empty vector, and the at(0)
  // in the tests then throws instead of reading past the end.
  std::vector<code::NodeId> out;
  for (const auto& [id, record] : code.metadata.ast->node_metadata)
    if (record.children.empty() && record.text == text) out.push_back(id);
  return out;
}

// Takes the id of a node from either tree. A node without a mapping reads as None, which keeps it
// apart from Delete and Insert, where a mapping exists but one of its ends is 0.
MappingKind kind_of(const Result& run, code::NodeId id) {
  const auto found = run.diff.ast->mapping_for_node(id);
  return found ? found->second.kind : MappingKind::None;
}

std::string name(Language language) { return std::string(code::to_string(language)); }

// Both directions without a fault, and the same dump from fresh parses.
void check_pair(const Pair& p) {
  // Each call parses again, so the dumps agree only if the result does not hang on anything that
  // differs between two parses of the same text. The reverse run at the end has its result
  // dropped; it is there for the checks made while it runs.
  const Result there = checked(p.language, p.before, p.after);
  const Result again = checked(p.language, p.before, p.after);
  EXPECT_EQ(dump_diff(*there.diff.ast, there.before, there.after), dump_diff(*again.diff.ast, again.before, again.after))
      << name(p.language);
  checked(p.language, p.after, p.before);
}

// Pairing the arguments by position would read as alpha renamed to beta and beta renamed to alpha.
// The test rules out that reading and leaves open how else the swap is shown.
TEST(LatePassQuality, SwappedArgumentsKeepNoUpdate) {
  const Pair pairs[] = {
      {Language::C, "int main(void) {\n  int x = compute(alpha, beta);\n  return x;\n}\n",
       "int main(void) {\n  int x = compute(beta, alpha);\n  return x;\n}\n"},
      {Language::Python, "def main():\n    x = compute(alpha, beta)\n    return x\n",
       "def main():\n    x = compute(beta, alpha)\n    return x\n"},
      {Language::JavaScript, "function main() {\n  const x = compute(alpha, beta);\n  return x;\n}\n",
       "function main() {\n  const x = compute(beta, alpha);\n  return x;\n}\n"},
      {Language::Rust, "fn main() {\n    let x = compute(alpha, beta);\n    show(x);\n}\n",
       "fn main() {\n    let x = compute(beta, alpha);\n    show(x);\n}\n"},
      {Language::Go, "package main\n\nfunc main() {\n\tx := compute(alpha, beta)\n\tshow(x)\n}\n",
       "package main\n\nfunc main() {\n\tx := compute(beta, alpha)\n\tshow(x)\n}\n"},
  };
  for (const Pair& p : pairs) {
    const Result run = checked(p.language, p.before, p.after);
    // Both names stand in both versions, so each is looked up on both sides: an Update would show
    // at its before leaf as well as at its after leaf.
    for (std::string_view text : {"alpha", "beta"}) {
      for (code::NodeId id : leaves(run.before, text))
        EXPECT_NE(kind_of(run, id), MappingKind::Update) << name(p.language) << " " << text;
      for (code::NodeId id : leaves(run.after, text))
        EXPECT_NE(kind_of(run, id), MappingKind::Update) << name(p.language) << " " << text;
    }
    check_pair(p);
  }
}

// The name price stands three times before and twice after, with cost in the third place. The two
// untouched uses must not be drawn into the rename.
TEST(LatePassQuality, ANameRenamedInOnePlaceIsOneUpdatedLeaf) {
  const Pair pairs[] = {
      {Language::C, "int total(int price, int count) {\n  int sum = price * count;\n  return sum + price;\n}\n",
       "int total(int price, int count) {\n  int sum = price * count;\n  return sum + cost;\n}\n"},
      {Language::Python, "def total(price, count):\n    s = price * count\n    return s + price\n",
       "def total(price, count):\n    s = price * count\n    return s + cost\n"},
      {Language::JavaScript, "function total(price, count) {\n  const s = price * count;\n  return s + price;\n}\n",
       "function total(price, count) {\n  const s = price * count;\n  return s + cost;\n}\n"},
      {Language::Rust, "fn total(price: i32, count: i32) -> i32 {\n    let s = price * count;\n    s + price\n}\n",
       "fn total(price: i32, count: i32) -> i32 {\n    let s = price * count;\n    s + cost\n}\n"},
      {Language::Go, "package main\n\nfunc total(price int, count int) int {\n\ts := price * count\n\treturn s + price\n}\n",
       "package main\n\nfunc total(price int, count int) int {\n\ts := price * count\n\treturn s + cost\n}\n"},
  };
  for (const Pair& p : pairs) {
    const Result run = checked(p.language, p.before, p.after);
    std::vector<std::string> changed;
    // Match is let through along with Identical because the ancestors of the renamed leaf, up to
    // the root, hold different text yet keep their partners. What remains are the changes a reader
    // would see, and the list names them when the count is wrong.
    for (const auto& [key, mapping] : run.diff.ast->mappings)
      if (mapping.kind != MappingKind::Identical && mapping.kind != MappingKind::Match)
        changed.push_back(fmt::format("{} {}", mapping.kind, mapping.origin));
    const code::NodeId cost = leaves(run.after, "cost").at(0);
    EXPECT_EQ(kind_of(run, cost), MappingKind::Update) << name(p.language);
    EXPECT_EQ(changed.size(), 1u) << name(p.language) << ": " << fmt::format("{}", fmt::join(changed, ", "));
    check_pair(p);
  }
}

// Only the partner is checked, not the kind of the mapping. Had 10 been deleted and 20 inserted,
// the partner of 10 would be 0 and the comparison would fail.
TEST(LatePassQuality, AValueReplacedInItsSlotIsOneChangedValue) {
  const Pair pairs[] = {
      {Language::C, "int main(void) {\n  return compute(alpha, 10);\n}\n", "int main(void) {\n  return compute(alpha, 20);\n}\n"},
      {Language::Python, "def main():\n    return compute(alpha, 10)\n", "def main():\n    return compute(alpha, 20)\n"},
      {Language::JavaScript, "function main() {\n  return compute(alpha, 10);\n}\n",
       "function main() {\n  return compute(alpha, 20);\n}\n"},
      {Language::Rust, "fn main() {\n    compute(alpha, 10);\n}\n", "fn main() {\n    compute(alpha, 20);\n}\n"},
      {Language::Go, "package main\n\nfunc main() {\n\tcompute(alpha, 10)\n}\n",
       "package main\n\nfunc main() {\n\tcompute(alpha, 20)\n}\n"},
  };
  for (const Pair& p : pairs) {
    const Result run = checked(p.language, p.before, p.after);
    const code::NodeId old_value = leaves(run.before, "10").at(0);
    const auto partner = run.diff.ast->before_to_after.get(old_value);
    EXPECT_EQ(partner, leaves(run.after, "20").at(0)) << name(p.language);
    check_pair(p);
  }
}

// The before version holds the statement once and the after version twice, so one node has two
// counterparts. That is expressed by a group, as a mapping joins just one node to one other.
TEST(LatePassQuality, AStatementCopiedIntoBothBranchesIsOneGroup) {
  const Pair pairs[] = {
      {Language::C, "void f(int flag) {\n  prepare();\n  record_value(a, b);\n}\n",
       "void f(int flag) {\n  prepare();\n  if (flag) {\n    record_value(a, b);\n  } else {\n    record_value(a, b);\n  }\n}\n"},
      {Language::Python, "def f(flag):\n    prepare()\n    record_value(a, b)\n",
       "def f(flag):\n    prepare()\n    if flag:\n        record_value(a, b)\n    else:\n        record_value(a, b)\n"},
      {Language::JavaScript, "function f(flag) {\n  prepare();\n  recordValue(a, b);\n}\n",
       "function f(flag) {\n  prepare();\n  if (flag) {\n    recordValue(a, b);\n  } else {\n    recordValue(a, b);\n  }\n}\n"},
      {Language::Rust, "fn f(flag: bool) {\n    prepare();\n    let v = record_value(a, b);\n}\n",
       "fn f(flag: bool) {\n    prepare();\n    if flag {\n        let v = record_value(a, b);\n    } else {\n        let v = record_value(a, b);\n    }\n}\n"},
      {Language::Go, "package main\n\nfunc f(flag bool) {\n\tprepare()\n\trecordValue(a, b)\n}\n",
       "package main\n\nfunc f(flag bool) {\n\tprepare()\n\tif flag {\n\t\trecordValue(a, b)\n\t} else {\n\t\trecordValue(a, b)\n\t}\n}\n"},
  };
  for (const Pair& p : pairs) {
    const Result run = checked(p.language, p.before, p.after);
    const ASTDiff& d = *run.diff.ast;
    // The group of the statement itself: one before member, both copies after.
    std::size_t statement_groups = 0;
    // Nodes inside the copied statement may sit in groups with two after members too. The kind
    // suffix keeps such inner nodes out of the count; the second suffix is needed for Rust, whose
    // let is a declaration.
    for (const NodeGroup& g : d.groups) {
      if (g.after.size() != 2) continue;
      const std::string_view kind = run.after.metadata.ast->node_metadata.at(g.after[0]).kind;
      if (kind.ends_with("_statement") || kind.ends_with("_declaration"))
        ++statement_groups;
    }
    EXPECT_EQ(statement_groups, 1u) << name(p.language) << "\n" << dump_diff(d, run.before, run.after);
    // The JavaScript and Go sources spell the name in camel case, so the text to look for depends
    // on the language. Neither copy's callee may be an Insert, which would present one of the
    // branches as newly written code.
    const std::string_view callee = p.language == Language::C || p.language == Language::Python ||
                                            p.language == Language::Rust
                                        ? "record_value"
                                        : "recordValue";
    for (code::NodeId id : leaves(run.after, callee)) EXPECT_NE(kind_of(run, id), MappingKind::Insert) << name(p.language);
    check_pair(p);
  }
}

// C's include paths always share the word "h", so C has no such pair.
TEST(LatePassQuality, AnImportReplacedByAnUnrelatedOneIsRemovedAndAdded) {
  const Pair pairs[] = {
      {Language::Python, "import numpy\n\nx = 1\n", "import requests\n\nx = 1\n"},
      {Language::JavaScript, "import fs from \"fs\";\nconst x = 1;\n", "import path from \"path\";\nconst x = 1;\n"},
      {Language::Rust, "use std::fmt;\n\nfn main() {}\n", "use serde::Serialize;\n\nfn main() {}\n"},
      {Language::Go, "package main\n\nimport \"fmt\"\n\nfunc main() {}\n", "package main\n\nimport \"strings\"\n\nfunc main() {}\n"},
  };
  for (const Pair& p : pairs) {
    const Result run = checked(p.language, p.before, p.after);
    const auto& meta = *run.before.metadata.ast;
    // The import is found by its place under the root. Go puts the package clause first, so the
    // lookup goes one child further there; adding a line above the import in a source means
    // changing this index.
    const code::NodeId import = meta.node_metadata.at(meta.root()).children[p.language == Language::Go ? 1 : 0];
    // Partner 0 stands for no node, so the old import must not be paired with anything in the
    // after tree.
    EXPECT_EQ(run.diff.ast->before_to_after.get(import), code::NodeId{0})
        << name(p.language) << "\n" << dump_diff(*run.diff.ast, run.before, run.after);
    check_pair(p);
  }
}

}  // namespace
}  // namespace diff
