#!/usr/bin/env bash
# Runs a command on a private Xvfb display, which goes when the command
# ends; the command's exit code is the script's.
# Usage: with_private_display.sh <servers script> <command> [args...]
# Exits 77 (skipped) when Xvfb is missing or does not start, unless CI=true:
# there that is a failure.
set -uo pipefail

# shellcheck source=tests/window/skip.sh
source "$(dirname "${BASH_SOURCE[0]}")/skip.sh"

# shellcheck source=scripts/private_servers.sh
source "$1"
shift
command -v Xvfb >/dev/null || skip "Xvfb is not installed (scripts/install-deps.sh tests)"
make_private_work
start_private_display "$work" || skip "Xvfb did not start"
"$@"
