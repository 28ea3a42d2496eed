#!/usr/bin/env bash
# Editor colouring on a generated 100,000-line Tarvik file and a 10 MB file:
# the whole-file scan, one keystroke, "#*" on the first line, the longest
# blocking turn, and the tokenizer's throughput, measured in one run.
# Usage: editor_highlight.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: editor_highlight.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_editor_highlight
[ -x "$PROGRAM" ] || { echo "editor_highlight: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$PROGRAM" 2>/dev/null
