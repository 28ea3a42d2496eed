#!/usr/bin/env bash
# Keys that must do what the menus say, in a real window:
#   1. Ctrl + keypad + zooms in, also while the editor has the focus, and
#      types nothing into the file; Ctrl + keypad - zooms out again; so do
#      Ctrl+Shift+= (Ctrl and the main "+") and Ctrl+-;
#   2. Ctrl+Y redoes what Ctrl+Z undid;
#   3. the view menu's "टर्मिनल" item shows its check mark while the panel is shown;
#   4. the status bar's "Ln, Col" follows the tab that is shown.
#
# usage: keys_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'abc\n' >"$PROJECT/a.tvk"
printf 'one\ntwo\nthree\nfour\n' >"$PROJECT/b.tvk"
printf 'fresh\n' >"$PROJECT/c.tvk"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"
shot 0-started

# The explorer column ends with a divider at 220 px, 242 px one zoom step up.
divider_at() { (($(colour_count "$1" 3B3B4D "$2" 300 1 200 4) > 150)); }

step "1. Ctrl + keypad + zooms in from the editor"
quick_open "a.tvk"
xdotool key ctrl+KP_Add
sleep 1
shot 1a-keypad-plus
divider_at 1a-keypad-plus 242 || fail "Ctrl + keypad + did not zoom in"
xdotool key ctrl+s
sleep 0.5
[ "$(cat "$PROJECT/a.tvk")" = "abc" ] || fail "Ctrl + keypad + typed into the file: $(cat "$PROJECT/a.tvk")"
xdotool key ctrl+KP_Subtract
sleep 1
shot 1b-keypad-minus
divider_at 1b-keypad-minus 220 || fail "Ctrl + keypad - did not zoom out"
# Ctrl and the "+" of the main keys, which needs Shift on most layouts.
xdotool key ctrl+shift+equal
sleep 1
shot 1c-ctrl-shift-equal
divider_at 1c-ctrl-shift-equal 242 || fail "Ctrl+Shift+= did not zoom in"
xdotool key ctrl+minus
sleep 1
shot 1d-ctrl-minus
divider_at 1d-ctrl-minus 220 || fail "Ctrl+- did not zoom out"

step "2. Ctrl+Y redoes"
xdotool key ctrl+End
typed "xyz"
xdotool key ctrl+z ctrl+s
sleep 0.5
grep -q xyz "$PROJECT/a.tvk" && fail "Ctrl+Z did not undo the typing"
xdotool key ctrl+y ctrl+s
wait_for 30 grep -q xyz "$PROJECT/a.tvk" || fail "Ctrl+Y did not redo the typing"
shot 2-redone

step "3. the terminal item's check mark"
# The view menu's title, then its "टर्मिनल" item's check column.
xdotool mousemove --window "$WID" 141 53 click 1
sleep 1
shot 3a-menu-with-panel
(($(colour_count 3a-menu-with-panel 7C4DFF 128 182 24 22 40) >= 6)) || fail "no check mark on \"टर्मिनल\" while the panel is shown"
xdotool key Escape
sleep 0.3
xdotool key ctrl+grave
sleep 0.5
xdotool mousemove --window "$WID" 141 53 click 1
sleep 1
shot 3b-menu-without-panel
(($(colour_count 3b-menu-without-panel 7C4DFF 128 182 24 22 40) < 2)) || fail "a check mark on \"टर्मिनल\" while the panel is hidden"
xdotool key Escape
xdotool key ctrl+grave
sleep 0.3

step "4. the status bar follows the shown tab"
quick_open "b.tvk"
xdotool key ctrl+End
sleep 0.5
shot 4a-end-of-b
# "Ln 1, Col 1" as the status bar showed it at the start.
POSITION="70 778 90 20"
$PY "$E2E_DIR/xhelper.py" same-area "$SHOTS/0-started.png" "$SHOTS/4a-end-of-b.png" $POSITION \
  && fail "the status bar did not follow the caret"
# A file opened for the first time has its caret at the start.
quick_open "c.tvk"
sleep 0.5
shot 4b-fresh-c
$PY "$E2E_DIR/xhelper.py" same-area "$SHOTS/0-started.png" "$SHOTS/4b-fresh-c.png" $POSITION \
  || fail "after switching to c.tvk the status bar still showed b.tvk's position"

echo "PASS: the keys do what the menus say"
