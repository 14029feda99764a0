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
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/.." && pwd)
tmp=$(mktemp -d)
XVFB_PID=
pid=
cleanup() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    if [ -n "$XVFB_PID" ]; then kill "$XVFB_PID" 2>/dev/null || true; wait "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$tmp"
}
trap cleanup EXIT
die() { echo "uninstaller_slide.sh: $*" >&2; exit 1; }

pixel_wait="$build/tests/e2e/pixel_wait"
[ -x "$pixel_wait" ] || die "missing $pixel_wait (build first)"
# shellcheck source=../tests/e2e/xvfb.sh
source "$repo/tests/e2e/xvfb.sh"
start_own_xvfb || die "no Xvfb came up"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_STATE_HOME="$tmp/home/.local/state" XDG_RUNTIME_DIR="$tmp/runtime" KIV_REGISTRY_DIR="$tmp/registry"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
folder="$HOME/opt/Bench Demo"

# The Uninstall button's face in its leave colour; the left end of page 2's bar at rest.
face=8c9556 face_x=$((528 + 12)) face_y=$((312 + 10))
bar_x=242 bar_y=264

for ((i = 0; i < runs; i++)); do
    rm -rf "$folder"
    APP_NAME="Bench Demo" UNINSTALLER="$build/uninstaller/KivsUninstaller" KIVREG="$build/tools/kivreg/kivreg" \
        bash "$repo/examples/demo-install/install.sh" "$folder" >"$tmp/install.log" 2>&1 || die "the demo install failed"
    # The pointer away from where the button will be: over it, the face shows its hover colour.
    xdotool mousemove 0 0
    "$folder/KivsUninstaller" >"$tmp/program.log" 2>&1 &
    pid=$!
    wid=
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --pid "$pid" --name 'Bench Demo Uninstaller' 2>/dev/null | head -1 || true)
        [ -n "$wid" ] && break
        sleep 0.05
    done
    [ -n "$wid" ] || die "run $i: the uninstaller's window did not appear"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    "$pixel_wait" $((X + face_x)) $((Y + face_y)) "$face" 10000 >/dev/null || die "run $i: no painted window"
    pressed=${EPOCHREALTIME/,/.}
    xdotool mousemove --window "$wid" $((528 + 68)) $((312 + 20)) click 1
    seen=$("$pixel_wait" $((X + bar_x)) $((Y + bar_y)) c0c0c0 10000) || die "run $i: page 2 did not arrive"
    awk -v a="$pressed" -v b="$seen" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
done
