#!/usr/bin/env bash
# A program started with F5 never outlives the IDE, however the IDE ends:
#   1. SIGTERM and SIGHUP (a logout, a closed terminal): the program and the
#      child it started both end, and the IDE quits;
#   2. SIGKILL, which nothing can catch: on Linux the program that the IDE
#      started ends with it (its parent-death signal).
# The fake compiler's "loop" directive runs forever with a child of its own
# and writes "PID CHILDPID" to loop.tvk.looping.
#
# usage: programs_end_with_ide_test.sh IDE_BINARY FAKE_BIN_DIR SCREENSHOT_DIR TARVIK_BIN_DIR
source "$(dirname "$0")/lib.sh"

PROJECT="$WORK/project"
mkdir -p "$PROJECT"
printf 'loop\n' >"$PROJECT/loop.tvk"
export PATH="$FAKE_BIN:$PATH"

# Running means neither gone nor a zombie waiting to be reaped.
running() {
  local state
  state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1) || return 1
  [ -n "$state" ] && [ "$state" != Z ]
}
ended() { ! running "$1"; }

# Starts the IDE, opens loop.tvk with Ctrl+P and runs it with F5.
run_loop() {
  rm -f "$PROJECT/loop.tvk.looping"
  start_ide "$PROJECT"
  xdotool key ctrl+p
  sleep 1
  xdotool type --delay 50 "loop"
  sleep 0.5
  xdotool key Return
  sleep 1
  xdotool mousemove --window "$WID" 760 300 click 1
  sleep 0.3
  xdotool key F5
  wait_for 100 test -s "$PROJECT/loop.tvk.looping" || fail "F5 did not start the program"
  read -r PROGRAM CHILD <"$PROJECT/loop.tvk.looping"
  running "$PROGRAM" && running "$CHILD" || fail "the program is not running"
}

for signal in TERM HUP; do
  step "SIG$signal to the IDE"
  run_loop
  shot "1-running-before-$signal"
  kill -s "$signal" "$IDE_PID"
  wait_for 100 ended "$IDE_PID" || fail "the IDE did not quit on SIG$signal"
  IDE_PID=
  wait_for 50 ended "$PROGRAM" || fail "the program outlived the IDE after SIG$signal"
  wait_for 50 ended "$CHILD" || fail "the program's child outlived the IDE after SIG$signal"
done

step "SIGKILL to the IDE"
run_loop
kill -s KILL "$IDE_PID"
wait "$IDE_PID" 2>/dev/null
IDE_PID=
wait_for 50 ended "$PROGRAM" || { kill -s KILL "$CHILD" "$PROGRAM"; fail "the program outlived the killed IDE"; }
# What the program itself started is out of reach once the IDE is gone.
kill -s KILL "$CHILD" 2>/dev/null

echo "PASS: programs end with the IDE"
