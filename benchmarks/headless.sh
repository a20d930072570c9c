#!/usr/bin/env bash
# benchmarks/headless.sh [BINARY] [FILE]: a large real source file (by
# default the tree-sitter runtime's query.c, about 4,300 lines) against a
# copy with four dozen edits, diffed headless stacked, side by side and as
# JSON, beside `git diff --no-index` and `diff -u` on the same pair. Prints
# the best of five wall times, the ratio to git, and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/veltrane}
source=${2:-$root/node_modules/tree-sitter/vendor/tree-sitter/lib/src/query.c}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

before=$work/before.c
after=$work/after.c
cp "$source" "$before"
# Every 90th line: alternately changed, removed, or followed by a new line.
awk '{
  if (NR % 90 == 0) {
    k = (NR / 90) % 3
    if (k == 0) { sub(/[a-z]+/, "&_edited"); print }
    else if (k == 1) { next }
    else { print; print "  /* added line " NR " */" }
  } else print
}' "$before" > "$after"
edits=$(diff "$before" "$after" | grep -c '^[0-9]' || true)

export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null NO_COLOR=1
unset GIT_EXTERNAL_DIFF OSC1717

# shellcheck source=benchmarks/timing.sh
. "$root/benchmarks/timing.sh"

git diff --no-index -- "$before" "$after" > /dev/null || true  # warm the cache
git_time=$(best_time git diff --no-index --no-color -- "$before" "$after")
printf '%s: %d lines, %d lines after, %d edit hunks\n' "$(basename "$source")" \
  "$(wc -l < "$before")" "$(wc -l < "$after")" "$edits"
printf '%-28s %9s %9s %10s\n' tool seconds "x git" "peak KiB"
report() { # label command...
  local label=$1
  shift
  local t
  if [[ $label == git* ]]; then t=$git_time; else t=$(best_time "$@"); fi
  printf '%-28s %9.4f %9.1f %10s\n' "$label" "$t" "$(awk -v t="$t" -v g="$git_time" 'BEGIN { print t / g }')" \
    "$(peak_kib "$@")"
}
report "git diff --no-index" git diff --no-index --no-color -- "$before" "$after"
report "diff -u" diff -u "$before" "$after"
report "veltrane stacked" "$bin" --headless --color never "$before" "$after"
report "veltrane side-by-side 200" "$bin" --headless --color never --layout side-by-side --width 200 "$before" "$after"
report "veltrane json" "$bin" --mode json "$before" "$after"
