#!/usr/bin/env bash
# Processor time a program takes while it sits idle: started under Xvfb with a temporary home,
# left 2 s to settle, then utime + stime from /proc/<pid>/stat over the given seconds, as a
# percentage of one core. Source it and call
#
#   idle_measure <label> <seconds> <program> [arguments...]
#
# A function idle_prepare, when the caller defines one, runs in the temporary home before the
# program starts (to seed the registry store, say).
set -euo pipefail

# shellcheck source=screen_lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/screen_lib.sh"

idle_measure() {
    local label=$1 seconds=$2
    shift 2
    screen_setup "$label"
    if declare -F idle_prepare >/dev/null; then idle_prepare; fi

    "$@" >"$bench_tmp/program.log" 2>&1 &
    pid=$!
    sleep 2
    kill -0 "$pid" 2>/dev/null || { echo "$label: the program ended early" >&2; cat "$bench_tmp/program.log" >&2; exit 1; }

    # Fields 14 and 15 of /proc/<pid>/stat, after the command name in parentheses.
    local hz before after start end
    hz=$(getconf CLK_TCK)
    before=$(idle_ticks)
    start=${EPOCHREALTIME/,/.}
    sleep "$seconds"
    after=$(idle_ticks)
    end=${EPOCHREALTIME/,/.}
    awk -v l="$label" -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
        'BEGIN { printf "%s: %.2f%% of one core (%d ticks of 1/%d s in %.1f s)\n", l, 100 * t / hz / (e - s), t, hz, e - s }'
}

idle_ticks() { sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }'; }
