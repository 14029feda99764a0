#!/usr/bin/env bash
# Restarts keep the stored window bounds byte for byte: with the system title bar and with the
# program's own, without a window manager and under openbox (which frames the window only once
# it shows). RESTARTS sets how many restarts the system title bar cases make (default 10); the
# program's own title bar, which no window manager frames, makes half as many.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
RESTARTS=${RESTARTS:-10}

# The top-left corner of the window's frame as the X server has it: the client's place on the
# screen less the frame the window manager reports (none without one).
frame_corner() {
    local x y left=0 top=0 extents
    x=$(xwininfo -id "$WID" | awk '/Absolute upper-left X/ { print $4 }')
    y=$(xwininfo -id "$WID" | awk '/Absolute upper-left Y/ { print $4 }')
    extents=$(xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p')
    if [ -n "$extents" ]; then IFS=', ' read -r left _ top _ <<<"$extents"; fi
    echo "$((x - left)) $((y - top))"
}
# Left and top of the bounds stored in file $1.
stored_corner() { echo "$(sed -n 3p "$1" | tr -d '\r') $(sed -n 4p "$1" | tr -d '\r')"; }

# One case: $1 the window manager (none or openbox), $2 the title bar (system or custom).
restart_case() {
    use_temp_home
    rm -rf "$DATA"
    mkdir -p "$DATA/Settings"
    [ "$2" = system ] && : >"$DATA/Settings/legacy_titlebar.dat"
    # The first start places the window where the desktop likes; its close stores the bounds.
    start_tavrel_polled
    wait_until 5 '[ -n "$(xdotool getwindowgeometry "$WID" 2>/dev/null)" ]' || fail "no geometry"
    wm_close "$WID"
    wait_tavrel_gone
    [ -f "$DATA/Settings/formset.ini" ] || fail "$1/$2: formset.ini not written"
    cp "$DATA/Settings/formset.ini" "$E2E_TMP/first.ini"
    local i restarts=$RESTARTS
    [ "$2" = custom ] && restarts=$(((RESTARTS + 1) / 2))
    for ((i = 1; i <= restarts; i++)); do
        start_tavrel_polled
        # Closed once the desktop has framed it: a frame that arrives late must not move it.
        if [ "$1" = openbox ]; then
            wait_until 5 'xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null | grep -q "="' || fail "$1/$2: never framed"
        fi
        # Where the window stands, not only what it stores: put back where it was.
        wait_until 5 '[ "$(frame_corner)" = "$(stored_corner "$E2E_TMP/first.ini")" ]' ||
            fail "$1/$2: restart $i: the frame stands at $(frame_corner), stored at $(stored_corner "$E2E_TMP/first.ini")"
        wm_close "$WID"
        wait_tavrel_gone
        cmp -s "$E2E_TMP/first.ini" "$DATA/Settings/formset.ini" ||
            fail "$1/$2: restart $i stored $(tr '\r\n' ' ' <"$DATA/Settings/formset.ini"), first $(tr '\r\n' ' ' <"$E2E_TMP/first.ini")"
    done
    echo "$1/$2: $restarts restarts kept $(tr '\r\n' ' ' <"$E2E_TMP/first.ini")"
}

restart_case none system
restart_case none custom
start_openbox
restart_case openbox system
restart_case openbox custom
stop_openbox
echo "window bounds: passed"
