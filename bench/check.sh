#!/usr/bin/env bash
# The timing goals, checked: runs the sections of bench/run.sh that measure them and fails when a
# figure misses its goal. For a maintainer on a quiet machine; the test suite asserts no durations.
#
#   bench/check.sh <build folder> [section ...]
#
# Without section names every section below runs. RUNS sets the repetitions (as for run.sh).
# Prints run.sh's tables, then one line per goal (ok / MISSED) and exits 1 when any was missed
# or not measured.
set -euo pipefail

bench_dir=$(cd "$(dirname "$0")" && pwd)

# section|row label as run.sh prints it|goal (the figure must not exceed it)|unit, ms when absent
GOALS=(
    "pause|longest pause vs budget 50|50"
    "startup|main to first paint vs budget 500|500"
    "editor|open, shown and answering vs 300|300"
    "editor|save (write + index) vs budget 300|300"
    "openpause|open lines, over the menu vs 50|50"
    "openpause|open line, over the menu vs 50|50"
    "openpause|open lines, over the text vs 50|50"
    "openpause|open line, over the text vs 50|50"
    "themedform|50 children: store change to last colour vs 500|500"
    "themedform|store change to colour on screen vs 500|500"
    "uninstaller|launch to first painted window vs 300|300"
    "uninstaller|page slide, 25 steps vs 1.2 x 250|300"
    "uninstaller|Uninstall click to page 2 at rest vs 400|400"
    "search|in memory \"zqxjv\" vs grep|16"
    "search|in memory \"stone\" vs grep|16"
    "search|in memory \"notebook\" vs grep|16"
    "search|in memory \"RÉSUMÉ str\" vs grep|16"
    "search|in memory \"ß\" vs grep|16"
    "docmemory|zero 250 MB: index memory / bytes|1.5|x bytes"
    "docmemory|text 250 MB: index memory / bytes|1.5|x bytes"
    "index|index / grep, repeated runs in a process|0.8|x grep"
    "index|index / grep, first run in a process|0.8|x grep"
    "index|index / grep, a whole process|0.8|x grep"
    "startup|start / minimal, no documents|2|x minimal"
    "startup|start / minimal, documents|2|x minimal"
    "startup|documents listed / grep|1.2|x grep"
)

[ $# -ge 1 ] || { echo "usage: $0 <build folder> [section ...]" >&2; exit 2; }
build=$1
shift
wanted=("$@")
if [ ${#wanted[@]} -eq 0 ]; then
    for goal in "${GOALS[@]}"; do
        section=${goal%%|*}
        [[ " ${wanted[*]} " == *" $section "* ]] || wanted+=("$section")
    done
fi

out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$bench_dir/run.sh" "$build" "${wanted[@]}" | tee "$out"

# A row of run.sh: the label, then three numbers (ours, the other figure, the ratio).
figure_of() {
    awk -v label="$1" '
        NF >= 4 {
            l = $1
            for (i = 2; i <= NF - 3; i++) l = l " " $i
            if (l == label) { print $(NF - 2); found = 1; exit }
        }
        END { exit !found }' "$out"
}

printf '\n== goals\n'
missed=0
for goal in "${GOALS[@]}"; do
    IFS='|' read -r section label limit unit <<<"$goal"
    unit=${unit:-ms}
    [[ " ${wanted[*]} " == *" $section "* ]] || continue
    if ! figure=$(figure_of "$label"); then
        printf '%-8s %-50s not measured\n' MISSED "$label"
        missed=1
    elif awk -v f="$figure" -v g="$limit" 'BEGIN { exit !(f <= g) }'; then
        printf '%-8s %-50s %10.2f %s, goal %s %s\n' ok "$label" "$figure" "$unit" "$limit" "$unit"
    else
        printf '%-8s %-50s %10.2f %s, goal %s %s\n' MISSED "$label" "$figure" "$unit" "$limit" "$unit"
        missed=1
    fi
done
[ $missed = 0 ] || { echo "check.sh: a figure missed its goal (a quiet machine is assumed: uptime says $(uptime | sed 's/.*load/load/'))" >&2; exit 1; }
echo "check.sh: every goal met"
