# Sourced by the benchmark scripts: wall time and peak memory of a command.

best_time() { # command...: best wall seconds of five runs
  local best=""
  for _ in 1 2 3 4 5; do
    local s e
    s=$(date +%s.%N)
    "$@" > /dev/null 2>&1 || true
    e=$(date +%s.%N)
    best=$(awk -v b="$best" -v t="$(awk -v s="$s" -v e="$e" 'BEGIN { print e - s }')" \
      'BEGIN { if (b == "" || t < b) print t; else print b }')
  done
  echo "$best"
}

peak_kib() { # command...: maximum resident set size in KiB
  /usr/bin/time -f %M "$@" 2>&1 > /dev/null | tail -1
}
