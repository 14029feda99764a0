#!/usr/bin/env bash
# The longest the window goes without answering while a 10 MB document opens, measured from
# outside the process: Tavrel under Xvfb, pinged (tests/e2e/ping_window.c, an XDND hover) every
# 5 ms at one place of its window from before the double-click that opens the document until 3 s
# after it. A hover over the text box is what a drag from another program meets there.
#
#   bench/open_pause.sh <Tavrel binary> <kind> <where> <runs>
#
# kind: lines (134,000 lines) or line (one line with spaces); where: menu (the side menu) or
# text (the text box). Prints the longest answer of each run, one a line.
set -euo pipefail
TAVREL=${1:?usage: $0 <Tavrel binary> <kind> <where> <runs>}
kind=${2:?kind}
where=${3:?where}
runs=${4:-3}
# shellcheck source=../tests/e2e/lib.sh
source "$(dirname "$0")/../tests/e2e/lib.sh"
ping=$(e2e_helper ping_window)

start_xvfb
use_temp_home
mkdir -p "$DATA/Documents"
doc="$DATA/Documents/document1.doc"
case $kind in
lines) awk 'BEGIN { printf "\357\273\277Long\r\n0\r\n"; for (i = 0; i < 134000; i++) printf "line %d: the quick brown fox jumps over the lazy dog, caf\303\251 - 0123456789\r\n", i }' >"$doc" ;;
line) awk 'BEGIN { printf "\357\273\277Long\r\n0\r\n"; for (i = 0; i < 170000; i++) printf "The quick brown fox jumps over the lazy dog, caf\303\251 0123456789 "; printf "\r\n" }' >"$doc" ;;
*) fail "unknown kind $kind" ;;
esac
case $where in
menu) at=(100 420) ;;
text) at=(640 420) ;;
*) fail "unknown place $where" ;;
esac

for ((run = 0; run < runs; run++)); do
    start_tavrel
    click_at 100 246
    "$ping" "$WID" 3.5 5 "${at[@]}" >"$E2E_TMP/ping.txt" &
    pinger=$!
    sleep 0.3
    [ -n "${NO_OPEN:-}" ] || xdotool mousemove --window "$WID" $((255 + 20 + 100)) $((106 + 90 + 30)) click --repeat 2 --delay 80 1
    wait "$pinger" || fail "the window did not answer a ping within 5 s"
    awk '{ print $6 }' "$E2E_TMP/ping.txt"
    kill "$TAVREL_PID"
    wait "$TAVREL_PID" 2>/dev/null || true
    TAVREL_PID=
done
