#!/usr/bin/env bash
# Times `tarvik run` on a loop-heavy program (ten million rounds of integer
# arithmetic and a function call) against the same loop in Python 3, and
# prints one row: NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO. Best of three runs each.
# The reference is the system's Python (/usr/bin/python3 when there is one):
# the first python3 on the search path may be an unoptimised build of its own.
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

PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=$(command -v python3) || { echo "toolchain_loop: no python3 found" >&2; exit 1; }
python_version=$("$PYTHON" -c 'import platform; print(platform.python_version())')

out_dir=$(mktemp -d)
trap 'rm -rf "$out_dir"' EXIT
tarvik_time=$(best_of_three "$out_dir/tarvik.txt" "$TARVIK" run "$HERE/toolchain/loop.tvk")
python_time=$(best_of_three "$out_dir/python.txt" "$PYTHON" "$HERE/toolchain/loop.py")
if ! cmp -s "$out_dir/tarvik.txt" "$out_dir/python.txt"; then
  echo "toolchain_loop: tarvik and python printed different results" >&2
  exit 1
fi
awk -v t="$tarvik_time" -v p="$python_time" -v py="$PYTHON $python_version" \
  'BEGIN { printf "tarvik loop 10M\t%.2f s\tnot slower than Python\t%.2f× python (%s)\n", t, t / p, py }'
