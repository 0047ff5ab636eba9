#!/usr/bin/env bash
# The interface's npm modules (app/node_modules), installed from
# app/package-lock.json; quick when up to date.
set -euo pipefail
root=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
if ! command -v npm >/dev/null 2>&1; then
  # Debian's nodejs comes without npm.
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # The package index may be absent when every listed package was already
  # installed (setup then skipped its update): refresh it and try again.
  install_npm() { DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends npm; }
  if ! install_npm; then
    "${sudo_cmd[@]}" apt-get update -qq
    install_npm
  fi
fi
"$root/app/scripts/ensure-deps.sh"
