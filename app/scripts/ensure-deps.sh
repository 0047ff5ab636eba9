#!/usr/bin/env bash
# Installs app/node_modules from package-lock.json when it is missing or older
# than the lock file; quick when up to date. Builds running at the same time
# take turns through a lock. With --check, only answers: exit status 0 when
# up to date, 1 when an install is due.
set -euo pipefail
app=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
marker="$app/node_modules/.package-lock.json"

up_to_date() { [ -f "$marker" ] && [ "$marker" -nt "$app/package-lock.json" ]; }

if [ "${1:-}" = --check ]; then
  up_to_date
  exit
fi
up_to_date && exit 0
exec 9<"$app/package.json"
flock 9
up_to_date && exit 0
echo "app: npm ci"
(cd "$app" && npm ci --no-audit --no-fund --loglevel=error)
touch "$marker"
