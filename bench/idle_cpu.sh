#!/usr/bin/env bash
# Processor time Tavrel takes while it sits on its Home page (the search bar's progress
# animates all the time): started under Xvfb with a temporary home, left 2 s to settle, then
# utime + stime from /proc/<pid>/stat over 10 s, as a percentage of one core.
#
#   bench/idle_cpu.sh <Tavrel binary> [seconds]
set -euo pipefail

tavrel=${1:?usage: $0 <Tavrel binary> [seconds]}
seconds=${2:-10}
tmp=$(mktemp -d)
XVFB_PID=
tavrel_pid=
cleanup() {
    [ -n "$tavrel_pid" ] && kill "$tavrel_pid" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT

# shellcheck source=../tests/e2e/xvfb.sh
source "$(dirname "$0")/../tests/e2e/xvfb.sh"
start_own_xvfb || { echo "idle_cpu.sh: no Xvfb" >&2; exit 1; }

export HOME="$tmp/home" XDG_DATA_HOME="$tmp/home/.local/share" XDG_CONFIG_HOME="$tmp/home/.config"
export XDG_RUNTIME_DIR="$tmp/runtime" KIV_REGISTRY_DIR="$tmp/registry" QT_QPA_PLATFORM=xcb
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

"$tavrel" >"$tmp/tavrel.log" 2>&1 &
tavrel_pid=$!
sleep 2
kill -0 "$tavrel_pid" 2>/dev/null || { echo "idle_cpu.sh: Tavrel ended early" >&2; cat "$tmp/tavrel.log" >&2; exit 1; }

# Fields 14 and 15 of /proc/<pid>/stat, after the command name in parentheses.
ticks() { sed 's/^.*) //' "/proc/$tavrel_pid/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=${EPOCHREALTIME/,/.}
sleep "$seconds"
after=$(ticks)
end=${EPOCHREALTIME/,/.}
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" \
    'BEGIN { printf "Home page idle: %.1f%% of one core (%d ticks of 1/%d s in %.1f s)\n", 100 * t / hz / (e - s), t, hz, e - s }'
