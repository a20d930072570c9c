#!/usr/bin/env bash
# benchmarks/kes.sh [KES] [RG]: reading 1,000,000 rg JSON match messages into
# match items, against rg --json producing them from the same generated tree.
# The goal: kes's reading takes no longer than rg's search.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kes=${1:-$root/build/bin/kes}
rg=${2:-rg}
files=100
lines_per_file=10000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir "$work/tree"
for ((f = 0; f < files; f++)); do
  awk -v n="$lines_per_file" -v f="$f" 'BEGIN {
    for (i = 0; i < n; i++) printf "line %d of file %d: let value = foo(%d) + bar;\n", i, f, i * 7
  }' > "$work/tree/file$f.txt"
done

now() { date +%s.%N; }

start=$(now)
"$rg" --no-config --json foo "$work/tree" > "$work/rg.json"
end=$(now)
rg_time=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')
matches=$(grep -c '"type":"match"' "$work/rg.json")

# The file mode reads the same messages into items; replacing foo by foo
# then rewrites the 100 files unchanged, which is not timed apart.
start=$(now)
if ! KES_JSON_FILE="$work/rg.json" "$kes" -y -r foo 2> "$work/kes.err"; then
  echo "kes did not read the messages: $(cat "$work/kes.err")" >&2
  exit 1
fi
end=$(now)
kes_time=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')

awk -v m="$matches" -v r="$rg_time" -v k="$kes_time" -v b="$(stat -c %s "$work/rg.json")" 'BEGIN {
  printf "%d match messages, %.0f MB of JSON\n", m, b / 1e6
  printf "rg --json search:        %6.3f s\n", r
  printf "kes reading and writing: %6.3f s (%.2f of rg)\n", k, k / r
}'
