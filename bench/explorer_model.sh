#!/usr/bin/env bash
# The explorer over a project of 100,000 files in 5,000 folders: the tree
# model's rebuild after a rescan and revealing a file eight folders deep, each
# beside the scan of the same folder measured in the same run.
# Usage: explorer_model.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: explorer_model.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_explorer_model
[ -x "$PROGRAM" ] || { echo "explorer_model: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }

out=$(QT_QPA_PLATFORM=offscreen "$PROGRAM" 2>/dev/null)
scan=$(awk '$1 == "scan_ms" { print $2 }' <<<"$out")
rebuild=$(awk '$1 == "rebuild_ms" { print $2 }' <<<"$out")
reveal=$(awk '$1 == "reveal_ms" { print $2 }' <<<"$out")
ratio() { awk -v a="$1" -v b="$scan" 'BEGIN { printf "%.3f", a / b }'; }

printf 'explorer_model_rebuild_100k_files\t%s ms (scan %s ms)\t< 50 ms\t%s of scan\n' "$rebuild" "$scan" "$(ratio "$rebuild")"
printf 'explorer_reveal_8_deep_100k_files\t%s ms (scan %s ms)\t< 50 ms\t%s of scan\n' "$reveal" "$scan" "$(ratio "$reveal")"
