#!/usr/bin/env bash
# KivsUninstaller's page slide as the user sees it: under an Xvfb of its own, the demo installed
# into a temporary home, the installed uninstaller started, its Uninstall button clicked, and the
# time from the click to page 2 at its resting place on the screen (the left end of its progress
# bar in the bar's silver, read straight from the X server every 2 ms). Every run installs the
# demo anew, as the uninstall removes it. Prints the milliseconds of each run, one per line.
#
#   uninstaller_slide.sh <build folder> <runs>
set -euo pipefail

build=$(cd "$1" && pwd)
runs=$2
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
screen_setup uninstaller_slide.sh
pixel_wait=$(screen_helper "$build" pixel_wait)
folder="$HOME/opt/Bench Demo"

# The Uninstall button's face in its leave colour; the left end of page 2's bar at rest.
face=8c9556 face_x=$((528 + 12)) face_y=$((312 + 10))
bar_x=242 bar_y=264

for ((i = 0; i < runs; i++)); do
    rm -rf "$folder"
    install_demo "$build" "$folder"
    # The pointer away from where the button will be: over it, the face shows its hover colour.
    xdotool mousemove 0 0
    "$folder/KivsUninstaller" >"$bench_tmp/program.log" 2>&1 &
    pid=$!
    wid=$(screen_window "$pid" 'Bench Demo Uninstaller')
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    "$pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 10000 >/dev/null || die "run $i: no painted window"
    pressed=${EPOCHREALTIME/,/.}
    xdotool mousemove --window "$wid" $((528 + 68)) $((312 + 20)) click 1
    seen=$("$pixel_wait" $((X + bar_x)) $((Y + bar_y)) c0c0c0 10000) || die "run $i: page 2 did not arrive"
    elapsed_ms "$pressed" "$seen"
    stop_program
done
