#!/usr/bin/env bash
# Find and replace on large texts: every occurrence in a 10 MB file, and
# replace-all of 100,000 matches (one undo step), against one plain pass.
# Usage: editor_find.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: editor_find.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_editor_find
[ -x "$PROGRAM" ] || { echo "editor_find: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }
QT_QPA_PLATFORM=offscreen "$PROGRAM" 2>/dev/null
