#!/usr/bin/env bash
# The gallery's themed form following the system's theme, as the user sees it: under an Xvfb of
# its own, "AppsUseLightTheme" written into the registry store, alternately 0 and 1, and each
# switch timed from the store's write to the window's content in the new colour on the screen
# (read straight from the X server every 2 ms). Prints the milliseconds of each switch, one per
# line.
#
#   themed_form_switch.sh <build folder> <switches>
set -euo pipefail

build=$(cd "$1" && pwd)
switches=$2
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
die() { echo "themed_form_switch.sh: $*" >&2; exit 1; }

gallery="$build/examples/gallery/gallery"
set_dword="$build/tests/registry_set_dword"
pixel_wait="$build/tests/e2e/pixel_wait"
[ -x "$gallery" ] && [ -x "$set_dword" ] && [ -x "$pixel_wait" ] || die "missing $gallery, $set_dword or $pixel_wait (build first)"

# shellcheck source=../tests/e2e/xvfb.sh
source "$repo/tests/e2e/xvfb.sh"
start_own_xvfb || die "no Xvfb came up"
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_STATE_HOME="$tmp/home/.local/state" XDG_RUNTIME_DIR="$tmp/runtime" KIV_REGISTRY_DIR="$tmp/registry"
export QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 QT_ENABLE_HIGHDPI_SCALING=0
export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-session-bus"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
key='Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

"$gallery" --themed-form >"$tmp/gallery.log" 2>&1 &
pid=$!
wid=
for _ in $(seq 200); do
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Kivra themed form$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
done
[ -n "$wid" ] || die "the themed form did not appear"
eval "$(xdotool getwindowgeometry --shell "$wid")"
# A free spot of the content, near its bottom left.
x=$((X + 300)) y=$((Y + HEIGHT - 20))
"$pixel_wait" "$x" "$y" f3f3f3 10000 >/dev/null || die "the form is not light at the start"

for ((i = 0; i < switches; i++)); do
    if ((i % 2 == 0)); then value=0 colour=202020; else value=1 colour=f3f3f3; fi
    "$pixel_wait" "$x" "$y" "$colour" 10000 >"$tmp/seen" &
    watcher=$!
    "$set_dword" "$KIV_REGISTRY_DIR" "$key" AppsUseLightTheme "$value" || die "could not write the store"
    written=${EPOCHREALTIME/,/.}
    wait "$watcher" || die "switch $i: the window did not turn $colour"
    awk -v w="$written" -v s="$(cat "$tmp/seen")" 'BEGIN { printf "%.1f\n", (s - w) * 1000 }'
done
