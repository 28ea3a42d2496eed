#!/usr/bin/env bash
# A double click on a file row low in a long explorer list, in a real window,
# opens exactly that file: the first click must not scroll the list so that
# the second one lands on another row.
#   1. start on a project of forty files g00.tvk ... g39.tvk;
#   2. find where the tree's rows begin (the header's colour gives way to the
#      tree's) and double-click row 17, as a hand does (150 ms apart);
#   3. type into the editor and save: only g17.tvk changed;
#   4. close the active tab: no other tab was opened behind it.
#
# usage: explorer_double_click_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

HEADER=2B2B3D   # the explorer's header
TREE=252535     # the tree's background
ROW=26          # the height of a row at zoom 1.0

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
for i in $(seq -w 0 39); do printf 'लेख("g%s")' "$i" >"$PROJECT/g$i.tvk"; done
start_ide "$PROJECT"
shot 1-started

step "find the first row of the tree"
eval "$(xdotool getwindowgeometry --shell "$WID")"
top=$($PY "$E2E_DIR/xhelper.py" column $((X + 4)) "$Y" $((Y + 400)) \
  | awk -v h="$HEADER" -v t="$TREE" '$2 == h { seen = 1 } seen && $2 == t { print $1; exit }')
[ -n "$top" ] || fail "the tree's first row was not found below the explorer's header"

step "double-click g17.tvk"
row_y=$((top + 17 * ROW + ROW / 2))
xdotool mousemove $((X + 60)) "$row_y"
sleep 0.3
xdotool click --repeat 2 --delay 150 1
sleep 1
shot 2-double-clicked

step "type into the active file and save"
xdotool mousemove --window "$WID" 760 300 click 1
sleep 0.3
xdotool key ctrl+End
xdotool type --delay 30 "X"
xdotool key ctrl+s
wait_for 50 grep -q 'X' "$PROJECT/g17.tvk" || fail "the double-clicked g17.tvk is not the active file"
changed=$(grep -l 'X' "$PROJECT"/*.tvk | xargs -n1 basename | tr '\n' ' ')
[ "$changed" = "g17.tvk " ] || fail "the typing went into other files too: $changed"
shot 3-typed

step "close the tab: nothing else was opened"
xdotool key ctrl+w
sleep 0.5
xdotool mousemove --window "$WID" 760 300 click 1
sleep 0.3
xdotool type --delay 30 "Y"
xdotool key ctrl+s
sleep 1
shot 4-closed
if grep -l 'Y' "$PROJECT"/*.tvk >/dev/null 2>&1; then
  fail "a second file was open behind g17.tvk: $(grep -l 'Y' "$PROJECT"/*.tvk | xargs -n1 basename)"
fi

echo "PASS: a double click opens exactly the file under the pointer"
