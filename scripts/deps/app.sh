#!/usr/bin/env bash
# The interface's npm modules (app/node_modules), installed from
# app/package-lock.json (scripts/setup installs npm first); quick when up to
# date.
#   app.sh ROOT [--estimate]
# With --estimate, prints what an install would take (its name, megabytes to
# download and on disk, tab-separated), or nothing when the modules are up to
# date.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
# shellcheck source=scripts/phase.bash
source "$root/scripts/phase.bash"
ensure="$root/app/scripts/ensure-deps.sh"
# Measured for the pinned lock (npm's cache after a fresh install, and the
# modules' folder); worth measuring again when the lock grows much.
download_mb=60 disk_mb=260
size="about $download_mb MB to download, $disk_mb MB on disk"

if [ "${2:-}" = --estimate ]; then
  "$ensure" --check || printf 'the npm modules\t%s\t%s\n' "$download_mb" "$disk_mb"
  exit 0
fi

start=$SECONDS
phase="setup: npm modules of the interface"
log="$orlumi_logs/npm.log"
modules="$root/app/node_modules"
if "$ensure" --check; then
  # The log of the last install stays for whoever wants to read it.
  phase_end "$phase: up to date ($(human_size "$modules"))"
  phase_record "$phase" "$start" 0
  exit 0
fi
echo "$phase: installing from app/package-lock.json ($size); log in $log"
# A run that finds the modules up to date after all (another build installed
# them meanwhile) leaves the last install's log in place.
attempt="$log.$$"
: > "$attempt"
trap 'rm -f "$attempt"' EXIT
status=0
"$ensure" >> "$attempt" 2>&1 || status=$?
phase_record "$phase" "$start" "$status"
[ -s "$attempt" ] && mv "$attempt" "$log"
if [ "$status" -ne 0 ]; then
  echo "$phase: failed (exit status $status); the end of $log:"
  tail -n 80 "$log"
  exit 1
fi
added=$(grep -o 'added [0-9]* packages' "$log" | tail -n 1 || true)
phase_end "$phase: installed (${added:-see the log}, $(human_size "$modules")) in $(elapsed_since "$start")"
