#!/usr/bin/env bash
# benchmarks/archives.sh [BINARY]: two 100 MB ZIPs of 10,000 stored text
# members, 1% of them edited, diffed headless and as JSON, beside
# `unzip -l` of both plus `cmp` of the pair. Prints the best of five wall
# times and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/veltrane}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import random, sys, zipfile
work = sys.argv[1]
rng = random.Random(25)
members = []
for i in range(10_000):
    lines = ["%032x %032x %032x" % (rng.getrandbits(128), rng.getrandbits(128), rng.getrandbits(128))
             for _ in range(100)]
    members.append((f"dir{i // 100:03}/member{i:05}.txt", lines))
for side in ("a", "b"):
    with zipfile.ZipFile(f"{work}/{side}.zip", "w", zipfile.ZIP_STORED) as z:
        for i, (name, lines) in enumerate(members):
            if side == "b" and i % 100 == 7:
                lines = lines[:50] + ["an edited line"] + lines[51:]
            z.writestr(name, "\n".join(lines) + "\n")
PY

# shellcheck source=benchmarks/timing.sh
. "$root/benchmarks/timing.sh"
baseline() { unzip -l "$work/a.zip" && unzip -l "$work/b.zip" && cmp "$work/a.zip" "$work/b.zip"; }

a=$work/a.zip b=$work/b.zip
printf 'a.zip %s bytes, b.zip %s bytes\n' "$(stat -c %s "$a")" "$(stat -c %s "$b")"
"$bin" "$a" "$b" --headless | sed -n 2p
printf '%-26s %9s %10s\n' tool seconds "peak KiB"
printf '%-26s %9.3f %10s\n' "unzip -l x2 + cmp" "$(best_time baseline)" \
  "$(/usr/bin/time -f %M bash -c "unzip -l $a >/dev/null; unzip -l $b >/dev/null; cmp $a $b >/dev/null" 2>&1 | tail -1)"
printf '%-26s %9.3f %10s\n' "veltrane --headless" "$(best_time "$bin" "$a" "$b" --headless)" \
  "$(peak_kib "$bin" "$a" "$b" --headless)"
printf '%-26s %9.3f %10s\n' "veltrane --mode json" "$(best_time "$bin" "$a" "$b" --mode json)" \
  "$(peak_kib "$bin" "$a" "$b" --mode json)"
