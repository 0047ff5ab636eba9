#!/usr/bin/env bash
# The interface's npm modules (app/node_modules), installed from
# app/package-lock.json; quick when up to date.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# shellcheck source=scripts/phase.bash
source "$root/scripts/phase.bash"
log="$orlumi_logs/npm.log"
: > "$log"

phase_start "setup: npm modules of the interface"
if ! command -v npm >/dev/null 2>&1; then
  # Debian's nodejs comes without npm.
  printf 'npm from Debian first; '
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  apt_log="$orlumi_logs/apt.log"
  install_npm() {
    run_logged "$apt_log" "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
      apt-get install -y --no-install-recommends npm
  }
  # The package index may be absent when every listed package was already
  # installed (setup then skipped its update): refresh it and try again.
  if ! install_npm > /dev/null; then
    run_logged "$apt_log" "${sudo_cmd[@]}" apt-get update || exit 1
    install_npm || exit 1
  fi
fi
run_logged "$log" "$root/app/scripts/ensure-deps.sh" || exit 1
modules="$root/app/node_modules"
if [ -s "$log" ]; then
  added=$(grep -o 'added [0-9]* packages' "$log" | tail -n 1 || true)
  phase_end "installed (${added:-see the log}, $(human_size "$modules")); log in $log"
else
  phase_end "up to date ($(human_size "$modules"))"
fi
