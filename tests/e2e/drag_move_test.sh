#!/usr/bin/env bash
# Moving files and folders by dragging their rows in the tree, in a real
# window, with the pointer moved as a hand moves it:
#   1. the open file, with unsaved text, dragged onto a folder with a space
#      in its name: it moves there on the disk, the accent notification
#      shows, and Ctrl+S writes the unsaved text to its new place only;
#   2. a folder dragged onto a folder inside it: the red notification shows
#      and nothing moves;
#   3. the file dragged onto the root drop zone below the tree: it moves back
#      to the project's folder;
#   4. a click on a row with a small shake of the hand, under the distance
#      that starts a drag, opens the file and moves nothing.
#
# usage: drag_move_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

ROW=26            # the height of a row at zoom 1.0
TOP=148           # the middle of the tree's first row
row_y() { echo $((TOP + $1 * ROW)); }
# The corner where notifications appear, clear of the status bar.
toast_colour() { colour_count "$1" "$2" 1000 730 280 40 12; }

PROJECT="$WORK/my project"
LESSON="$PROJECT/पाठ एक"
mkdir -p "$LESSON/भित्र"
printf 'लेख("a")\n' >"$PROJECT/a.tvk"
printf 'लेख("b")\n' >"$LESSON/b.tvk"
start_ide "$PROJECT"

# Presses on (x, y0), moves to (x, y1) in small steps, as a hand drags, and
# lets go there.
drag_row() {
  local x=$1 from=$2 to=$3 y step
  xdotool mousemove --window "$WID" "$x" "$from" mousedown 1
  step=$(((to - from) / 8))
  [ "$step" -eq 0 ] && step=1
  for y in $(seq "$from" "$step" "$to") "$to"; do
    xdotool mousemove --window "$WID" $((x + 2)) "$y"
    sleep 0.05
  done
  sleep 0.3
  xdotool mouseup 1
  sleep 1
}

step "1. drag the open file with unsaved text onto the folder"
quick_open "a.tvk"
xdotool key ctrl+End
typed "# unsaved"
# Rows: पाठ एक, a.tvk.
drag_row 60 "$(row_y 1)" "$(row_y 0)"
shot 1-moved
wait_for 30 test -f "$LESSON/a.tvk" || fail "the dragged file did not move into the folder: $(find "$PROJECT" | sort)"
[ ! -e "$PROJECT/a.tvk" ] || fail "the dragged file is still in the project's folder"
(($(toast_colour 1-moved 7C4DFF) > 1500)) || fail "no notification that the file moved"
xdotool key ctrl+s
wait_for 30 grep -q '# unsaved' "$LESSON/a.tvk" || fail "Ctrl+S did not write the unsaved text to the moved file"
[ ! -e "$PROJECT/a.tvk" ] || fail "Ctrl+S wrote the file at its old place again"
sleep 2.5

step "2. drag the folder onto the folder inside it"
# Rows now: पाठ एक, भित्र, a.tvk, b.tvk.
drag_row 60 "$(row_y 0)" "$(row_y 1)"
shot 2-refused
(($(toast_colour 2-refused D32F2F) > 1500)) || fail "no red notification for a folder dropped into itself"
[ -d "$LESSON/भित्र" ] && [ -f "$LESSON/a.tvk" ] || fail "something moved: $(find "$PROJECT" | sort)"
sleep 2.5

step "3. drag the file onto the root drop zone"
# The drop zone is below the last row, b.tvk.
drag_row 60 "$(row_y 2)" $(($(row_y 4) + 10))
shot 3-back
wait_for 30 test -f "$PROJECT/a.tvk" || fail "the file dropped on the root drop zone did not move: $(find "$PROJECT" | sort)"
grep -q '# unsaved' "$PROJECT/a.tvk" || fail "the file lost its text on the way back"
sleep 2.5

step "4. a click with a small shake opens the file and moves nothing"
# Rows now: पाठ एक, भित्र, b.tvk, a.tvk.
xdotool key ctrl+w
drag_row 60 "$(row_y 2)" $(($(row_y 2) - 4))
shot 4-shaken
[ -f "$LESSON/b.tvk" ] || fail "a click with a shake moved b.tvk: $(find "$PROJECT" | sort)"
typed "Z"
xdotool key ctrl+s
wait_for 30 grep -q 'Z' "$LESSON/b.tvk" || fail "the shaken click did not open b.tvk"
echo "PASS: files and folders move by dragging"
