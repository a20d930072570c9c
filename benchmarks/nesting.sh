#!/usr/bin/env bash
# benchmarks/nesting.sh [BINARY] [DEPTH...]: deeply nested inputs whose
# innermost value changed (parentheses on one line of JavaScript, C blocks
# one to a line, a JSON array), diffed headless; prints wall seconds and
# peak memory per depth. The time should grow in proportion to the depth.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/veltrane}
shift || true
depths=("$@")
((${#depths[@]})) || depths=(1000 10000 50000)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export NO_COLOR=1
unset GIT_EXTERNAL_DIFF OSC1717 COLUMNS

nest() { # kind depth value file
  awk -v kind="$1" -v d="$2" -v v="$3" 'BEGIN {
    if (kind == "js") { s = "x = "; for (i = 0; i < d; i++) s = s "("; s = s v; for (i = 0; i < d; i++) s = s ")"; print s ";" }
    else if (kind == "c") { print "int f() {"; for (i = 0; i < d; i++) print "{"; print "x = " v ";"; for (i = 0; i < d; i++) print "}"; print "}" }
    else { s = ""; for (i = 0; i < d; i++) s = s "["; s = s v; for (i = 0; i < d; i++) s = s "]"; print s }
  }' > "$4"
}

printf '%-6s %8s %9s %10s\n' input depth seconds "peak KiB"
for kind in js c json; do
  for depth in "${depths[@]}"; do
    nest "$kind" "$depth" 1 "$work/a.$kind"
    nest "$kind" "$depth" 2 "$work/b.$kind"
    /usr/bin/time -f '%e %M' -o "$work/time" "$bin" --headless "$work/a.$kind" "$work/b.$kind" > /dev/null 2>&1 || true
    read -r seconds peak < "$work/time"
    printf '%-6s %8d %9s %10s\n' "$kind" "$depth" "$seconds" "$peak"
  done
done
