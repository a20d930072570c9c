#!/usr/bin/env bash
# benchmarks/kes.sh [KES] [RG] [BASE] [ROUNDS] [OTHER_KES]: reading 1,000,000
# rg JSON match messages into match items, against rg --json producing them
# from the same generated tree, in alternating rounds (default 5); medians.
# The goal: kes's reading takes no longer than rg's search. BASE is where
# the tree goes (default: the temp directory).
#
# kes is timed three ways: reading the saved messages alone (the tree is
# moved away meanwhile, so each of the 100 files fails at once to open);
# reading them and rewriting the 100 files unchanged (replacing foo by foo);
# and the usual road, kes running rg and reading its output while rg
# writes, then rewriting. On a disk the rewriting's syncs weigh in.
# OTHER_KES, when given, is timed in the same rounds, to compare two builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kes=${1:-$root/build/bin/kes}
rg=${2:-rg}
base=${3:-${TMPDIR:-/tmp}}
rounds=${4:-5}
other=${5:-}
files=100
lines_per_file=10000
work=$(mktemp -d "$base/kes-read.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/tree"
for ((f = 0; f < files; f++)); do
  awk -v n="$lines_per_file" -v f="$f" 'BEGIN {
    for (i = 0; i < n; i++) printf "line %d of file %d: let value = foo(%d) + bar;\n", i, f, i * 7
  }' > "$work/tree/file$f.txt"
done

now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END {
  printf "%.3f", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# Each prints its seconds.
read_alone() {
  mv "$work/tree" "$work/away"
  local start status=0
  start=$(now)
  KES_JSON_FILE="$work/rg.json" "$1" -y -r foo 2> "$work/kes.err" || status=$?
  elapsed "$start" "$(now)"
  mv "$work/away" "$work/tree"
  if [[ $status != 1 ]] || ! grep -q "Failed to perform all replacements" "$work/kes.err"; then
    echo "kes did not read the messages: $(tail -3 "$work/kes.err")" >&2
    exit 1
  fi
}
read_and_write() {
  local start
  start=$(now)
  if ! KES_JSON_FILE="$work/rg.json" "$1" -y -r foo 2> "$work/kes.err"; then
    echo "kes did not read the messages: $(cat "$work/kes.err")" >&2
    exit 1
  fi
  elapsed "$start" "$(now)"
}
run_rg() {
  local start
  start=$(now)
  if ! PATH="$(dirname "$(command -v "$rg")"):$PATH" "$1" -y foo -r foo "$work/tree" 2> "$work/kes.err"; then
    echo "kes did not run rg: $(cat "$work/kes.err")" >&2
    exit 1
  fi
  elapsed "$start" "$(now)"
}

rg_times=() alone=() written=() road=() o_alone=() o_written=() o_road=()
for ((r = 0; r < rounds; r++)); do
  # Into a file, as kes reads it: rg stops early when its output is /dev/null.
  start=$(now)
  "$rg" --no-config --json foo "$work/tree" > "$work/rg.json"
  rg_times+=("$(elapsed "$start" "$(now)")")
  alone+=("$(read_alone "$kes")")
  [[ -n $other ]] && o_alone+=("$(read_alone "$other")")
  written+=("$(read_and_write "$kes")")
  [[ -n $other ]] && o_written+=("$(read_and_write "$other")")
  road+=("$(run_rg "$kes")")
  [[ -n $other ]] && o_road+=("$(run_rg "$other")")
done
matches=$(grep -c '"type":"match"' "$work/rg.json")

rg_time=$(echo "${rg_times[*]}" | median)
row() { # label, times...
  local label=$1
  shift
  awk -v l="$label" -v k="$(echo "$*" | median)" -v r="$rg_time" 'BEGIN {
    printf "%-32s %6.3f s (%.2f of rg)\n", l, k, k / r }'
}
awk -v m="$matches" -v r="$rg_time" -v n="$rounds" -v b="$(stat -c %s "$work/rg.json")" 'BEGIN {
  printf "%d match messages, %.0f MB of JSON, medians of %d rounds\n", m, b / 1e6, n
  printf "%-32s %6.3f s\n", "rg --json search:", r
}'
row "kes reading alone:" "${alone[@]}"
row "kes reading and writing:" "${written[@]}"
row "kes running rg, then writing:" "${road[@]}"
if [[ -n $other ]]; then
  row "other kes reading alone:" "${o_alone[@]}"
  row "other kes reading and writing:" "${o_written[@]}"
  row "other kes running rg, writing:" "${o_road[@]}"
fi
echo "rg:  ${rg_times[*]}"
echo "kes: ${alone[*]} / ${written[*]} / ${road[*]}"
if [[ -n $other ]]; then echo "other: ${o_alone[*]} / ${o_written[*]} / ${o_road[*]}"; fi
