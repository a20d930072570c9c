#!/usr/bin/env bash
# Plants one include in a throwaway tree and checks that scripts/check-includes
# passes or fails it as the library graph says.
set -euo pipefail
script=$(cd "$(dirname "$0")" && pwd)/check-includes
fails=0
# expect file include
while read -r expect file inc; do
  tree=$(mktemp -d)
  mkdir -p "$tree/scripts" "$tree/$(dirname "$file")"
  cp "$script" "$tree/scripts/"
  printf '#include "%s"\n' "$inc" > "$tree/$file"
  if "$tree/scripts/check-includes" 2>/dev/null; then got=pass; else got=fail; fi
  if [[ $got != "$expect" ]]; then
    echo "$file including $inc: expected $expect, got $got" >&2
    fails=1
  fi
  rm -rf "$tree"
done <<'CASES'
fail src/code/metadata.cpp tui/app/app.h
pass src/code/metadata.cpp diff/nodes.h
pass src/diff/ast_diff.cpp code/code.h
fail src/tui/headless/stacked.cpp tui/app/render.h
fail src/tui/osc1717.cpp tui/app/app.h
pass src/tui/app/render.cpp tui/headless/printable.h
fail src/tui/job/diff_computation.cpp tui/headless/stacked.h
fail src/tui/syntax/grammar.cpp tui/theme/palette.h
fail src/tui/syntax/regex_test.cpp tui/widgets/code_viewer/highlight.h
pass src/tui/syntax/reference_test.cpp tui/widgets/code_viewer/highlight.h
fail src/tui/json_output.cpp testing/temp_dir.h
pass src/tui/json_output_test.cpp testing/temp_dir.h
CASES
exit $fails
