#!/usr/bin/env bash
# The window's longest pause as a user feels it, measured from outside the process: Tavrel started
# under Xvfb on a folder of documents, pinged (tests/e2e/ping_window.c) every 5 ms from the moment
# its window is mapped for the given seconds, while the document index is built. Prints the
# longest answer of each run.
#
#   bench/window_pause.sh <Tavrel> <documents folder> <runs> <seconds>
set -euo pipefail

program=$1 documents=$2 runs=$3 seconds=$4
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
screen_setup window_pause.sh
ping_window=$(screen_helper "$(dirname "$program")/.." ping_window)

mkdir -p "$XDG_DATA_HOME/KivraSoftware/Tavrel"
cp -r "$documents" "$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"
cat "$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"/* >/dev/null

for ((i = 0; i < runs; i++)); do
    "$program" >"$bench_tmp/program.log" 2>&1 &
    pid=$!
    window=$(screen_window "$pid" '^Tavrel$' 0.005)
    "$ping_window" "$window" "$seconds" 5 | awk '{ print $6 }'
    stop_program
done
