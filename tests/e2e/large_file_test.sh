#!/usr/bin/env bash
# Large files in the real window: a file of 60,000 lines, which arrives in the
# editor a stretch at a time, opens with the caret at its top, where the first
# letter typed lands; a file whose one line is a million characters long opens
# without freezing the window (the caret keeps blinking), a letter typed in
# that line is saved there, and find and replace-all go through its 250,000
# matches; a replace-all through the 60,000 lines is undone in one step.
#
# usage: large_file_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
awk 'BEGIN { for (i = 1; i <= 60000; i++) printf "राख क%d = %d + 1\n", i, i }' >"$PROJECT/many.tvk"
awk 'BEGIN { printf "लेख ("; for (i = 0; i < 250000; i++) printf "क + "; printf "१)\n" }' >"$PROJECT/wide.tvk"
cp "$PROJECT/many.tvk" "$WORK/many.tvk"
cp "$PROJECT/wide.tvk" "$WORK/wide.tvk"
start_ide "$PROJECT"

# Replaces every "+" with "-" from the replace bar ("सबै बदल"), then closes
# the bar and saves; the clock starts at the click.
replace_all_and_save() {
  xdotool key ctrl+h
  sleep 0.5
  keys ctrl+a
  typed "+"
  xdotool key Tab
  typed "-"
  sleep 1
  started=$(date +%s%N)
  xdotool mousemove --window "$WID" 885 82 click 1
  sleep 0.5
  xdotool key Escape ctrl+s
}

# The start of the first rows, where the caret blinks (below the notice shown
# while a file is still arriving, or without it).
CARET="280 100 40 60"

step "open 60,000 lines: the caret stays at the top while the text arrives"
quick_open "many"
sleep 4
shot 1-many-opened
typed "Z"
xdotool key ctrl+s
{ printf 'Z'; cat "$WORK/many.tvk"; } >"$WORK/many-expected.tvk"
wait_for 100 cmp -s "$PROJECT/many.tvk" "$WORK/many-expected.tvk" \
  || fail "the letter typed after opening did not land at the top: $(cmp "$PROJECT/many.tvk" "$WORK/many-expected.tvk")"
shot 2-many-typed

step "open a line of a million characters: the window never freezes"
quick_open "wide"
still=$(longest_still 6 $CARET)
echo "longest still caret while the long line opened: $still ms"
shot 3-wide-opened
((still < 1000)) || fail "the window froze for $still ms while the long line opened"

step "type in the long line and save"
typed "Y"
xdotool key ctrl+s
{ printf 'Y'; cat "$WORK/wide.tvk"; } >"$WORK/wide-expected.tvk"
wait_for 300 cmp -s "$PROJECT/wide.tvk" "$WORK/wide-expected.tvk" \
  || fail "the letter typed in the long line was not saved there: $(cmp "$PROJECT/wide.tvk" "$WORK/wide-expected.tvk")"
shot 4-wide-typed

step "find '+' in the long line (250,000 matches), type over the first, save"
xdotool key ctrl+f
sleep 0.5
started=$(date +%s%N)
typed "+"
xdotool key Escape
typed "W"
xdotool key ctrl+s
{ printf 'Y'; sed 's/+/W/' "$WORK/wide.tvk"; } >"$WORK/wide-found.tvk"
wait_for 150 cmp -s "$PROJECT/wide.tvk" "$WORK/wide-found.tvk" \
  || fail "the first match in the long line was not found and typed over: $(cmp "$PROJECT/wide.tvk" "$WORK/wide-found.tvk")"
echo "found, typed over and saved after $((($(date +%s%N) - started) / 1000000)) ms"
shot 5-wide-found

step "replace all 249,999 '+' left in the long line at once, save"
replace_all_and_save
sed 's/+/-/g' "$WORK/wide-found.tvk" >"$WORK/wide-replaced.tvk"
wait_for 150 cmp -s "$PROJECT/wide.tvk" "$WORK/wide-replaced.tvk" \
  || fail "replace-all did not change every match in the long line: $(cmp "$PROJECT/wide.tvk" "$WORK/wide-replaced.tvk")"
echo "replaced and saved after $((($(date +%s%N) - started) / 1000000)) ms"
shot 6-wide-replaced

step "replace all in 60,000 lines, save; undo brings every line back, save"
quick_open "many"
replace_all_and_save
sed 's/+/-/' "$WORK/many-expected.tvk" >"$WORK/many-replaced.tvk"
wait_for 300 cmp -s "$PROJECT/many.tvk" "$WORK/many-replaced.tvk" \
  || fail "replace-all did not change every line: $(cmp "$PROJECT/many.tvk" "$WORK/many-replaced.tvk")"
xdotool key ctrl+z ctrl+s
wait_for 150 cmp -s "$PROJECT/many.tvk" "$WORK/many-expected.tvk" \
  || fail "undo did not bring every line back: $(cmp "$PROJECT/many.tvk" "$WORK/many-expected.tvk")"
shot 7-many-undone

echo "PASS: large files open at their top, without freezing the window"
