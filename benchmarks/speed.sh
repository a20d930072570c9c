#!/usr/bin/env bash
# benchmarks/speed.sh [-r RUNS] [REPO:PATH[:COUNT] ...]
#
# The full headless diff against its floor and against the line diffs a user
# would otherwise run, in one run and interleaved: for every pair, each round
# times veltrane --headless, parse_sides (the same runtime and grammar parsing
# both sides, nothing else), git diff --no-index and diff -u one after the
# other, so that a change in the machine's load falls on all four alike.
#
# Pairs: generated C modules of 1,000, 10,000 and 30,000 lines with scattered
# one-line edits and with every other function body rewritten, and, for each
# REPO:PATH given, the consecutive versions of PATH among its last COUNT
# (default 6) commits in the git repository REPO.
#
# Prints per pair the median wall time of each tool, veltrane's ratio to the
# parse and to git (min/median/max over the rounds), veltrane's CPU time over
# its wall time and its peak resident memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${VELTRANE:-$root/build/bin/veltrane}
parse=${PARSE_SIDES:-$root/build/benchmarks/parse_sides}
runs=7
if [[ ${1:-} == -r ]]; then
  runs=$2
  shift 2
fi
for tool in "$bin" "$parse"; do
  [[ -x $tool ]] || { echo "speed.sh: $tool is not built (scripts/build --benchmarks)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null NO_COLOR=1
unset GIT_EXTERNAL_DIFF

# generate LINES MODE VARIANT: functions of 20 lines; MODE scattered edits one
# statement in every 200th line, MODE rewritten replaces every other body.
generate() {
  awk -v lines="$1" -v mode="$2" -v variant="$3" 'BEGIN {
    line = 0
    for (f = 0; line < lines; ++f) {
      rewritten = variant && mode == "rewritten" && f % 2 == 1
      printf "int function_%d(int a, int b) {\n", f
      ++line
      for (s = 0; s < 17; ++s) {
        touched = variant && mode == "scattered" && line % 200 == 7
        if (rewritten) printf "  if (b > %d) b = helper_%d(a, b) * %d;\n", s, f, s + 2
        else if (s % 3 == 0) printf "  a = b + %d;\n", touched ? s + 1000 : s
        else if (s % 3 == 1) printf "  b = step_%d(a, %d);\n", touched ? f + 1 : f, s
        else print touched ? "  a--;" : "  a++;"
        ++line
      }
      print "  return a;\n}"
      line += 2
    }
  }'
}

pairs=()
for lines in 1000 10000 30000; do
  for mode in scattered rewritten; do
    dir=$work/gen-$lines-$mode
    mkdir -p "$dir"
    generate "$lines" "$mode" 0 > "$dir/before.c"
    generate "$lines" "$mode" 1 > "$dir/after.c"
    pairs+=("generated $lines $mode|$dir/before.c|$dir/after.c")
  done
done
for spec in "$@"; do
  IFS=: read -r repo path count <<< "$spec"
  count=${count:-6}
  mapfile -t revs < <(git -C "$repo" log -n "$count" --format=%H -- "$path")
  name=$(basename "$path")
  ext=${name##*.}
  for ((i = ${#revs[@]} - 1; i > 0; --i)); do
    dir=$work/real-$name-$i
    mkdir -p "$dir"
    git -C "$repo" show "${revs[i]}:$path" > "$dir/before.$ext" 2>/dev/null || continue
    git -C "$repo" show "${revs[i - 1]}:$path" > "$dir/after.$ext" 2>/dev/null || continue
    pairs+=("$name ${revs[i - 1]:0:8}|$dir/before.$ext|$dir/after.$ext")
  done
done

# seconds COMMAND...: wall time of one run.
seconds() {
  local s e
  s=$(date +%s%N)
  "$@" > /dev/null 2>&1 || true
  e=$(date +%s%N)
  echo $(((e - s) / 1000))
}

# stats VALUES...: min median max of microsecond values, as seconds.
stats() {
  printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END {
    m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%.4f %.4f %.4f", v[1] / 1e6, m / 1e6, v[NR] / 1e6 }'
}

# ratios A... / B...: per-round ratio, min/median/max.
ratios() {
  local -n num=$1 den=$2
  local i out=()
  for i in "${!num[@]}"; do out+=("$(awk -v a="${num[i]}" -v b="${den[i]}" 'BEGIN { printf "%d", a * 1e6 / (b > 0 ? b : 1) }')"); done
  stats "${out[@]}" | awk '{ printf "%.2f/%.2f/%.2f", $1, $2, $3 }'
}

printf '%-24s %6s %9s %9s %9s %9s %17s %17s %6s %9s\n' pair lines veltrane parse git diff-u \
  "x parse" "x git" cpu/wall "peak KiB"
for entry in "${pairs[@]}"; do
  IFS='|' read -r label before after <<< "$entry"
  v=() p=() g=() d=()
  "$bin" --headless --color never "$before" "$after" > /dev/null 2>&1 || true  # warm the cache
  for ((r = 0; r < runs; ++r)); do
    v+=("$(seconds "$bin" --headless --color never "$before" "$after")")
    p+=("$(seconds "$parse" "$before" "$after")")
    g+=("$(seconds git diff --no-index --no-color -- "$before" "$after")")
    d+=("$(seconds diff -u "$before" "$after")")
  done
  read -r wall user sys peak < <(/usr/bin/time -f '%e %U %S %M' "$bin" --headless --color never \
    "$before" "$after" 2>&1 > /dev/null | tail -1)
  cpu=$(awk -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", (w > 0 ? (u + s) / w : 0) }')
  median() { stats "$@" | cut -d' ' -f2; }
  printf '%-24s %6d %9s %9s %9s %9s %17s %17s %6s %9s\n' "$label" "$(($(wc -l < "$before")))" \
    "$(median "${v[@]}")" "$(median "${p[@]}")" "$(median "${g[@]}")" "$(median "${d[@]}")" \
    "$(ratios v p)" "$(ratios v g)" "$cpu" "$peak"
done
