#!/usr/bin/env bash
# On a screen smaller than the window's usual 1280x800 (a small laptop, or a
# large display scale) the window fills the screen instead of reaching past
# its edges: the tool bar's run button at the right and the status bar at the
# bottom can be seen and clicked, and dialogs lie wholly on the screen. In a
# window half as wide, as beside a tutorial, the find bar puts its replace
# row on a second line, where "सबै बदल" shows its whole text and works. At
# the largest zoom, where the screen is too low for everything, the find bar
# keeps its two lines whole: the editor gives up its height first.
#
# usage: small_screen_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
SCREEN_SIZE=1024x600
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'लेख("hello")\n' >"$PROJECT/hello.tvk"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"
quick_open "hello"
shot 1-opened

step "the window lies on the screen"
expect_on_screen "$WID" "the main window"
# The status bar's bottom edge: "Ln 1, Col 1" in grey on its dark strip.
(($(colour_count 1-opened 2B2B3D 0 "$((SCREEN_HEIGHT - 12))" 300 8) > 500)) \
  || fail "the status bar is not at the bottom of the screen"

step "the tool bar's run button, at the right edge, runs the file"
xdotool mousemove --window "$WID" "$((SCREEN_WIDTH - 94))" 20 click 1
wait_for 100 grep -qx 'run' "$FAKE_TARVIK_LOG" || fail "a click on the run button did not start the compiler"
sleep 1
shot 2-run

step "go to line opens on the screen"
xdotool key ctrl+g
wait_for 30 has_other_window || fail "Ctrl+G did not open go to line"
sleep 0.5
expect_on_screen "$(other_windows | head -1)" "the go to line dialog"
shot 3-go-to-line
xdotool key Escape
wait_for 30 has_no_other_window || fail "Escape did not close go to line"

step "half as wide: the replace row on a second line, and replace-all works"
xdotool windowsize "$WID" 600 "$SCREEN_HEIGHT"
sleep 1
xdotool key ctrl+h
sleep 0.5
typed "hello"
xdotool key Tab
typed "bye"
sleep 0.5
shot 4-narrow-replace
# The second line of the bar: "सबै बदल" is the last button, its whole text
# drawn in white between x 470 and 540 (cut, only a sliver of it was).
(($(colour_count 4-narrow-replace FFFFFF 430 103 150 20 60) > 40)) || fail "the replace row's buttons are not on a second line"
xdotool mousemove --window "$WID" 505 113 click 1
sleep 0.5
xdotool key Escape ctrl+s
wait_for 50 grep -q 'bye' "$PROJECT/hello.tvk" || fail "\"सबै बदल\" on the second line did not replace (file: $(cat "$PROJECT/hello.tvk"))"
shot 5-replaced

step "at zoom 2.0 the find bar keeps its two lines whole"
xdotool windowsize "$WID" "$SCREEN_WIDTH" "$SCREEN_HEIGHT"
for _ in $(seq 10); do xdotool key ctrl+equal; sleep 0.2; done
xdotool key ctrl+h
sleep 1
shot 6-zoomed-replace
# The bar starts at y 128 below the zoomed tool and menu bars, and ends in
# its divider-coloured bottom line: its two lines need 120 px at zoom 2.0
# (squeezed, the line was at 199, and the tops of the buttons' letters cut).
bar_end=$($PY "$E2E_DIR/xhelper.py" column 700 128 400 | awk '$2 == "3B3B4D" { print $1; exit }')
[ -n "$bar_end" ] && ((bar_end >= 245)) || fail "the find bar was squeezed at zoom 2.0 (its bottom line at y '$bar_end')"
echo "PASS: the window fits a small screen and a narrow window"
