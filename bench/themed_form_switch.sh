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
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
screen_setup themed_form_switch.sh

gallery="$build/examples/gallery/gallery"
set_dword="$build/tests/registry_set_dword"
pixel_wait=$(screen_helper "$build" pixel_wait)
[ -x "$gallery" ] && [ -x "$set_dword" ] || die "missing $gallery or $set_dword (build first)"
key='Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

"$gallery" --themed-form >"$bench_tmp/gallery.log" 2>&1 &
pid=$!
wid=$(screen_window "$pid" '^Kivra themed form$' 0.1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
# A free spot of the content, near its bottom left.
x=$((X + 300)) y=$((Y + HEIGHT - 20))
"$pixel_wait" "$x" "$y" f3f3f3 10000 >/dev/null || die "the form is not light at the start"

for ((i = 0; i < switches; i++)); do
    if ((i % 2 == 0)); then value=0 colour=202020; else value=1 colour=f3f3f3; fi
    "$pixel_wait" "$x" "$y" "$colour" 10000 >"$bench_tmp/seen" &
    watcher=$!
    "$set_dword" "$KIV_REGISTRY_DIR" "$key" AppsUseLightTheme "$value" || die "could not write the store"
    written=${EPOCHREALTIME/,/.}
    wait "$watcher" || die "switch $i: the window did not turn $colour"
    elapsed_ms "$written" "$(cat "$bench_tmp/seen")"
done
