#!/usr/bin/env bash
# A terminal session taking in the million lines of `seq 1 1000000` (the model
# alone, and with its output view on screen), against the same command line
# writing to /dev/null, measured in the same run.
# Usage: terminal_ingest.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: terminal_ingest.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_terminal_ingest

[ -x "$PROGRAM" ] || { echo "terminal_ingest: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }

out=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" 2>/dev/null)
devnull=$(awk '$1 == "devnull" { print $2 }' <<<"$out")
model=$(awk '$1 == "model" { print $2 }' <<<"$out")
view=$(awk '$1 == "view" { print $2 }' <<<"$out")
block=$(awk '$1 == "view_block" { print $2 }' <<<"$out")

awk -v d="$devnull" -v m="$model" -v v="$view" -v b="$block" 'BEGIN {
  printf "terminal_ingest_1M_lines_model\t%.1f ms\t<= 3x /dev/null\t%.2f\n", m, m / d
  printf "terminal_ingest_1M_lines_view\t%.1f ms\t<= 3x /dev/null\t%.2f\n", v, v / d
  printf "terminal_ingest_1M_lines_longest_ui_block\t%.1f ms\t<= 50 ms\t-\n", b
  printf "seq_1M_lines_to_devnull (reference)\t%.1f ms\t-\t1.00\n", d
}'
