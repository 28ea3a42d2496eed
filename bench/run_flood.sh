#!/usr/bin/env bash
# The debug console while a program prints without end for 10 s (memory growth
# and the longest block of the event loop), the stop that follows, and one
# line of a million characters. Goals: under 20 MB growth over the 10 s, no
# block over 50 ms.
# Usage: run_flood.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: run_flood.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_run_flood
FAKE=$BUILD_DIR/tests/fakebin

[ -x "$PROGRAM" ] || { echo "run_flood: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }
[ -x "$FAKE/tarvik" ] || { echo "run_flood: $FAKE/tarvik is missing" >&2; exit 1; }

out=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" "$FAKE" 2>/dev/null)
value() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }

printf 'run_flood_10s_memory_growth (%s lines printed)\t%s MB (%s MB/s after the first second)\t< 20 MB\t-\n' \
  "$(value flood_lines)" "$(value flood_growth_mb)" "$(value flood_growth_per_s_mb)"
printf 'run_flood_10s_longest_ui_block\t%s ms\t<= 50 ms\t-\n' "$(value flood_block_ms)"
printf 'run_flood_stop_longest_ui_block\t%s ms\t<= 50 ms\t-\n' "$(value stop_block_ms)"
printf 'run_1M_character_line_longest_ui_block\t%s ms\t<= 50 ms\t-\n' "$(value huge_line_block_ms)"
