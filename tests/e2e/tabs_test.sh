#!/usr/bin/env bash
# A double click on a tab's close mark closes that tab, not the next one too
# when it slides under the pointer. The tab strip with many tabs: the newly
# opened (active) tab is always
# scrolled into view, the wheel scrolls the strip, and a very long file name is
# cut in the middle instead of filling the strip. A tab shown long ago, many
# tabs back, still has its caret and its undo history.
#
# usage: tabs_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
LONG="a-very-long-file-name-that-would-fill-the-whole-tab-strip.tvk"
printf 'long\n' >"$PROJECT/$LONG"
for i in 01 02 03 04 05 06 07 08 09 10 11 12 13 14; do printf 'file %s\n' "$i" >"$PROJECT/file-$i.tvk"; done
start_ide "$PROJECT"

# The explorer lists the long name first, then file-01 ... file-14, 26 px apart.
row_y() { echo $((147 + 26 * $1)); }
# Pixels of the active tab's accent top border in the strip.
STRIP_TOP="221 66 1059 4"
accent_in_strip() { colour_count "$1" 7C4DFF $STRIP_TOP 30; }

step "a double click on a tab's close mark closes that tab only"
for i in 1 2 3; do
  xdotool mousemove --window "$WID" 90 "$(row_y "$i")" click 1
  sleep 0.4
done
# file-03, beside file-02, gets unsaved changes: its mark becomes a dot.
quick_open "file-03"
typed "x"
sleep 0.3
# The marks' middles on the line through the tabs' middle. A tab's name and
# mark are runs of pixels that are not a tab's background, less than 20 px
# apart; its mark is the last run; more than 20 px lie between two tabs.
marks_x() {
  $PY "$E2E_DIR/xhelper.py" row 84 221 1100 | awk '
    $2 == "252535" || $2 == "1E1E2E" { next }
    last && $1 - last > 20 { print int((run + last) / 2) }
    !last || $1 - last > 6 { run = $1 }
    { last = $1 }
    END { if (last) print int((run + last) / 2) }'
}
read -r _ SECOND_MARK _ <<<"$(echo $(marks_x))"
[ -n "$SECOND_MARK" ] || fail "no close mark found on file-02's tab"
xdotool mousemove --window "$WID" "$SECOND_MARK" 84 click --repeat 2 --delay 150 1
sleep 0.5
shot 0-double-clicked-mark
dot_pixels() { colour_count "$1" 7C4DFF 221 78 1059 12 30; }
(($(dot_pixels 0-double-clicked-mark) > 20)) || fail "the second click closed file-03 too"

step "open fourteen files from the explorer"
for i in $(seq 1 14); do
  xdotool mousemove --window "$WID" 90 "$(row_y "$i")" click 1
  sleep 0.4
done
sleep 0.5
shot 1-fourteen-tabs
(($(accent_in_strip 1-fourteen-tabs) > 100)) || fail "the newly opened tab is not in view"

step "the wheel scrolls the strip"
xdotool mousemove --window "$WID" 700 84
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool click 4; sleep 0.05; done
sleep 0.5
shot 2-wheel-back
(($(accent_in_strip 2-wheel-back) < 10)) || fail "the wheel did not scroll the strip back"
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool click 5; sleep 0.05; done
sleep 0.5
shot 3-wheel-forward
(($(accent_in_strip 3-wheel-forward) > 100)) || fail "the wheel did not scroll the strip forward again"

step "a long name is cut"
xdotool mousemove --window "$WID" 90 "$(row_y 0)" click 1
sleep 1
shot 4-long-name
# The active tab's border is as wide as the tab (2 px high at this zoom).
width=$(( $(accent_in_strip 4-long-name) / 2 ))
((width > 60 && width < 260)) || fail "the long name's tab is $width px wide"

step "a tab shown many tabs ago keeps its caret and undo history"
quick_open "file-02"
keys ctrl+End
typed "A"
for i in 10 11 12 13 14 01 03 04 05 06; do quick_open "file-$i"; done
quick_open "file-02"
typed "B"
xdotool key ctrl+s
wait_for 50 grep -qx AB "$PROJECT/file-02.tvk" || fail "the caret moved: $(od -c "$PROJECT/file-02.tvk" | head -3)"
shot 5-caret-kept
keys ctrl+z ctrl+s
printf 'file 02\n' >"$WORK/file-02-before.tvk"
wait_for 50 cmp -s "$PROJECT/file-02.tvk" "$WORK/file-02-before.tvk" \
  || fail "undo did not bring the text back: $(od -c "$PROJECT/file-02.tvk" | head -3)"

echo "PASS: the tab strip scrolls and keeps the active tab in view; an old tab keeps its caret and undo"
