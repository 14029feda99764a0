#!/usr/bin/env bash
# The demo install removed as a user does it, in the light and then the dark theme: start the
# installed uninstaller, read its caption and the program's name on the welcome page, press
# Uninstall, see page 2 arrive, wait for the success page, close. The shortcuts and the
# uninstall entry go at once; what is left of the install folder goes two seconds after the
# program ended, while a file beside the folder and the file a link inside it pointed to stay.
# In the dark theme the labels are white on the dark form, in the light one black on light.
# The dark run has a window manager (openbox), which must leave the window undecorated: its
# own caption strip is the title bar.
UNINSTALLER=$1
KIVREG=$2
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/uninstall_lib.sh"
source "$(dirname "$0")/wm.sh"
start_xvfb
use_temp_home
build_pixel_wait

PERSONALIZE='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'
# Window-relative places: the welcome text, a spot of form beside the pages, the program's
# name under the "Uninstall" heading, the left end of page 2's progress bar at its rest.
WELCOME_TEXT=408x60+232+162
FORM_SPOT=4x20+688+120
PROGRAM_TITLE=305x30+344+87
BAR_X=242
BAR_Y=264

uninstall_in_theme() {
    local theme=$1 light form_colour text_colour other_colour
    case "$theme" in
        light) light=1 form_colour="243,243,243" text_colour="0,0,0" other_colour="255,255,255" ;;
        dark) light=0 form_colour="32,32,32" text_colour="255,255,255" other_colour="0,0,0" ;;
    esac
    "$KIVREG" add "$PERSONALIZE" /v AppsUseLightTheme /t REG_DWORD /d "$light" /f >/dev/null

    local folder="$HOME/.local/opt/$APP"
    mkdir -p "$HOME/.local/opt"
    echo keep >"$HOME/.local/opt/beside.txt"
    echo "linked to" >"$HOME/outside.txt"
    demo_install "$folder"
    ln -s "$HOME/outside.txt" "$folder/link-to-outside"
    ln -s "$HOME" "$folder/link-to-home"

    local programs="$XDG_DATA_HOME/applications/$APP.desktop" desktop="$HOME/Desktop/$APP.desktop"
    [ -f "$programs" ] && [ -f "$desktop" ] || fail "the demo install made no shortcuts"
    "$KIVREG" query "$UNINSTALL_KEY" /v DisplayName >/dev/null || fail "the demo install wrote no uninstall entry"

    # The caption names the program (the window is found by it).
    start_uninstaller "$folder/KivsUninstaller" "$APP Uninstaller"
    local X Y W H
    read -r X Y W H < <(window_geometry)
    [ "$W $H" = "694 371" ] || fail "window is $W x $H"
    if [ -n "$WM_PID" ]; then
        local extents
        wait_until 5 'extents=$(xprop -id "$WID" _NET_FRAME_EXTENTS 2>/dev/null); [[ "$extents" == *=* ]]' ||
            fail "$theme: the window manager set no frame extents"
        [[ "$extents" == *"= 0, 0, 0, 0" ]] || fail "$theme: the window manager framed the window: $extents"
    fi

    # Painted in the theme: the form's colour beside the pages, the welcome text in the text
    # colour and never in the other one.
    local welcome="$E2E_TMP/welcome-$theme.png" deadline=$(($(date +%s) + 10)) text
    while :; do
        shot "$welcome"
        text=$(count_near "$welcome" "$WELCOME_TEXT" "$text_colour" 40)
        [ "$(count_near "$welcome" "$FORM_SPOT" "$form_colour" 6)" = 80 ] && [ "$text" -gt 200 ] && break
        [ "$(date +%s)" -lt "$deadline" ] || fail "$theme: no $theme form with its text (text pixels: $text)"
        sleep 0.1
    done
    local other
    other=$(count_near "$welcome" "$WELCOME_TEXT" "$other_colour" 6)
    [ "$other" = 0 ] || fail "$theme: $other pixels of the welcome text in the other theme's colour"

    # The program's name stands where the design has "%PROGRAMNAME%": its drawn width is that
    # of the name, not of the placeholder.
    local drawn name_width placeholder_width
    drawn=$(ink_width "$welcome" "$PROGRAM_TITLE")
    name_width=$(heading_text_width "$APP")
    placeholder_width=$(heading_text_width "%PROGRAMNAME%")
    echo "$theme: the title is $drawn px wide, \"$APP\" $name_width, \"%PROGRAMNAME%\" $placeholder_width"
    [ $((drawn - name_width)) -le 8 ] && [ $((name_width - drawn)) -le 8 ] ||
        fail "$theme: the title is $drawn px wide; \"$APP\" is $name_width, \"%PROGRAMNAME%\" $placeholder_width"

    # Uninstall: page 2 arrives at its resting place (the left end of its progress bar, in the
    # bar's silver, is only there once the page has arrived). bench/run.sh uninstaller times it.
    xdotool mousemove --window "$WID" $((528 + 68)) $((312 + 20)) click 1
    "$PIXEL_WAIT" $((X + BAR_X)) $((Y + BAR_Y)) c0c0c0 10000 >/dev/null || fail "$theme: page 2 did not arrive"

    wait_for_result_page success 15 || fail "$theme: no success page"
    [ ! -e "$programs" ] || fail "the programs shortcut is still there"
    [ ! -e "$desktop" ] || fail "the desktop shortcut is still there"
    if "$KIVREG" query "$UNINSTALL_KEY" >/dev/null 2>&1; then fail "the uninstall entry is still there"; fi

    # Something that could not be removed while the program ran (here: written again since)
    # is left for the final removal, with a link out of the folder in it.
    mkdir -p "$folder/leftover"
    echo log >"$folder/leftover/log.txt"
    ln -s "$HOME/outside.txt" "$folder/leftover/link"

    # Close. The removal waits its two seconds from the click on: measured from the click, the
    # figure can only grow on a busy machine (from the program's end it shrinks, as the end
    # itself comes later then).
    local clicked ended gone
    clicked=$(date +%s.%N)
    xdotool mousemove --window "$WID" $((528 + 68)) $((312 + 20)) click 1
    wait "$UNINSTALLER_PID" 2>/dev/null || true
    UNINSTALLER_PID=
    ended=$(date +%s.%N)
    wait_until 20 '[ ! -e "$folder" ]' || fail "the install folder is still there 20 s after the program ended"
    gone=$(date +%s.%N)
    local after since_end
    after=$(awk -v a="$clicked" -v b="$gone" 'BEGIN { printf "%.1f", b - a }')
    since_end=$(awk -v a="$ended" -v b="$gone" 'BEGIN { printf "%.1f", b - a }')
    echo "$theme: the install folder went $after s after the Close click, $since_end s after the program ended"
    awk -v s="$after" 'BEGIN { exit !(s >= 1.9) }' || fail "the folder went before the delay ($after s after the click)"
    [ "$(cat "$HOME/.local/opt/beside.txt")" = keep ] || fail "the file beside the folder was touched"
    [ "$(cat "$HOME/outside.txt")" = "linked to" ] || fail "the linked file was touched"
    [ -d "$HOME/.local/share" ] || fail "the home was touched"
}

uninstall_in_theme light
start_openbox
uninstall_in_theme dark
stop_openbox
echo "uninstall: passed"
