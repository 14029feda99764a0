#!/usr/bin/env bash
# A document of one 3 MB line without spaces: opened from the list, a key typed at once at its
# start and one at its end, saved with Ctrl+S; the file holds exactly the line with the two keys,
# and the close button ends the program without delay.
# SHOTS=<folder> keeps a screenshot of the editor.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
doc="$DATA/Documents/document1.doc"
yes 'abcdefghijklmnopqrstuvwxyz0123456789caf€' | tr -d '\n' | head -c 3000000 >"$E2E_TMP/line" || true
{ printf '\357\273\277Long line\r\n0\r\n'; cat "$E2E_TMP/line"; printf '\r\n'; } >"$doc"
{ printf '\357\273\277Long line\r\n0\r\nq'; cat "$E2E_TMP/line"; printf 'z\r\n'; } >"$E2E_TMP/expected.doc"
start_tavrel

# The caret lands at the line's start.
open_first_document
xdotool key q
xdotool key ctrl+End
xdotool key z
save_and_wait "$doc" 30
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && shot "$SHOTS/long_line.png"
cmp -s "$doc" "$E2E_TMP/expected.doc" ||
    fail "the saved document differs: $(cmp "$doc" "$E2E_TMP/expected.doc" 2>&1 | head -1), sizes $(wc -c <"$doc") and $(wc -c <"$E2E_TMP/expected.doc")"

# Saved, so the close button ends the program without a question.
read -r X Y W H < <(window_geometry)
start=${EPOCHREALTIME/,/.}
click_at $((W - 23)) 15
wait_tavrel_exit
echo "long line: passed (the close took $(awk -v s="$start" -v e="${EPOCHREALTIME/,/.}" 'BEGIN { printf "%.1f", e - s }') s with the click's pause)"
