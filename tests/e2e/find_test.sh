#!/usr/bin/env bash
# Find and replace in a large file in the real window: a word far down a file
# of 60,000 lines is found from the find field and Enter, the typed letter
# takes its place; the bar opened again takes a new word in place of the
# previous one; a double click on "सबै बदल", as learners click buttons,
# changes every one of 60,000 matches once (the replacement holds the word
# searched for, so a second replace-all would show), Escape then still
# closes the bar, and one Ctrl+Z brings them all back. In a small file, where
# the first replace-all is over before the second click comes, a double click
# changes each match once too.
#
# usage: find_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
lines() {
  awk -v far="$1" -v word="${2:-total}" \
    'BEGIN { for (i = 1; i <= 60000; i++) printf "row %d %s = %d + 1%s\n", i, word, i, (i == 45000 ? " " far : "") }'
}
lines needle >"$PROJECT/big.tvk"
printf 'total = total + 1\n' >"$PROJECT/small.tvk"
start_ide "$PROJECT"

step "open the large file"
quick_open "big"
sleep 3
shot 1-opened

step "find a word 45,000 lines down, Enter, Escape, type over it"
xdotool key ctrl+f
sleep 0.5
typed "needle"
sleep 1
shot 2-found
xdotool key Escape
typed "X"
xdotool key ctrl+s
lines X >"$WORK/expected-found.tvk"
wait_for 100 cmp -s "$PROJECT/big.tvk" "$WORK/expected-found.tvk" \
  || fail "the typed letter did not replace the match: $(diff "$PROJECT/big.tvk" "$WORK/expected-found.tvk" | head -5)"
shot 3-typed-over

step "double-click replace-all for 60,000 matches, then undo them in one step"
# The bar opens again with the previous query selected: the typed word
# takes its place.
xdotool key ctrl+h
sleep 0.5
typed "total"
xdotool key Tab
typed "subtotal"
sleep 1
shot 4-replace-mode
xdotool mousemove --window "$WID" 885 82 click --repeat 2 --delay 150 1
sleep 3
xdotool key Escape ctrl+s
lines X subtotal >"$WORK/expected-replaced.tvk"
wait_for 100 cmp -s "$PROJECT/big.tvk" "$WORK/expected-replaced.tvk" \
  || fail "replace-all did not change every match once: $(diff "$PROJECT/big.tvk" "$WORK/expected-replaced.tvk" | head -5)"
shot 5-replaced
keys ctrl+z ctrl+s
wait_for 100 cmp -s "$PROJECT/big.tvk" "$WORK/expected-found.tvk" \
  || fail "one undo did not bring the matches back: $(diff "$PROJECT/big.tvk" "$WORK/expected-found.tvk" | head -5)"
shot 6-undone

step "double-click replace-all in a small file"
quick_open "small"
sleep 1
xdotool key ctrl+h
sleep 0.5
typed "total"
xdotool key Tab
typed "subtotal"
sleep 0.5
xdotool mousemove --window "$WID" 885 82 click --repeat 2 --delay 150 1
sleep 1
shot 7-small-replaced
xdotool key Escape ctrl+s
wait_for 50 grep -qx 'subtotal = subtotal + 1' "$PROJECT/small.tvk" \
  || fail "a double click on replace-all did not change each match once: $(cat "$PROJECT/small.tvk")"
echo "PASS: find and replace in a large file"
