# Steps of the scripts that run the programs as Wayland clients: a Weston compositor of their
# own, drawn into the script's Xvfb (Weston's X11 back end), so that xdotool's input reaches
# the clients through it and a screenshot of the X screen shows what Weston composed. Source it
# after lib.sh, once start_xvfb and use_temp_home have run.

WESTON_PID=

# Starts Weston on a socket of its own and points Qt's Wayland platform at it.
start_weston() {
    export WAYLAND_DISPLAY="kiv-e2e-$$"
    # No zoom or fade as windows come and go: a screenshot shows a window at its real size.
    printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
        >"$E2E_TMP/weston.ini"
    weston --backend=x11-backend.so --socket="$WAYLAND_DISPLAY" --width=1200 --height=760 \
        --idle-time=0 --config="$E2E_TMP/weston.ini" >"$E2E_TMP/weston.log" 2>&1 &
    WESTON_PID=$!
    wait_until 20 '[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ]' || {
        tail -n 20 "$E2E_TMP/weston.log" >&2
        fail "Weston did not come up"
    }
    export QT_QPA_PLATFORM=wayland
}

stop_weston() {
    if [ -n "$WESTON_PID" ]; then
        kill "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
        WESTON_PID=
    fi
}

# The bounding box "w h x y" of the areas in the colours $2... (rrggbb) in screenshot $1,
# leaving out what is too thin to be an area (a pointer, text); empty when there are none.
colour_box() {
    local shot=$1 opaque=()
    shift
    for colour in "$@"; do opaque+=(-opaque "#$colour"); done
    convert "$shot" -fill white "${opaque[@]}" -fill black +opaque white -morphology Open Rectangle:8x8 -trim \
        -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' | awk '$1 > 1 && $2 > 1'
}

# The bounding box "w h x y" of the pixels that differ between screenshots $1 and $2, within
# the area $3 ("WxH+X+Y", default the whole screen); empty when they are alike there.
changed_box() {
    local area=${3:-}
    local crop=()
    [ -n "$area" ] && crop=(-crop "$area" +repage)
    local ox=0 oy=0
    if [ -n "$area" ]; then
        ox=$(sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\1/' <<<"$area")
        oy=$(sed -E 's/^[0-9]+x[0-9]+\+([0-9]+)\+([0-9]+)$/\2/' <<<"$area")
    fi
    convert \( "$1" "${crop[@]}" \) \( "$2" "${crop[@]}" \) -compose difference -composite -threshold 0 -trim \
        -format '%w %h %X %Y' info: 2>/dev/null | tr -d '+' |
        awk -v ox="$ox" -v oy="$oy" '!($1 == 1 && $2 == 1) { print $1, $2, $3 + ox, $4 + oy }'
}
