#!/usr/bin/env bash
# Tavrel's start beside a minimal Qt window, as the user meets them: under an Xvfb of its own and a
# temporary home, each program is launched again and again, taking turns so that both meet the
# same load, and timed from the launch to its window mapped and to that window painted
# (launch_to_map). Tavrel runs with an empty Documents folder and with the folder given. One
# untimed run of each first (Tavrel's first start makes its folders; the caches warm).
# Prints one line per timed run: "<kind> <map ms> <paint ms>", kind minimal, empty or documents.
#
#   startup_window.sh <build folder> <runs> <documents folder>
set -euo pipefail

build=$(cd "$1" && pwd)
runs=$2
documents=$(cd "$3" && pwd)
# shellcheck source=screen_lib.sh
source "$(dirname "$0")/screen_lib.sh"
screen_setup startup_window.sh
launch="$build/bench/launch_to_map"
minimal="$build/bench/minimal_window"
tavrel="$build/tavrel/Tavrel"
for program in "$launch" "$minimal" "$tavrel"; do
    [ -x "$program" ] || die "missing $program (build first)"
done
folder="$XDG_DATA_HOME/KivraSoftware/Tavrel"
mkdir -p "$folder" "$bench_tmp/empty"

# Points Tavrel's Documents folder at $1.
use_documents() {
    rm -f "$folder/Documents"
    ln -s "$1" "$folder/Documents"
}

# One timed start of kind $1: "<kind> <map ms> <paint ms>".
start_once() {
    local figures
    case $1 in
    minimal) figures=$("$launch" 20000 "$minimal") ;;
    empty) use_documents "$bench_tmp/empty" && figures=$("$launch" 20000 "$tavrel") ;;
    documents) use_documents "$documents" && figures=$("$launch" 20000 "$tavrel") ;;
    esac
    [ -n "$figures" ] || die "no start measured for $1"
    echo "$1 $figures"
}

for kind in minimal empty documents; do start_once "$kind" >/dev/null; done
for ((i = 0; i < runs; i++)); do
    for kind in minimal empty documents; do start_once "$kind"; done
done
