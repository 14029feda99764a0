#!/usr/bin/env bash
# The command line of both programs, without a display: --version and --help answer on the
# terminal with status 0; an option neither the program nor the toolkit knows prints a short
# usage text on standard error and ends with status 2; a toolkit option with its value is not
# taken for an unknown one.
UNINSTALLER=$1
TAVREL="$(dirname "$UNINSTALLER")/../tavrel/Tavrel"
set -euo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs $@ without a display; STATUS, and the streams in $out/stdout and $out/stderr.
run() {
    STATUS=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$out" "$@" >"$out/stdout" 2>"$out/stderr" </dev/null ||
        STATUS=$?
}

for program in "$UNINSTALLER" "$TAVREL"; do
    name=$(basename "$program")
    [ -x "$program" ] || fail "no $program"
    run "$program" --version
    [ "$STATUS" = 0 ] || fail "$name --version: status $STATUS"
    grep -Eq "^$name [0-9]+\.[0-9]+" "$out/stdout" || fail "$name --version printed: $(cat "$out/stdout")"
    run "$program" --help
    [ "$STATUS" = 0 ] || fail "$name --help: status $STATUS"
    grep -q "^Usage: $name" "$out/stdout" || fail "$name --help printed: $(cat "$out/stdout")"
    for arguments in "--bogus" "-x" "-platform offscreen --bogus" "--style=fusion -bogus"; do
        # shellcheck disable=SC2086
        run "$program" $arguments
        [ "$STATUS" = 2 ] || fail "$name $arguments: status $STATUS, not 2"
        grep -q "unknown option" "$out/stderr" && grep -q "^Usage: $name" "$out/stderr" ||
            fail "$name $arguments wrote: $(cat "$out/stderr")"
        [ ! -s "$out/stdout" ] || fail "$name $arguments wrote on standard output"
    done
    echo "$name: --version, --help and unknown options answered"
done
echo "command line: passed"
