#!/usr/bin/env bash
# Processor time the gallery's themed form takes while it sits idle (its theme manager polls
# the registry store every 100 ms), shown alone with --themed-form (see idle_lib.sh).
#
#   bench/idle_themed_form.sh <gallery binary> [seconds]
#
# IDLE_STORE=1 first writes "AppsUseLightTheme" 1 into the temporary store, so the poll reads
# an existing store instead of finding none (needs build/tests/registry_set_dword).
set -euo pipefail
gallery=${1:?usage: $0 <gallery binary> [seconds]}
# shellcheck source=idle_lib.sh
source "$(dirname "$0")/idle_lib.sh"

label="themed form idle, no registry store"
if [ "${IDLE_STORE:-0}" = 1 ]; then
    label="themed form idle, store with AppsUseLightTheme"
    idle_prepare() {
        "$(dirname "$gallery")/../../tests/registry_set_dword" "$KIV_REGISTRY_DIR" \
            'Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' AppsUseLightTheme 1
    }
fi
idle_measure "$label" "${2:-30}" "$gallery" --themed-form
