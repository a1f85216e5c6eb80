#!/usr/bin/env bash
# Starts a program on the current X display, waits for its first window, saves a
# screenshot of the whole screen and ends the program.
# Usage: screenshot.sh SCREENSHOT.png PROGRAM [ARG]...
set -euo pipefail
shot="$1"; shift
name="$(basename "$1")"
"$@" &
pid=$!
shown=0
for _ in $(seq 1 150); do  # up to 30 s
  # Qt names its windows' class after the program.
  if xwininfo -root -tree 2>/dev/null | grep -qi "(\"$name\" "; then shown=1; break; fi
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "$name ended before it showed a window" >&2
    wait "$pid" || true
    exit 1
  fi
  sleep 0.2
done
[ "$shown" = 1 ] || echo "$name showed no window within 30 s; taking the screenshot anyway" >&2
sleep 2  # let the window paint
import -window root "$shot"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
