#!/usr/bin/env bash

# SPDX-FileCopyrightText: 2026 The arrayswap authors
#
# SPDX-License-Identifier: GPL-3.0-or-later

# Starts the installed Windows program under Wine on the X display in
# $DISPLAY, with nothing of Qt on Wine's path, and checks what the user sees:
# the caption, the client area of 987 x 672 and the first tab, Start and a
# few steps with Next (a yellow line in the listing); keeps a screenshot.
#
#   scripts/windows-window.sh PROGRAM.exe SCREENSHOT.png
set -euo pipefail

exe=$(realpath "$1")
shot=$(realpath -m "$2")
caption='Обработка двумерных массивов. Обмен столбцов массива.'
fail() {
    echo "windows-window: $*" >&2
    exit 1
}

# Only the folder itself: no Qt, no MinGW runtime from this machine.
(cd / && exec env -u WINEPATH -u QT_PLUGIN_PATH -u QT_QPA_PLATFORM wine "$exe") &
program=$!
stop() { kill "$program" 2>/dev/null || true; }
trap stop EXIT

window=$(timeout 120 xdotool search --sync --onlyvisible --name "^${caption//./\\.}\$" | head -n 1) ||
    fail "no window with the caption \"$caption\" came up"
[ "$(xdotool getwindowname "$window")" = "$caption" ] || fail "the caption is \"$(xdotool getwindowname "$window")\""
# Without a window manager, Wine's X window is the client area.
size=$(xwininfo -id "$window" | awk '/^ *Width:/ {w = $2} /^ *Height:/ {h = $2} END {print w "x" h}')
[ "$size" = 987x672 ] || fail "the client area is $size, not 987x672"
echo "caption \"$caption\", client area $size"

# Start, then four steps with Next: the buttons sit in the bar along the
# bottom of the first tab, Start from 0 to 81 and Next from 81 to 156 pixels.
sleep 2
click() {
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.7
}
click 40 649
for _ in 1 2 3 4; do click 118 649; done
sleep 1
import -window "$window" "$shot"

# How many pixels of one colour a part of the screenshot holds.
count() {
    convert "$shot" -crop "$2" +repage -fill black +opaque "$1" -fill white -opaque "$1" \
        -format '%[fx:round(mean*w*h)]' info:
}
# The listing (left) has the line about to run in yellow; the screen area
# (lower right) shows its cream background: both only on the first tab.
yellow=$(count 'rgb(255,255,0)' 440x560+5+55)
cream=$(count 'rgb(255,251,240)' 480x200+470+410)
echo "listing: $yellow yellow pixels; screen area: $cream cream pixels"
[ "$yellow" -gt 2000 ] || fail "no line of the listing is yellow after Start and Next: see $shot"
[ "$cream" -gt 20000 ] || fail "the screen area is not to be seen: see $shot"

# Closing the window ends the program cleanly.
# (xdotool complains about the focus on a display without a window manager.)
xdotool key --window "$window" alt+F4 2>/dev/null
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program" 2>/dev/null && fail "the program still runs after its window was closed"
wait "$program" || fail "the program ended with status $?"
trap - EXIT
echo "screenshot: $shot"
