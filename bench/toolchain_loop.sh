#!/usr/bin/env bash
# Times `tarvik run` on a loop-heavy program (ten million rounds of integer
# arithmetic and a function call) against the same loop in Python 3, and
# prints one row: NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO. Best of three runs each.
set -euo pipefail
BUILD_DIR=${1:?usage: toolchain_loop.sh BUILD_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
TARVIK="$BUILD_DIR/bin/tarvik"
[ -x "$TARVIK" ] || { echo "toolchain_loop: $TARVIK is not built" >&2; exit 1; }

# Prints the best wall-clock time in seconds of three runs of the command;
# the command's output goes to the file named by $1.
best_of_three() {
  local output=$1 best="" start end
  shift
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" >"$output" </dev/null
    end=$(date +%s.%N)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; if (b == "" || t < b) b = t; print b }')
  done
  echo "$best"
}

out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT
tarvik_time=$(best_of_three "$out_dir/tarvik.txt" "$TARVIK" run "$HERE/toolchain/loop.tvk")
python_time=$(best_of_three "$out_dir/python.txt" python3 "$HERE/toolchain/loop.py")
if ! cmp -s "$out_dir/tarvik.txt" "$out_dir/python.txt"; then
  echo "toolchain_loop: tarvik and python printed different results" >&2
  exit 1
fi
awk -v t="$tarvik_time" -v p="$python_time" \
  'BEGIN { printf "tarvik loop 10M\t%.2f s\tnot slower than Python\t%.2f× python\n", t, t / p }'
