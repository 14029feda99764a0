#!/usr/bin/env bash
# The control gallery at twice the design scale (QT_SCALE_FACTOR=2) on a screen tall enough for
# its whole page: the progress bars, the colour wheel, the brightness bar, the buttons and the
# check boxes its light window shows are drawn at the screen's own resolution: each one's area
# differs from itself halved and doubled, which a design-size picture doubled never does. The
# gallery prints where its controls are (--places), in design units relative to its window; the
# screen's pixels are twice them.
GALLERY=$1
source "$(dirname "$0")/lib.sh"
start_xvfb 3840x4320x24  # tall enough for the whole page at twice the scale
use_temp_home
export QT_SCALE_FACTOR=2 QT_ENABLE_HIGHDPI_SCALING=1
SHOTS=${KIV_SHOTS_DIR:-$E2E_TMP}

"$GALLERY" --places >"$E2E_TMP/places.txt" 2>"$E2E_TMP/tavrel.log" &
TAVREL_PID=$!  # ended by the cleanup
WID=
wait_until 20 'WID=$(xdotool search --onlyvisible --name "^Kivra control gallery: light\$" 2>/dev/null | head -1); [ -n "$WID" ]' ||
    fail "the gallery's light window did not appear"
wait_until 20 '[ -s "$E2E_TMP/places.txt" ]' || fail "the gallery printed no places"
settle "$WID" 300 5 --painted
read -r X Y W _ < <(window_geometry)
[ "$W" -ge 1500 ] || fail "the gallery's window is $W px wide: not at twice the scale"
shot "$SHOTS/crisp-gallery.png"

# The pixels of the area at design units $1,$2 of size $3x$4 that differ from the area halved
# and doubled.
uneven_pixels() {
    convert "$SHOTS/crisp-gallery.png" -crop "$((2 * $3))x$((2 * $4))+$((X + 2 * $1))+$((Y + 2 * $2))" +repage \
        "$E2E_TMP/area.png"
    convert "$E2E_TMP/area.png" -sample 50% -sample 200% "$E2E_TMP/doubled.png"
    compare -metric AE "$E2E_TMP/area.png" "$E2E_TMP/doubled.png" null: 2>&1 || true
}

declare -A found
square_bars=0
while read -r class x y w h; do
    case $class in
    kiv::CColorWheel) least=400 ;;
    kiv::CProgress | kiv::CColorBright | kiv::CButton | kiv::CCheckBox) least=12 ;;
    *) continue ;;
    esac
    n=$(uneven_pixels "$x" "$y" "$w" "$h")
    echo "$class at $x,$y (${w}x$h): $n pixels differ from the area halved and doubled"
    found[$class]=$((${found[$class]:-0} + 1))
    if [ "${n%%.*}" -lt "$least" ]; then
        # The indeterminate bar has square corners: nothing but straight edges on whole units,
        # the same picture at any scale. One such bar is allowed.
        if [ "$class" = kiv::CProgress ] && [ "$square_bars" = 0 ]; then
            square_bars=1
            continue
        fi
        fail "$class at $x,$y looks like a design-size picture doubled: $n uneven pixels"
    fi
done <"$E2E_TMP/places.txt"
for class in kiv::CProgress kiv::CColorWheel kiv::CColorBright kiv::CButton kiv::CCheckBox; do
    [ "${found[$class]:-0}" -gt 0 ] || fail "no $class shows whole on the gallery's light window"
done
[ "${found[kiv::CProgress]}" -ge 5 ] || fail "only ${found[kiv::CProgress]} progress bars show whole"
echo "PASS"
