#!/usr/bin/env bash
# On a screen smaller than the window's usual 1280x800 (a small laptop, or a
# large display scale) the window fills the screen instead of reaching past
# its edges: the tool bar's run button at the right and the status bar at the
# bottom can be seen and clicked, and dialogs lie wholly on the screen.
#
# usage: small_screen_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
SCREEN_SIZE=1024x600
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'लेख("नमस्ते")\n' >"$PROJECT/hello.tvk"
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
echo "PASS: the window fits a small screen"
