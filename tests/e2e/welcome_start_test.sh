#!/usr/bin/env bash
# The window starts on the welcome screen; the workspace is built behind it
# while it shows (after a zoom change there too), and must look and answer
# as if it had always been there:
#   1. the welcome screen shows, painted in the window's background colour,
#      its "फाइल" menu opens with its icons drawn, and Ctrl+= zooms it one step;
#   2. a double click on "नमुना प्रोजेक्ट" in the sidebar, as learners click,
#      opens the sample project: the workspace appears at the zoom chosen on
#      the welcome screen, and the second click, which lands on the tree that
#      took the item's place, neither marks nor opens a folder there;
#   3. its keys work at once: Ctrl+P opens a sample file, typed text goes
#      into it and Ctrl+S writes it to the disk.
#
# usage: welcome_start_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

export PATH="$FAKE_BIN:$PATH"
start_ide
shot 1a-welcome

# Dividers in the divider colour, down the window at x: the welcome sidebar
# ends at 216 px (238 px one zoom step up), the workspace's explorer at 220 px
# (242 px).
divider_at() { (($(colour_count "$1" 3B3B4D "$2" 300 1 200 4) > 150)); }

step "1. the welcome screen, one zoom step up"
divider_at 1a-welcome 216 || fail "the welcome screen did not show"
# Below the buttons the main area is the background colour, edge to edge.
(($(colour_count 1a-welcome 1E1E2E 230 600 1040 180 2) > 180000)) || fail "the welcome page's main area is not the background colour"
xdotool mousemove --window "$WID" 30 11 click 1
sleep 1
shot 1c-file-menu
# The menu's icons are drawn in their grey between the check column and the labels.
(($(colour_count 1c-file-menu BDBDBD 24 30 30 200 24) > 40)) || fail "the File menu opened without its icons"
xdotool key Escape
sleep 0.5
xdotool key ctrl+equal
sleep 1
shot 1b-zoomed
divider_at 1b-zoomed 238 || fail "Ctrl+= did not zoom the welcome screen"

step "2. the sample project opens in the workspace, at that zoom"
SAMPLES="$HOME/TarvikProjects/नमुना प्रोजेक्ट"
# "नमुना प्रोजेक्ट", the sidebar's fourth item.
xdotool mousemove --window "$WID" 100 229 click --repeat 2 --delay 150 1
wait_for 50 test -f "$SAMPLES/१_आधारभूत/hello.tvk" || fail "the sample project was not written"
sleep 1.5
shot 2-workspace
divider_at 2-workspace 242 || fail "the workspace did not appear at the welcome screen's zoom"
# A marked row is drawn in 322B53; none is marked yet.
(($(colour_count 2-workspace 322B53 4 140 230 300 2) == 0)) || fail "the second click of the double click marked a row of the tree"

step "3. the workspace's keys work at once"
quick_open "hello"
typed "# from the welcome screen"
xdotool key ctrl+s
wait_for 50 grep -q '# from the welcome screen' "$SAMPLES/१_आधारभूत/hello.tvk" \
  || fail "Ctrl+P, typing and Ctrl+S did not reach the file"
shot 3-saved
echo "PASS"
