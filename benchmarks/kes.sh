#!/usr/bin/env bash
# benchmarks/kes.sh [KES] [RG] [BASE] [ROUNDS]: reading 1,000,000 rg JSON match
# messages into match items, against rg --json producing them from the same
# generated tree, in alternating rounds (default 5); medians.
# The goal: kes's reading takes no longer than rg's search. BASE is where
# the tree goes (default: the temp directory); kes rewrites the 100 files
# unchanged and syncs each, so on a disk that writing weighs in as well.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kes=${1:-$root/build/bin/kes}
rg=${2:-rg}
base=${3:-${TMPDIR:-/tmp}}
rounds=${4:-5}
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

rg_times=() kes_times=()
for ((r = 0; r < rounds; r++)); do
  # Into a file, as kes reads it: rg stops early when its output is /dev/null.
  start=$(now)
  "$rg" --no-config --json foo "$work/tree" > "$work/rg.json"
  rg_times+=("$(elapsed "$start" "$(now)")")

  # The file mode reads the same messages into items; replacing foo by foo
  # then rewrites the 100 files unchanged.
  start=$(now)
  if ! KES_JSON_FILE="$work/rg.json" "$kes" -y -r foo 2> "$work/kes.err"; then
    echo "kes did not read the messages: $(cat "$work/kes.err")" >&2
    exit 1
  fi
  kes_times+=("$(elapsed "$start" "$(now)")")
done
matches=$(grep -c '"type":"match"' "$work/rg.json")

rg_time=$(echo "${rg_times[*]}" | median)
kes_time=$(echo "${kes_times[*]}" | median)
awk -v m="$matches" -v r="$rg_time" -v k="$kes_time" -v n="$rounds" -v b="$(stat -c %s "$work/rg.json")" 'BEGIN {
  printf "%d match messages, %.0f MB of JSON, medians of %d rounds\n", m, b / 1e6, n
  printf "rg --json search:        %6.3f s\n", r
  printf "kes reading and writing: %6.3f s (%.2f of rg)\n", k, k / r
}'
echo "rg:  ${rg_times[*]}"
echo "kes: ${kes_times[*]}"
