#!/usr/bin/env bash
# At zoom 2.0 every screen and dialog fits the 1280x800 window and screen: the
# window never changes its size, every dialog lies wholly on the screen, and
# quick open and the palette keep one size while the user types. The new
# project screen, which once grew the window, is walked through every zoom
# step from 0.5 to 2.0 (Ctrl + wheel) and back.
#
# usage: zoom_fit_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'one\ntwo\n' >"$PROJECT/a.tvk"
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do printf 'x\n' >"$PROJECT/more-$i.tvk"; done
start_ide "$PROJECT"

open_dialog() {
  xdotool key "$1"
  wait_for 30 has_other_window || fail "$1 did not open $2"
  sleep 0.5
  DIALOG=$(other_windows | head -1)
  expect_on_screen "$DIALOG" "$2"
  expect_window_size "with $2 open"
}
close_dialog() {
  xdotool key Escape
  wait_for 30 has_no_other_window || fail "Escape did not close $1"
  sleep 0.3
}
# Types into a search dialog and checks that it keeps its place and size.
type_keeps_size() {
  local before after
  before=$(geometry "$DIALOG")
  for text in "$@"; do
    typed "$text"
    sleep 0.5
    after=$(geometry "$DIALOG")
    [ "$after" = "$before" ] || fail "$1 moved or resized while typing \"$text\": $before -> $after"
  done
}

step "zoom the workspace to 2.0"
for _ in 1 2 3 4 5 6 7 8 9 10 11; do keys ctrl+equal; sleep 0.2; done
sleep 1
shot 1-workspace
(($(colour_count 1-workspace 3B3B4D 440 400 1 150 4) > 120)) || fail "the workspace is not at zoom 2.0"
expect_window_size "the workspace at 2.0"

step "quick open and the palette fit and keep their size"
open_dialog ctrl+p "quick open"
shot 2a-quick-open
type_keeps_size "more" "zzz"
shot 2b-quick-open-no-match
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
type_keeps_size "a.tvk"
xdotool key Return
wait_for 30 has_no_other_window || fail "Enter did not open a.tvk"
sleep 0.5
open_dialog ctrl+shift+p "the palette"
shot 3a-palette
type_keeps_size "save" "xyz"
shot 3b-palette-no-match
close_dialog "the palette"

step "the other dialogs fit"
open_dialog ctrl+g "go to line"
shot 4-go-to-line
close_dialog "go to line"
open_dialog F2 "the rename dialog"
shot 5-rename
close_dialog "the rename dialog"
xdotool key ctrl+shift+p
wait_for 30 has_other_window || fail "the palette did not open"
typed "about"
xdotool key Return
sleep 1
DIALOG=$(other_windows | head -1)
[ -n "$DIALOG" ] || fail "the about dialog did not open"
expect_on_screen "$DIALOG" "the about dialog"
shot 6-about
close_dialog "the about dialog"
# a.tvk is the first row of the explorer (52 px rows at this zoom).
xdotool mousemove --window "$WID" 120 284 click 1
sleep 0.5
open_dialog Delete "the delete question"
shot 7-delete
close_dialog "the delete question"
xdotool mousemove --window "$WID" 800 300 click 1
typed "dirty"
# The explorer's home tab.
xdotool mousemove --window "$WID" 68 167 click 1
wait_for 30 has_other_window || fail "going home with a dirty file did not ask"
DIALOG=$(other_windows | head -1)
expect_on_screen "$DIALOG" "the discard question"
shot 8-discard
xdotool key Tab space
wait_for 30 has_no_other_window || fail "the discard question did not close"
sleep 1

step "the welcome screen and the new project screen"
shot 9-welcome
expect_window_size "the welcome screen at 2.0"
xdotool key ctrl+shift+n
sleep 1
shot 10a-new-project-2.0
expect_window_size "the new project screen at 2.0"
# Down to 0.5 and up to 2.0 again with Ctrl + wheel, which works on this screen.
wheel() {
  xdotool keydown ctrl
  xdotool click "$1"
  xdotool keyup ctrl
  sleep 0.3
}
xdotool mousemove --window "$WID" 640 400
for step in 19 18 17 16 15 14 13 12 11 10 9 8 7 6 5; do
  wheel 5
  expect_window_size "the new project screen at zoom step $step"
done
shot 10b-new-project-0.5
for step in 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
  wheel 4
  expect_window_size "the new project screen at zoom step $step"
  [ "$step" = 16 ] && shot 10c-new-project-1.6
done
shot 10d-new-project-2.0-again

step "a narrow window at zoom 1.0 (screenshot only)"
# The back button floats at the top-left corner.
xdotool mousemove --window "$WID" 80 72 click 1
sleep 1
xdotool key ctrl+0
sleep 0.5
xdotool windowsize "$WID" 500 800
sleep 1
shot 11-narrow-welcome

echo "PASS: every screen and dialog fits at zoom 2.0"
