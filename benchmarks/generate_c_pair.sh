#!/usr/bin/env bash
# benchmarks/generate_c_pair.sh DIR [LINES]: writes DIR/before.c and
# DIR/after.c, a generated C module of about LINES lines (10,500 by default)
# and an edited copy: constants changed, lines added and removed, and every
# 40th function moved to the end, so that every matching step has work.
set -euo pipefail
dir=${1:?usage: generate_c_pair.sh DIR [LINES]}
lines=${2:-10500}
mkdir -p "$dir"

generate() { # variant
  awk -v lines="$lines" -v variant="$1" 'BEGIN {
    line = 0
    for (f = 0; line < lines; ++f) {
      body = sprintf("/* Function %d of the generated module. */\n", f)
      body = body sprintf("int function_%d(int a, int b) {\n", f)
      line += 2
      for (s = 0; s < 12 && line < lines - 2; ++s) {
        k = s % 6
        edited = variant && f % 7 == 3 && s == 2
        if (k == 0) body = body sprintf("  a = b + %d;\n", s + (edited ? 1 : 0))
        else if (k == 1) { if (!(variant && f % 11 == 5)) body = body "  // keep the counters in step\n" }
        else if (k == 2) body = body sprintf("  b = f%d(a);\n", edited ? s + 100 : s)
        else if (k == 3) body = body "\n"
        else if (k == 4) { body = body "  a++;\n"; if (variant && f % 13 == 8) body = body "  b--;\n" }
        else body = body sprintf("  g_total += %d;\n", f)
        ++line
      }
      body = body "  return a;\n}\n"
      line += 2
      if (variant && f % 40 == 20) moved = moved body
      else printf "%s", body
    }
    printf "%s", moved
  }'
}
generate 0 > "$dir/before.c"
generate 1 > "$dir/after.c"
