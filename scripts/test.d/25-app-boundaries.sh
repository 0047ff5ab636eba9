#!/usr/bin/env bash
# The interface's boundaries: only app/src/backend names back-end commands,
# pure modules reach no DOM code, features are entered by their index, and
# the studio stays an on-demand chunk (see app/scripts/check-boundaries.mjs).
set -euo pipefail
root=${1:?root}
cd "$root/app"
node scripts/check-boundaries.mjs
