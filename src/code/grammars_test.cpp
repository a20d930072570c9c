/*
 * Parses one small sample with each compiled-in grammar and checks the resulting tree. The grammar
 * table drives the loop and its names look up the samples, so a grammar added without a sample
 * fails here. Each pass loads the language into a new parser, so no parser state carries over
 * between grammars.
 */
#include "code/grammars.h"

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace code {
namespace {

// The root kind differs between grammars ("program", "chunk", "stream"), so it is spelled out
// beside the source.
struct Sample {
  const char* source;
  const char* root;
};

// One small program per grammar and the kind its root must have.
const std::map<std::string_view, Sample> kSamples = {
    {"bash", {"echo hi | wc -l\n", "program"}},
    {"c", {"int main(void) { return 0; }\n", "translation_unit"}},
    {"cpp", {"template <class T> T id(T x) { return x; }\n", "translation_unit"}},
    {"c_sharp", {"class A { void M() {} }\n", "compilation_unit"}},
    {"css", {"a { color: red; }\n", "stylesheet"}},
    {"go", {"package main\nfunc main() {}\n", "source_file"}},
    {"html", {"<p class=\"x\">hi</p>\n", "document"}},
    {"java", {"class A { void m() {} }\n", "program"}},
    {"javascript", {"const f = (x) => x + 1;\n", "program"}},
    {"json", {"{\"a\": [1, 2]}\n", "document"}},
    {"kotlin", {"fun main() { println(1) }\n", "source_file"}},
    {"lua", {"local x = 1\nprint(x)\n", "chunk"}},
    {"perl", {"my $x = 1;\nprint $x;\n", "source_file"}},
    {"php", {"<?php echo 1; ?>\n", "program"}},
    {"python", {"def f(x):\n    return x\n", "module"}},
    {"r", {"f <- function(x) x + 1\n", "program"}},
    {"ruby", {"def f(x) = x + 1\n", "program"}},
    {"rust", {"fn main() { let x = 1; }\n", "source_file"}},
    {"scala", {"object A { def f = 1 }\n", "compilation_unit"}},
    {"sql", {"SELECT a FROM t WHERE b = 1;\n", "program"}},
    {"swift", {"func f() -> Int { return 1 }\n", "source_file"}},
    {"typescript", {"let x: number = 1;\n", "program"}},
    {"tsx", {"const a = <div>{x}</div>;\n", "program"}},
    {"vue", {"<template><div>{{ x }}</div></template>\n", "component"}},
    {"xml", {"<?xml version=\"1.0\"?><a b=\"c\">d</a>\n", "document"}},
    {"yaml", {"a: [1, 2]\nb: {c: d}\n", "stream"}},
};

TEST(Grammars, EveryGrammarParsesItsSample) {
  // Equal sizes catch a sample left behind after its grammar is gone, which the loop over grammars
  // would not notice.
  ASSERT_EQ(grammars().size(), kSamples.size());
  for (const Grammar& g : grammars()) {
    SCOPED_TRACE(std::string(g.name));
    auto it = kSamples.find(g.name);
    // Fatal, because the iterator is dereferenced below.
    ASSERT_NE(it, kSamples.end());
    const TSLanguage* lang = g.language();
    uint32_t abi = ts_language_abi_version(lang);
    EXPECT_GE(abi, 13u);
    EXPECT_LE(abi, 15u);

    // The deleters free parser and tree even when a fatal assertion leaves the test early.
    std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(), ts_parser_delete);
    // Returns false when the runtime does not accept the language's ABI version.
    ASSERT_TRUE(ts_parser_set_language(parser.get(), lang));
    std::string_view src = it->second.source;
    std::unique_ptr<TSTree, decltype(&ts_tree_delete)> tree(
        ts_parser_parse_string(parser.get(), nullptr, src.data(), static_cast<uint32_t>(src.size())),
        ts_tree_delete);
    ASSERT_TRUE(tree);
    TSNode root = ts_tree_root_node(tree.get());
    EXPECT_STREQ(ts_node_type(root), it->second.root);
    // tree-sitter returns a tree even for input it cannot parse, so a non-null tree proves little;
    // this looks for error nodes anywhere below the root.
    EXPECT_FALSE(ts_node_has_error(root));
    EXPECT_GT(ts_node_named_child_count(root), 0u);
  }
}

}  // namespace
}  // namespace code
