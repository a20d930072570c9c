#!/usr/bin/env bash
# benchmarks/avcrules.sh [BINARY]: lines per second of avcrules over 1,000,000
# generated log lines (one in ten a denial), once with 20 distinct rules and
# once with 8192, the size of its rule table.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/bin/avcrules}
lines=1000000
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

generate() { # distinct-rules output-file
  awk -v n="$lines" -v rules="$1" 'BEGIN {
    for (i = 0; i < n; i++) {
      if (i % 10 == 0) {
        r = (i / 10) % rules
        printf "[%6d.%06d] type=1400 audit(1700000000.%03d:%d): avc: denied { read write open } for pid=%d comm=\"app_process\" name=\"data.db\" dev=\"dm-5\" ino=%d scontext=u:r:domain_%d:s0:c512,c768 tcontext=u:object_r:file_type_%d:s0 tclass=file permissive=0\n", i / 1000, i % 1000000, i % 1000, i, 1000 + r, i, r % 128, int(r / 128)
      } else {
        printf "[%6d.%06d] binder: %d:%d transaction failed 29189/-22, size 120-0 line 3071 (noise line %d of the kernel log)\n", i / 1000, i % 1000000, 100 + i % 900, 200 + i % 700, i
      }
    }
  }' > "$2"
}

run() { # distinct-rules
  local input=$work/log.$1
  generate "$1" "$input"
  local start end printed
  start=$(date +%s.%N)
  printed=$("$bin" -i "$input" | wc -l)
  end=$(date +%s.%N)
  awk -v r="$1" -v p="$printed" -v n="$lines" -v s="$start" -v e="$end" \
    'BEGIN { t = e - s; printf "%5d distinct rules: %d rules printed, %.3f s, %.0f lines/s\n", r, p, t, n / t }'
}

run 20
run 8192
