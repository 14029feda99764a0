#!/usr/bin/env bash
# The window's longest pause while a burst of documents arrives in its Documents folder from
# outside, as a sync tool delivers them (each file renamed in from beside the folder), measured from
# outside the process: Tavrel runs under Xvfb with its Documents page showing, is pinged
# (tests/e2e/ping_window.c) every 5 ms for the given seconds, and 0.3 s into that the whole burst is
# moved in; the seconds are to cover the rebuilds that follow. Prints the longest answer in ms of
# each run.
#
#   bench/folder_burst.sh <Tavrel> <files> <runs> <seconds>
set -euo pipefail

program=$1 files=$2 runs=$3 seconds=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=screen_lib.sh
source "$here/screen_lib.sh"
# shellcheck source=run_documents.sh
source "$here/run_documents.sh"
screen_setup folder_burst.sh
ping_window=$(screen_helper "$(dirname "$program")/.." ping_window)
window_settle=$(screen_helper "$(dirname "$program")/.." window_settle)

documents="$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"
documents_generate "$bench_tmp/generated" "$files" 5120

for ((i = 0; i < runs; i++)); do
    rm -rf "$documents" "$bench_tmp/staging"
    mkdir -p "$documents"
    printf 'Already here' >"$documents/document0.doc"
    cp -r "$bench_tmp/generated" "$bench_tmp/staging"
    cat "$bench_tmp/staging"/* >/dev/null
    "$program" >"$bench_tmp/program.log" 2>&1 &
    pid=$!
    window=$(screen_window "$pid" '^Tavrel$')
    # Started and drawn, then the Documents page, come to rest (status 1: still moving at the limit).
    "$window_settle" "$window" 300 5000 --painted || [ $? = 1 ] || die "the window did not settle"
    xdotool mousemove --window "$window" 100 246 click 1
    "$window_settle" "$window" 300 5000 || [ $? = 1 ] || die "the Documents page did not settle"
    "$ping_window" "$window" "$seconds" 5 >"$bench_tmp/ping.txt" &
    pinger=$!
    sleep 0.3
    find "$bench_tmp/staging" -type f -exec mv -t "$documents" {} +
    wait "$pinger"
    awk '{ print $6 }' "$bench_tmp/ping.txt"
    stop_program
done
