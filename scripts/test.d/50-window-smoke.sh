#!/usr/bin/env bash
# The real window under Xvfb (see desktop/tests/window_smoke.sh).
set -euo pipefail
root=${1:?root}
build=${2:?build folder}
if [ ! -x "$build/desktop/orlumi" ]; then
  echo "window smoke: skipped, the desktop program is not built (ORLUMI_DESKTOP=OFF)"
  exit 0
fi
exec "$root/desktop/tests/window_smoke.sh" "$build/desktop/orlumi"
