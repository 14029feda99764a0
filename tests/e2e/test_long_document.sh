#!/usr/bin/env bash
# A 10 MB document opened from the list and typed into at once, while its text is still being
# built, then saved with Ctrl+S: the file holds the typed line and every line it had.
# SHOTS=<folder> keeps screenshots of the first screen and of the end.
TAVREL=$1
source "$(dirname "$0")/lib.sh"
start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
doc="$DATA/Documents/document1.doc"
{
    printf '\357\273\277Long\r\n2\r\n'
    for ((i = 0; i < 134000; ++i)); do
        printf 'line %d: the quick brown fox jumps over the lazy dog, caf\303\251 - 0123456789\r\n' "$i"
    done
} >"$doc"
{
    printf '\357\273\277Long\r\n2\r\nmilk\r\n'
    tail -c +"$(($(head -2 "$doc" | wc -c) + 1))" "$doc"
} >"$E2E_TMP/expected.doc"
start_tavrel

# Documents, then a double-click on the first row.
click_at 100 246
xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
# Keys typed before the editor shows land on the list, as in any program: the editor's entry in
# the side menu says it is open. Its text takes longer to arrive.
wait_until 20 editor_entry_shown || fail "the editor did not open"
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && shot "$SHOTS/long_first.png"

# Typed at once, before the whole text is in the editor.
xdotool type --delay 20 "milk"
xdotool key Return
# The save shortcut is polled, so it could act before the typed keys are handled: the
# recovery copy holding them says they are in the text.
wait_until 30 'grep -qzP "milk\\r\\nline 0: " "$DATA"/Recovery/*.recovery 2>/dev/null' ||
    fail "the typing did not reach the text"
save_and_wait "$doc" 60
cmp -s "$doc" "$E2E_TMP/expected.doc" ||
    fail "the saved document differs: $(cmp "$doc" "$E2E_TMP/expected.doc" 2>&1 | head -1), sizes $(wc -c <"$doc") and $(wc -c <"$E2E_TMP/expected.doc")"
[ -n "${SHOTS:-}" ] && shot "$SHOTS/long_end.png"

read -r X Y W H < <(window_geometry)
click_at $((W - 23)) 15
wait_tavrel_exit
echo "long document: passed"
