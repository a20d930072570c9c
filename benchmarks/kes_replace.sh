#!/usr/bin/env bash
# benchmarks/kes_replace.sh [KES] [BASE] [ROUNDS] [OTHER_KES]: kes -y over a
# generated tree of 10,000 files against rg -l | xargs sed -i on a copy of
# it, in alternating rounds (default 1) on fresh copies; medians. Every
# tree must end up byte for byte the same as sed's. BASE is where the trees
# go (default: the temp directory); kes makes every file durable and sed
# does not, so a disk and a tmpfs give different pictures. OTHER_KES, when
# given, runs in the same rounds, to compare two builds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kes=$(realpath "${1:-$root/build/bin/kes}")
base=${2:-${TMPDIR:-/tmp}}
rounds=${3:-1}
other=${4:+$(realpath "$4")}
files=10000
work=$(mktemp -d "$base/kes-replace.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/orig"
awk -v n="$files" -v dir="$work/orig" 'BEGIN {
  for (f = 0; f < n; f++) {
    out = sprintf("%s/d%02d/file%05d.txt", dir, f % 100, f)
    if (f % 100 == f) system("mkdir -p " dir "/" sprintf("d%02d", f))
    for (i = 0; i < 40; i++) {
      if (i % 4 == 0) printf "line %d: foo(%d) calls foofoo and food\n", i, f > out
      else printf "line %d: nothing to see in file %d\n", i, f > out
    }
    if (f % 10 == 0) printf "a last foo without a line end" > out
    close(out)
  }
}'

now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ a[NR] = $1 } END {
  printf "%.3f", NR % 2 ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# Each run starts from a fresh copy of the tree, with nothing left to write
# back; a run prints its seconds.
fresh() {
  rm -rf "$work/t"
  cp -a "$work/orig" "$work/t"
  sync
}
kes_run() {
  fresh
  local start
  start=$(now)
  (cd "$work" && "$1" -y foo -r bar t --sort=path)
  elapsed "$start" "$(now)"
  if ! diff -r "$work/t" "$work/sed" > /dev/null; then
    echo "kes and sed disagree" >&2
    exit 1
  fi
}
sed_run() {
  fresh
  local start
  start=$(now)
  (cd "$work" && rg -l foo t | xargs sed -i 's/foo/bar/g')
  elapsed "$start" "$(now)"
  rm -rf "$work/sed"
  mv "$work/t" "$work/sed"
}

sed_times=() kes_times=() other_times=()
for ((r = 0; r < rounds; r++)); do
  sed_times+=("$(sed_run)")
  kes_times+=("$(kes_run "$kes")")
  if [[ -n $other ]]; then other_times+=("$(kes_run "$other")"); fi
done

sed_time=$(echo "${sed_times[*]}" | median)
kes_time=$(echo "${kes_times[*]}" | median)
echo "$files files, same bytes after each run, medians of $rounds rounds"
awk -v k="$kes_time" -v s="$sed_time" 'BEGIN {
  printf "rg -l | xargs sed:   %6.3f s\n", s
  printf "kes -y:              %6.3f s (%.2f of sed)\n", k, k / s
}'
if [[ -n $other ]]; then
  other_time=$(echo "${other_times[*]}" | median)
  awk -v k="$other_time" -v s="$sed_time" 'BEGIN {
    printf "other kes -y:        %6.3f s (%.2f of sed)\n", k, k / s }'
fi
echo "sed: ${sed_times[*]}"
echo "kes: ${kes_times[*]}"
if [[ -n $other ]]; then echo "other kes: ${other_times[*]}"; fi
