#!/usr/bin/env bash
# Tavrel with one long document under Xvfb, measured from outside the process: the processor
# time while the editor sits with the caret blinking, Ctrl+S to the file replaced, and the close
# button to the process's end.
#
#   bench/editor_outside.sh <Tavrel binary> <kind> <megabytes> [idle seconds]
#
# kind: spaces (one line with spaces), no_spaces (one line without), lines (100,000 lines).
# Prints one line: kind MB idle_percent save_ms close_ms.
set -euo pipefail
TAVREL=${1:?usage: $0 <Tavrel binary> <kind> <megabytes> [idle seconds]}
kind=${2:?kind}
megabytes=${3:?megabytes}
idle_seconds=${4:-5}
# shellcheck source=../tests/e2e/lib.sh
source "$(dirname "$0")/../tests/e2e/lib.sh"

now() { echo "${EPOCHREALTIME/,/.}"; }
ms_since() { awk -v s="$1" -v e="$(now)" 'BEGIN { printf "%.0f", (e - s) * 1000 }'; }

start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
doc="$DATA/Documents/document1.doc"
bytes=$((megabytes * 1024 * 1024))
# Whole repetitions of the pattern, so that no character is cut.
repeat() {
    local pattern=$1 joint=$2
    local length=$(($(printf '%s' "$pattern" | wc -c) + 1))
    { yes "$pattern" || true; } | head -n $((bytes / length)) | tr '\n' "$joint"
}
{
    printf '\357\273\277Long\r\n0\r\n'
    case $kind in
    spaces) repeat 'The quick brown fox jumps over the lazy dog, caf€ 0123456789' ' ' ;;
    no_spaces) repeat 'Thequickbrownfoxjumpsoverthelazydog,caf€-0123456789' '-' ;;
    lines) repeat 'The quick brown fox jumps over the lazy dog, caf€ - 0123456789 and some more words to fill it' '\n' |
        sed 's/$/\r/' ;;
    *) fail "unknown kind $kind" ;;
    esac
    printf '\r\n'
} >"$doc"
# Starts Tavrel and opens the document from the list; the editor takes the focus. The whole
# text is built off the window's thread: some 0.5 s for 10 MB on a quiet machine, so the wait
# grows with the size.
open_document() {
    start_tavrel
    click_at 100 246
    xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
    sleep $((3 + megabytes / 5))
}

open_document
[ -n "${SHOTS:-}" ] && mkdir -p "$SHOTS" && shot "$SHOTS/editor_${kind}_${megabytes}.png"

ticks() { sed 's/^.*) //' "/proc/$TAVREL_PID/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(now)
sleep "$idle_seconds"
idle=$(awk -v t=$(($(ticks) - before)) -v hz="$hz" -v s="$start" -v e="$(now)" 'BEGIN { printf "%.2f", 100 * t / hz / (e - s) }')

# The close button of a document only opened: no question, the program ends.
read -r X Y W H < <(window_geometry)
xdotool mousemove --window "$WID" $((W - 23)) 15
start=$(now)
xdotool click 1
for _ in $(seq 3000); do
    kill -0 "$TAVREL_PID" 2>/dev/null || break
    sleep 0.005
done
if kill -0 "$TAVREL_PID" 2>/dev/null; then
    [ -n "${SHOTS:-}" ] && shot "$SHOTS/editor_${kind}_${megabytes}_close.png"
    fail "Tavrel did not end within 15 s of the close click"
fi
close=$(ms_since "$start")
TAVREL_PID=

# Ctrl+S held until the file is replaced (a save writes a new file over it). Held longer than
# the server's auto-repeat delay, the repeated presses would count as typed characters, so this
# comes on a second start, after the close.
open_document
inode=$(stat -c %i "$doc")
start=$(now)
xdotool keydown ctrl+s
deadline=$(($(date +%s) + 60))
while [ "$(stat -c %i "$doc")" = "$inode" ]; do
    [ "$(date +%s)" -lt "$deadline" ] || { xdotool keyup s ctrl; fail "Ctrl+S did not save within 60 s"; }
    sleep 0.005
done
save=$(ms_since "$start")
xdotool keyup s ctrl
echo "$kind $megabytes $idle $save $close"
