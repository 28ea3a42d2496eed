#!/usr/bin/env bash
# Opening a very large project in a real window: the window keeps repainting
# while the project loads, shows that it is loading, and then shows the tree.
# The project holds 30,000 folders (30 x 1,000) and a maze of 16 levels of two
# links each to the next level (some 260,000 paths to scan).
#   1. start the IDE on the project;
#   2. sample the explorer's body until the tree's folder icons show: while it
#      loads, the spinner (accent colour, no folder icons) must be seen in at
#      least two different frames, that is, the window was repainted meanwhile;
#   3. the tree appears, and a click on its first folder opens it.
#
# usage: big_project_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

ACCENT=7C4DFF   # the spinner
FOLDER=FFB74D   # the tree's folder icons
MAKE_TREE="$E2E_DIR/../../bench/make_tree.py"

step "make the project"
# In memory when the system offers it: removing 30,000 folders from some
# disks takes minutes.
BIG=$(mktemp -d /dev/shm/tarvik-e2e-XXXXXX 2>/dev/null || mktemp -d "$WORK/big-XXXXXX")
trap 'rm -rf "$BIG"; cleanup' EXIT
PROJECT="$BIG/big"
$PY "$MAKE_TREE" folders30k "$PROJECT" || fail "could not make the folders"
$PY "$MAKE_TREE" links16 "$PROJECT/maze" || fail "could not make the maze of links"

step "start the IDE on it"
"$IDE" "$PROJECT" >"$WORK/ide.log" 2>&1 &
IDE_PID=$!
wait_for 600 has_main_window || fail "the IDE window did not appear"
WID=$(main_window)
eval "$(xdotool getwindowgeometry --shell "$WID")"

step "watch the explorer while the project loads"
body() { $PY "$E2E_DIR/xhelper.py" region $((X + 10)) $((Y + 140)) 200 360 "$ACCENT" "$FOLDER"; }
loading_frames=()
tree_shown=
started=$SECONDS
while ((SECONDS - started < 180)); do
  read -r digest accent folder < <(body)
  if [ "${folder:-0}" -gt 50 ]; then
    tree_shown=1
    break
  fi
  if [ "${accent:-0}" -gt 0 ]; then
    [ ${#loading_frames[@]} -eq 0 ] && shot 1-loading
    loading_frames+=("$digest")
  fi
  sleep 0.1
done
[ -n "$tree_shown" ] || fail "the tree did not show within three minutes"
shot 2-tree
distinct=$(printf '%s\n' "${loading_frames[@]}" | sort -u | grep -c .)
echo "loading frames: ${#loading_frames[@]}, distinct: $distinct"
[ "$distinct" -ge 2 ] || fail "no moving loading sign was seen while the project opened ($distinct distinct frames)"

step "the tree answers a click"
before=$(body)
xdotool mousemove $((X + 60)) $((Y + 160)) click 1
wait_for 50 test "$(body)" != "$before" || fail "a click on the tree changed nothing"
shot 3-clicked

echo "PASS: the window kept repainting while a very large project opened"
