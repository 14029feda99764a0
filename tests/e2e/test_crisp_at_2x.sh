#!/usr/bin/env bash
# The programs on a 4K screen at twice the design scale (QT_SCALE_FACTOR=2): Tavrel on its
# Home, Documents, Editor and Tools pages with a tool open, and the uninstaller's welcome page.
# Every custom-drawn control checked here must be drawn at the screen's own
# resolution: its pixels differ from the same picture halved and doubled, which a design-size
# picture doubled never does. Places are window-relative design units; the screen's pixels are
# twice them.
TAVREL=$1
UNINSTALLER=$2
KIVREG=$3
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
start_xvfb 3840x2160x24
use_temp_home
export QT_SCALE_FACTOR=2 QT_ENABLE_HIGHDPI_SCALING=1
SHOTS=${KIV_SHOTS_DIR:-$E2E_TMP}

# The pixels of area WxH+X+Y (design units, window-relative) in screenshot $1 that differ
# from the area halved and doubled.
uneven_pixels() {
    local x y w h dx dy
    read -r x y _ _ < <(window_geometry)
    IFS='x+' read -r w h dx dy <<<"$2"
    convert "$1" -crop "$((2 * w))x$((2 * h))+$((x + 2 * dx))+$((y + 2 * dy))" +repage "$E2E_TMP/area.png"
    convert "$E2E_TMP/area.png" -sample 50% -sample 200% "$E2E_TMP/doubled.png"
    compare -metric AE "$E2E_TMP/area.png" "$E2E_TMP/doubled.png" null: 2>&1 || true
}

# Fails unless area $3 of screenshot $1 ($2 names it) has at least $4 uneven pixels (default 40).
expect_crisp() {
    local n
    n=$(uneven_pixels "$1" "$3")
    echo "$2: $n pixels differ from the area halved and doubled"
    [ "${n%%.*}" -ge "${4:-40}" ] || fail "$2 ($3) looks like a design-size picture doubled: $n uneven pixels"
}

# Waits until the area of the window at $2 is crisp (the page's slide has ended; at least $3
# uneven pixels, default 40) and keeps the screenshot as $1.
wait_crisp_shot() {
    local deadline=$(($(date +%s) + 10))
    while :; do
        shot "$1"
        [ "$(uneven_pixels "$1" "$2")" -ge "${3:-40}" ] 2>/dev/null && return 0
        [ "$(date +%s)" -lt "$deadline" ] || return 0
        sleep 0.3
    done
}

# --- Tavrel ------------------------------------------------------------------------------------
start_tavrel
read -r _ _ W H < <(window_geometry)
[ "$W" -ge 1800 ] || fail "Tavrel's window is $W px wide: not at twice the scale"

SIDE_HOME=230x40+16+181
SIDE_TOOLS=230x40+16+271
VIEW_TOOLS=180x40+285+381
wait_crisp_shot "$SHOTS/crisp-home.png" "$VIEW_TOOLS"
expect_crisp "$SHOTS/crisp-home.png" "side menu's Home" "$SIDE_HOME"
expect_crisp "$SHOTS/crisp-home.png" "side menu's Tools" "$SIDE_TOOLS"
expect_crisp "$SHOTS/crisp-home.png" "View Tools" "$VIEW_TOOLS"

click_at $((2 * 130)) $((2 * (31 + 215)))    # Documents (16,195 230x40 under the strip)
wait_crisp_shot "$SHOTS/crisp-documents.png" 230x40+16+226
expect_crisp "$SHOTS/crisp-documents.png" "side menu's Documents" 230x40+16+226

click_at $((2 * 130)) $((2 * (31 + 260)))    # Tools
TOOL_3=207x40+295+215
wait_crisp_shot "$SHOTS/crisp-tools.png" "$TOOL_3"
expect_crisp "$SHOTS/crisp-tools.png" "Keypress Detector tool button" "$TOOL_3"
click_at $((2 * (295 + 103))) $((2 * (215 + 20)))   # open it
wait_crisp_shot "$SHOTS/crisp-tool-open.png" 35x35+280+136 20
expect_crisp "$SHOTS/crisp-tool-open.png" "the tool's back button" 35x35+280+136 20

click_at $((2 * 100)) $((2 * 246))           # Documents, then New Document
click_at $((2 * 375)) $((2 * 156))
find_window "Create new document" >/dev/null || fail "no name dialog"
xdotool type --delay 20 "Crisp"
xdotool key Return
EDITOR_SAVE=40x36+867+136
wait_crisp_shot "$SHOTS/crisp-editor.png" "$EDITOR_SAVE"
expect_crisp "$SHOTS/crisp-editor.png" "side menu's Editor" 230x40+16+316
expect_crisp "$SHOTS/crisp-editor.png" "the editor's save button" "$EDITOR_SAVE" 20

click_at $((W - 2 * 23)) $((2 * 15))
wait_tavrel_exit

# --- the uninstaller ----------------------------------------------------------------------------
folder="$HOME/.local/opt/$APP"
mkdir -p "$HOME/.local/opt"
demo_install "$folder"
start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
read -r _ _ W H < <(window_geometry)
[ "$W $H" = "1388 742" ] || fail "the uninstaller's window is $W x $H, not twice 694 x 371"
wait_crisp_shot "$SHOTS/crisp-uninstaller.png" 137x41+528+312
expect_crisp "$SHOTS/crisp-uninstaller.png" "Uninstall button" 137x41+528+312
expect_crisp "$SHOTS/crisp-uninstaller.png" "side picture" 193x343+8+34 200
kill "$UNINSTALLER_PID" 2>/dev/null || true
UNINSTALLER_PID=

echo "PASS"
