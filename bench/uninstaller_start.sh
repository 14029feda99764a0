#!/usr/bin/env bash
# KivsUninstaller's start as the user meets it: under an Xvfb of its own, the demo install in
# a temporary home, then the installed uninstaller launched again and again; each run is timed
# from the launch to its window on screen with the Uninstall button painted (the button's face
# read straight from the X server every 2 ms). One untimed run first warms the caches and finds
# where the window opens. Prints the milliseconds of each timed run, one per line.
#
#   uninstaller_start.sh <build folder> <runs>
set -euo pipefail

build=$(cd "$1" && pwd)
runs=$2
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
screen_setup uninstaller_start.sh
pixel_wait=$(screen_helper "$build" pixel_wait)
folder="$HOME/opt/Bench Demo"
install_demo "$build" "$folder"
program="$folder/KivsUninstaller"

# The Uninstall button's face in its leave colour, 12 px into the button.
face=8c9556
face_x=$((528 + 12))
face_y=$((312 + 10))

"$program" >"$bench_tmp/program.log" 2>&1 &
pid=$!
wid=$(screen_window "$pid" 'Bench Demo Uninstaller' 0.1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
"$pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 5000 >/dev/null || die "no button face at the window's place"
stop_program

for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/,/.}
    "$program" >"$bench_tmp/program.log" 2>&1 &
    pid=$!
    seen=$("$pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 10000) || die "run $i: no painted window"
    elapsed_ms "$start" "$seen"
    stop_program
done
