#!/usr/bin/env bash
# Processor time Tavrel takes while it sits on its Home page (see idle_lib.sh).
#
#   bench/idle_cpu.sh <Tavrel binary> [seconds]
set -euo pipefail
tavrel=${1:?usage: $0 <Tavrel binary> [seconds]}
# shellcheck source=idle_lib.sh
source "$(dirname "$0")/idle_lib.sh"
idle_measure "Home page idle" "${2:-10}" "$tavrel"
