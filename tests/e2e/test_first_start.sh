#!/usr/bin/env bash
# First start on a clean profile: the folders are made, no settings file is written, the Home
# page is drawn; closing with the caption's close label writes the settings.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
start_tavrel

[ -d "$DATA/Documents" ] || fail "no Documents folder"
[ -d "$DATA/Settings" ] || fail "no Settings folder"
[ -z "$(ls -A "$DATA/Settings")" ] || fail "settings written at start: $(ls "$DATA/Settings")"

read -r X Y W H < <(window_geometry)
[ "$W $H" = "937 547" ] || fail "window is $W x $H"
shot "$E2E_TMP/home.png"
[ "$(pixel "$E2E_TMP/home.png" $((X + 600)) $((Y + 480)))" = "srgb(244,244,244)" ] || fail "content colour"
[ "$(pixel "$E2E_TMP/home.png" $((X + 5)) $((Y + 300)))" = "srgb(237,237,237)" ] || fail "menu colour"
# The page title "Home" at (24, 22) of the header: dark text on the light content.
darkest=$(convert "$E2E_TMP/home.png" -crop 90x34+$((X + 279))+$((Y + 57)) -colorspace gray -format '%[fx:minima.r]' info:)
awk -v v="$darkest" 'BEGIN { exit !(v < 0.3) }' || fail "no title pixels (darkest $darkest)"

click_at $((W - 23)) 15
wait_tavrel_exit
same_bytes "$DATA/Settings/formset.ini" "$(fixture formset '937\r\n547\r\n%d\r\n%d\r\nrestored\r\n' "$X" "$Y")"
same_bytes "$DATA/Settings/fontoptions.ini" "$(fixture fontoptions 'Segoe UI\r\n11\r\n')"
for flag in minimise_menu.dat theme_toggle.dat legacy_titlebar.dat; do
    [ ! -e "$DATA/Settings/$flag" ] || fail "$flag written"
done
echo "first start: passed"
