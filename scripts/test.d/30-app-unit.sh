#!/usr/bin/env bash
# The interface's type check and unit tests (Vitest).
set -euo pipefail
root=${1:?root}
cd "$root/app"
npm run --silent check
npx vitest run --config vitest.config.ts
