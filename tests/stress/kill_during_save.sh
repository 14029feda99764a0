#!/bin/bash
# Kills a program in the middle of its saves, again and again, and checks after every kill that
# the file holds one whole version (never a cut or an empty one), that what the kill left beside
# it is never listed as a file of the folder, and that it is cleared as stale afterwards.
#
#   tests/stress/kill_during_save.sh build/tests/file_saver [kills]
set -u
saver=${1:?usage: kill_during_save.sh path/to/file_saver [kills]}
kills=${2:-200}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
file=$dir/document1.doc
sizes=" "
leftovers=0
failures=0

fail() {
    echo "FAIL (kill $1): $2"
    failures=$((failures + 1))
}

for ((i = 1; i <= kills; i++)); do
    case $((RANDOM % 4)) in
        0) size=$((RANDOM % 16 + 1)) ;;
        1) size=$((RANDOM % 20000 + 1)) ;;
        2) size=$((RANDOM * 4 % 120000 + 1)) ;;
        *) size=1048576 ;;
    esac
    sizes+="$size "
    "$saver" save "$file" "$size" &
    pid=$!
    # The saves run back to back; the kill lands somewhere among them after the first one.
    for ((wait = 0; wait < 500; wait++)); do
        [[ -s $file ]] && break
        sleep 0.01
    done
    sleep "0.00$((RANDOM % 10))$((RANDOM % 10))"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null

    actual=$(stat -c %s "$file" 2>/dev/null || echo missing)
    if [[ $actual == missing ]]; then
        fail "$i" "the file is gone"
    elif [[ $sizes != *" $actual "* ]]; then
        fail "$i" "the file has $actual bytes, a size no save wrote"
    elif [[ $(LC_ALL=C tr -d 'a' <"$file" | wc -c) -ne 0 && $(LC_ALL=C tr -d 'b' <"$file" | wc -c) -ne 0 ]]; then
        fail "$i" "the file mixes two versions"
    fi
    listed=$("$saver" list "$dir")
    [[ $listed == document1.doc ]] || fail "$i" "the folder lists: $(echo $listed)"
    left=$(find "$dir" -name '*.kivsave' | wc -l)
    leftovers=$((leftovers + left))
    cleared=$("$saver" clear "$dir")
    [[ $cleared -eq $left ]] || fail "$i" "$left left over, $cleared cleared"
    [[ $(find "$dir" -name '*.kivsave' | wc -l) -eq 0 ]] || fail "$i" "a leftover was not cleared"
done

echo "kills: $kills, temporary files left by a kill: $leftovers (all cleared), failures: $failures"
[[ $failures -eq 0 ]]
