// parse_sides BEFORE AFTER: reads, decodes and parses both files with the
// grammar the diff would choose, and nothing else; the floor a structural
// diff of the pair is measured against.
#include <cstdio>
#include <string>

#include "code/code.h"
#include "code/language.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: parse_sides BEFORE AFTER\n");
    return 2;
  }
  std::size_t nodes = 0;
  for (int i = 1; i < 3; ++i) {
    const std::string path = argv[i];
    auto text = code::read_text(path);
    if (!text) {
      std::fprintf(stderr, "parse_sides: cannot read %s\n", path.c_str());
      return 1;
    }
    const auto language =
        code::language::language_for_path_and_content(path, *text).value_or(code::Language::Unknown);
    const code::Code side = code::Code::parse_only(*text, language);
    if (side.tree) nodes += ts_node_descendant_count(side.tree.root_node());
  }
  std::printf("%zu\n", nodes);
  return 0;
}
