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

idle_measure() {
    local label=$1 seconds=$2
    shift 2
    idle_tmp=$(mktemp -d)
    XVFB_PID=
    idle_pid=
    trap 'idle_cleanup' EXIT

    # shellcheck source=../tests/e2e/xvfb.sh
    source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/xvfb.sh"
    start_own_xvfb || { echo "$label: no Xvfb" >&2; exit 1; }

    export HOME="$idle_tmp/home" XDG_DATA_HOME="$idle_tmp/home/.local/share" XDG_CONFIG_HOME="$idle_tmp/home/.config"
    export XDG_RUNTIME_DIR="$idle_tmp/runtime" KIV_REGISTRY_DIR="$idle_tmp/registry" QT_QPA_PLATFORM=xcb
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
    chmod 700 "$XDG_RUNTIME_DIR"
    if declare -F idle_prepare >/dev/null; then idle_prepare; fi

    "$@" >"$idle_tmp/program.log" 2>&1 &
    idle_pid=$!
    sleep 2
    kill -0 "$idle_pid" 2>/dev/null || { echo "$label: the program ended early" >&2; cat "$idle_tmp/program.log" >&2; exit 1; }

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

idle_ticks() { sed 's/^.*) //' "/proc/$idle_pid/stat" | awk '{ print $12 + $13 }'; }

idle_cleanup() {
    [ -n "$idle_pid" ] && kill "$idle_pid" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$idle_tmp"
}
