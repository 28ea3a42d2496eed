#!/usr/bin/env bash
# Typing past the right edge of a line scrolls the view sideways: the other
# rows, drawn again at their new place from the shaping they kept, look
# exactly as when the file is opened afresh at that place, and the typed text
# is in the file.
#
# usage: sideways_typing_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
for i in $(seq 1 30); do
  printf 'राख योगफल%d = पहिलो + दोस्रो * २.५ - १० # पङ्क्ति %d: यो लामो टिप्पणी दायाँ किनाराभन्दा पर पुग्छ र अझै अगाडि जान्छ\n' "$i" "$i"
done >"$PROJECT/main.tvk"
export PATH="$FAKE_BIN:$PATH"
start_ide "$PROJECT"

# The rows below the first one, right of the line numbers, above the bottom panel.
ROWS="290 130 980 440"

step "type past the right edge of the first line"
quick_open "main.tvk"
xdotool key ctrl+Home
xdotool type --delay 15 "$(printf 'a%.0s' $(seq 1 160))"
sleep 1
shot 1-typed
xdotool key ctrl+s
wait_for 50 grep -q "^a\{160\}राख योगफल1 " "$PROJECT/main.tvk" || fail "the typed text is not in the file: $(head -c 200 "$PROJECT/main.tvk")"
# The other rows still show their text's ends after the sideways scroll.
(($(colour_count 1-typed 1E1E2E $ROWS 12) < 980 * 440)) || fail "the rows are empty after the sideways scroll"

step "the same place opened afresh looks the same"
xdotool key ctrl+w
sleep 0.5
quick_open "main.tvk"
sleep 1
shot 2-opened-again
$PY "$E2E_DIR/xhelper.py" same-area "$SHOTS/1-typed.png" "$SHOTS/2-opened-again.png" $ROWS \
  || fail "the rows scrolled sideways differ from the same rows opened afresh"

echo "PASS: typing scrolls sideways and the rows look as when opened afresh"
