#!/usr/bin/env bash
# Starts a program on the current X display, waits for its first window, saves a
# screenshot of the whole screen and ends the program.
# Usage: screenshot.sh SCREENSHOT.png PROGRAM [ARG]...
# With SCREENSHOT_MAIN_TITLE set, it waits for the window of that title instead and
# confirms every message box the program shows before it (Return).
set -euo pipefail
shot="$1"; shift
name="$(basename "$1")"
# The program's visible windows other than the main one are its boxes.
program_windows() { xdotool search --onlyvisible --class "$name" 2>/dev/null || true; }
main_window_shown() {
  for window in $(program_windows); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$SCREENSHOT_MAIN_TITLE" ] && return 0
  done
  return 1
}
confirm_boxes() {
  for window in $(program_windows); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$SCREENSHOT_MAIN_TITLE" ] && continue
    timeout 2 xdotool windowfocus --sync "$window" key Return >/dev/null 2>&1 || true
  done
}
"$@" &
pid=$!
shown=0
for _ in $(seq 1 150); do  # up to 30 s
  if [ -n "${SCREENSHOT_MAIN_TITLE:-}" ]; then
    confirm_boxes
    if main_window_shown; then shown=1; break; fi
  # Qt names its windows' class after the program.
  elif xwininfo -root -tree 2>/dev/null | grep -qi "(\"$name\" "; then shown=1; break; fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name ended before it showed a window" >&2
    wait "$pid" || true
    exit 1
  fi
  sleep 0.2
done
[ "$shown" = 1 ] || echo "$name showed no window within 30 s; taking the screenshot anyway" >&2
sleep 2  # let the window paint
# A box shown just after the window (e.g. the set-up's success) is confirmed too.
if [ -n "${SCREENSHOT_MAIN_TITLE:-}" ]; then
  confirm_boxes
  sleep 1
fi
import -window root "$shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
