#!/usr/bin/env bash
# The debugger's cost: loop.tvk's ten million rounds under `tarvik debug`
# with a breakpoint the program never reaches, against `tarvik run`; and the
# time from a `next` request to its `stopped` event. Prints rows of
# NAME<TAB>FIGURE<TAB>GOAL<TAB>RATIO.
set -euo pipefail
BUILD_DIR=${1:?usage: toolchain_debug.sh BUILD_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
TARVIK="$BUILD_DIR/bin/tarvik"
[ -x "$TARVIK" ] || { echo "toolchain_debug: $TARVIK is not built" >&2; exit 1; }

read -r run_s debug_s < <(python3 "$HERE/toolchain/dap_bench.py" overhead "$TARVIK" \
  "$HERE/toolchain/debug_loop.tvk" 9)
awk -v r="$run_s" -v d="$debug_s" 'BEGIN {
  printf "tarvik debug, breakpoint never reached, loop 10M\t%.2f s (run %.2f s)\t<= 1.5x run\t%.2f× run\n", d, r, d / r }'

read -r median p95 < <(python3 "$HERE/toolchain/dap_bench.py" step-latency "$TARVIK" \
  "$HERE/toolchain/step_loop.tvk" 500)
awk -v m="$median" -v p="$p95" 'BEGIN {
  printf "tarvik debug, next to stopped\tmedian %.2f ms (p95 %.2f ms)\t< 5 ms\t%.2f× goal\n", m, p, m / 5 }'
