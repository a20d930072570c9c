#!/usr/bin/env bash
# benchmarks/outputs.sh BINARY OUTDIR: the headless and JSON outputs of
# BINARY on examples/ and on a generated C pair, one file per run, so that
# two builds' outputs can be compared with `diff -r`.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin=$(realpath "${1:?usage: outputs.sh BINARY OUTDIR}")
mkdir -p "${2:?usage: outputs.sh BINARY OUTDIR}"
out=$(realpath "$2")
# Relative names, so that the outputs do not depend on OUTDIR.
"$root/benchmarks/generate_c_pair.sh" "$out/.pair/pair"

export HOME=$out GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null
unset GIT_EXTERNAL_DIFF OSC1717 NO_COLOR VELTRANE_LOG

run() { # name args...
  local name=$1
  shift
  "$bin" "$@" > "$out/$name.out" 2> "$out/$name.err"
  echo "exit $?" >> "$out/$name.err"
}
for set in examples pair; do
  if [[ $set == examples ]]; then cd "$root"; else cd "$out/.pair"; fi
  a=$set/before.c b=$set/after.c
  run "$set-stacked" --headless --color never "$a" "$b"
  run "$set-stacked-color" --headless --color always "$a" "$b"
  run "$set-sbs" --headless --color always --layout side-by-side --width 160 "$a" "$b"
  run "$set-sbs-narrow" --headless --color never --layout side-by-side --width 70 "$a" "$b"
  run "$set-json" --mode json "$a" "$b"
  run "$set-json-reverse" --mode json "$b" "$a"
done
cd "$root"
run text-names --headless --color never examples/denials.log examples/before.c
