#!/usr/bin/env bash
# The window's longest pause as a user feels it, measured from outside the process: Tavrel started
# under Xvfb on a folder of documents, pinged (tests/e2e/ping_window.c) every 5 ms from the moment
# its window is mapped for the given seconds, while the document index is built. Prints the
# longest answer of each run.
#
#   bench/window_pause.sh <Tavrel> <documents folder> <runs> <seconds>
set -euo pipefail

program=$1 documents=$2 runs=$3 seconds=$4
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
XVFB_PID=
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=../tests/e2e/xvfb.sh
source "$here/../tests/e2e/xvfb.sh"
start_own_xvfb || { echo "window pause: no Xvfb" >&2; exit 1; }
cc -O1 -o "$work/ping_window" "$here/../tests/e2e/ping_window.c" -lX11

export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_RUNTIME_DIR="$work/runtime" KIV_REGISTRY_DIR="$work/registry" QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_RUNTIME_DIR" "$XDG_DATA_HOME/KivraSoftware/Tavrel"
chmod 700 "$XDG_RUNTIME_DIR"
cp -r "$documents" "$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"
cat "$XDG_DATA_HOME/KivraSoftware/Tavrel/Documents"/* >/dev/null

for ((i = 0; i < runs; i++)); do
    "$program" >"$work/program.log" 2>&1 &
    pid=$!
    window=
    for ((t = 0; t < 2000; t++)); do
        [ -z "$window" ] || break
        window=$(xdotool search --onlyvisible --pid "$pid" --name '^Tavrel$' 2>/dev/null | head -1) || true
        [ -n "$window" ] || sleep 0.005
    done
    [ -n "$window" ] || { echo "window pause: no window" >&2; exit 1; }
    "$work/ping_window" "$window" "$seconds" 5 | awk '{ print $6 }'
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
done
