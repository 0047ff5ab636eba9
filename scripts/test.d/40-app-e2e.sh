#!/usr/bin/env bash
# The interface end to end: Debian's chromium against orlumi-bridge --serve.
set -euo pipefail
root=${1:?root}
build=${2:?build folder}
cd "$root/app"
ORLUMI_BUILD_DIR="$build" npx vitest run --config vitest.e2e.config.ts
