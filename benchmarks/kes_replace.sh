#!/usr/bin/env bash
# benchmarks/kes_replace.sh [KES] [BASE]: kes -y over a generated tree of
# 10,000 files against rg -l | xargs sed -i on a copy of it. Both trees must
# end up byte for byte the same. BASE is where the trees go (default: the
# temp directory); kes syncs every file it writes and sed does not, so a
# disk and a tmpfs give different pictures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kes=${1:-$root/build/bin/kes}
base=${2:-${TMPDIR:-/tmp}}
files=10000
work=$(mktemp -d "$base/kes-replace.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/kes"
awk -v n="$files" -v dir="$work/kes" 'BEGIN {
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
cp -a "$work/kes" "$work/sed"

now() { date +%s.%N; }
elapsed() { awk -v s="$1" -v e="$2" 'BEGIN { printf "%.3f", e - s }'; }

sync
start=$(now)
(cd "$work" && "$kes" -y foo -r bar kes --sort=path)
kes_time=$(elapsed "$start" "$(now)")

sync
start=$(now)
(cd "$work" && rg -l foo sed | xargs sed -i 's/foo/bar/g')
sed_time=$(elapsed "$start" "$(now)")

if ! diff -r "$work/kes" "$work/sed" > /dev/null; then
  echo "kes and sed disagree" >&2
  exit 1
fi
echo "$files files, same bytes after both"
awk -v k="$kes_time" -v s="$sed_time" 'BEGIN {
  printf "kes -y:              %6.3f s\n", k
  printf "rg -l | xargs sed:   %6.3f s (kes takes %.2f of it)\n", s, k / s
}'
