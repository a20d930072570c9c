#!/usr/bin/env bash
# benchmarks/pictures.sh [BUILD]: two 1920x1080 screenshots differing in one
# 100x40 box and two 4096x4096 pictures, diffed headless, beside decoding
# both sides alone. Prints the best of five wall times and peak memory.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$build/bin/veltrane
bench=$build/benchmarks/picture_bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import struct, sys, zlib
work = sys.argv[1]
def png(w, h, box):
    rows = []
    for y in range(h):
        row = bytearray(b"\0")
        for x in range(w):
            if box and 700 <= x < 800 and 500 <= y < 540:
                row += b"\xff\x00\x00"
            else:
                row += bytes(((x * 7 + y * 3) % 256, (x // 8) % 256, 200))
        rows.append(bytes(row))
    def chunk(t, d):
        return struct.pack(">I", len(d)) + t + d + struct.pack(">I", zlib.crc32(t + d))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
for name, (w, h) in {"shot": (1920, 1080), "large": (4096, 4096)}.items():
    open(f"{work}/{name}-a.png", "wb").write(png(w, h, False))
    open(f"{work}/{name}-b.png", "wb").write(png(w, h, True))
PY

# shellcheck source=benchmarks/timing.sh
. "$root/benchmarks/timing.sh"

printf '%-8s %-22s %9s %10s\n' pair run seconds "peak KiB"
for name in shot large; do
  a=$work/$name-a.png b=$work/$name-b.png
  printf '%-8s %-22s %9.3f %10s\n' "$name" "decode both alone" "$(best_time "$bench" --peak decode "$a" "$b")" \
    "$("$bench" --peak decode "$a" "$b")"
  printf '%-8s %-22s %9.3f %10s\n' "$name" "diff in process" "$(best_time "$bench" --peak diff "$a" "$b")" \
    "$("$bench" --peak diff "$a" "$b")"
  printf '%-8s %-22s %9.3f %10s\n' "$name" "veltrane --headless" "$(best_time "$bin" "$a" "$b" --headless)" \
    "$(/usr/bin/time -f %M "$bin" "$a" "$b" --headless 2>&1 > /dev/null | tail -1)"
done
"$bin" "$work/shot-a.png" "$work/shot-b.png" --headless
