#!/usr/bin/env bash
# `tarvik lsp` on a generated 10,000-line program, driven over pipes as an
# editor does: the errors published after one edit, and completion (members
# after '.', names in scope) right after an edit. Medians of forty rounds.
# Usage: lsp.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: lsp.sh BUILD_DIR}
HERE=$(cd "$(dirname "$0")" && pwd)
TARVIK="$BUILD_DIR/bin/tarvik"
[ -x "$TARVIK" ] || { echo "lsp: $TARVIK is not built" >&2; exit 1; }
python3 "$HERE/toolchain/lsp_bench.py" "$TARVIK"
