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
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
tmp=$(mktemp -d)
XVFB_PID=
pid=

cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "uninstaller_start.sh: $*" >&2; exit 1; }

# shellcheck source=../tests/e2e/xvfb.sh
source "$repo/tests/e2e/xvfb.sh"
start_own_xvfb || die "no Xvfb came up"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_STATE_HOME="$tmp/home/.local/state" XDG_RUNTIME_DIR="$tmp/runtime" KIV_REGISTRY_DIR="$tmp/registry"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

cc -O1 -o "$tmp/pixel_wait" "$repo/tests/e2e/pixel_wait.c" -lX11 || die "could not build pixel_wait"
folder="$HOME/opt/Bench Demo"
APP_NAME="Bench Demo" UNINSTALLER="$build/uninstaller/KivsUninstaller" KIVREG="$build/tools/kivreg/kivreg" \
    bash "$repo/examples/demo-install/install.sh" "$folder" >"$tmp/install.log" 2>&1 || die "the demo install failed"
program="$folder/KivsUninstaller"

# The Uninstall button's face in its leave colour, 12 px into the button.
face=8c9556
face_x=$((528 + 12))
face_y=$((312 + 10))

stop_program() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

"$program" >"$tmp/program.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 100); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name 'Bench Demo Uninstaller' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || die "the uninstaller's window did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
"$tmp/pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 5000 >/dev/null || die "no button face at the window's place"
stop_program

for ((i = 0; i < runs; i++)); do
    start=${EPOCHREALTIME/,/.}
    "$program" >"$tmp/program.log" 2>&1 &
    pid=$!
    seen=$("$tmp/pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 10000) || die "run $i: no painted window"
    awk -v a="$start" -v b="$seen" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
    stop_program
done
