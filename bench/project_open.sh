#!/usr/bin/env bash
# Opening large projects in the IDE window: time until the explorer shows the
# tree and the longest block of the UI thread meanwhile, beside `find` over the
# same tree in the same run. Trees: the sample programs; 30,000 empty folders
# (30 x 1,000); 100,000 files in 5,000 folders; 16 levels of two links to the
# next level.
# Usage: project_open.sh BUILD_DIR
set -euo pipefail
BUILD_DIR=${1:?usage: project_open.sh BUILD_DIR}
PROGRAM=$BUILD_DIR/bench/bench_project_open
[ -x "$PROGRAM" ] || { echo "project_open: $PROGRAM is missing (build it with ./dev build)" >&2; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" XDG_DATA_HOME="$WORK/home/.local/share"
mkdir -p "$HOME"

FOLDERS=/tmp/tarvik-bench-30k-folders
FILES=${TARVIK_BENCH_TREE:-/tmp/tarvik-bench-tree-100k}
LINKS=/tmp/tarvik-bench-link-levels

HERE=$(cd "$(dirname "$0")" && pwd)
python3 "$HERE/make_tree.py" folders30k "$FOLDERS"
python3 "$HERE/make_tree.py" files100k "$FILES"
python3 "$HERE/make_tree.py" links16 "$LINKS"

ms() { local start end; start=$(date +%s%N); "$@" >/dev/null 2>&1; end=$(date +%s%N); echo $(((end - start) / 1000000)); }
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Three openings; the time is their median, the blocks their worst.
measure() {
  local label=$1 tree=$2 find_args=$3 when=${4:-} i out finds open block cpu
  find $find_args "$tree" >/dev/null 2>&1 || true # warm the cache
  finds=$(for i in 1 2 3; do ms find $find_args "$tree"; done | median)
  local opens=() blocks=() cpus=()
  for i in 1 2 3; do
    out=$("$PROGRAM" "$tree" $when 2>/dev/null)
    opens+=("$(awk '$1 == "open_ms" { print $2 }' <<<"$out")")
    blocks+=("$(awk '$1 == "longest_block_ms" { print $2 }' <<<"$out")")
    cpus+=("$(awk '$1 == "longest_block_cpu_ms" { print $2 }' <<<"$out")")
  done
  open=$(printf '%s\n' "${opens[@]}" | median)
  block=$(printf '%s\n' "${blocks[@]}" | sort -n | tail -1)
  cpu=$(printf '%s\n' "${cpus[@]}" | sort -n | tail -1)
  ratio() { awk -v a="$1" -v b="$finds" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }'; }
  printf 'open %s: until the tree shows\t%s ms (find %s ms)\t-\t%sx find\n' "$label" "$open" "$finds" "$(ratio "$open")"
  printf 'open %s: longest UI block\t%s ms, %s ms of it UI-thread CPU (find %s ms)\t< 50 ms\t%sx find\n' \
    "$label" "$block" "$cpu" "$finds" "$(ratio "$block")"
}

# The sample programs in a folder with a space in its name, opened a second
# after the window shows and as soon as it shows.
SMALL="$WORK/sample project"
mkdir -p "$SMALL"
cp "$HERE"/../tests/toolchain/samples/*.tvk "$SMALL/"
measure "the samples" "$SMALL" ""
measure "the samples as soon as the window shows" "$SMALL" "" at-once
measure "30,000 folders" "$FOLDERS" ""
measure "100,000 files" "$FILES" ""
measure "16 levels of two links" "$LINKS" "-L"
