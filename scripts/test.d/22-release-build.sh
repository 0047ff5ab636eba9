#!/usr/bin/env bash
# Builds the program as scripts/run does (the Release configuration, into the
# same folder, so a later scripts/run reuses it): the optimiser sees code paths
# the test build's does not, and with warnings as errors a warning it alone
# raises would stop the program from being built at all.
set -euo pipefail
root=${1:?root}
# shellcheck source=scripts/phase.bash
source "$root/scripts/phase.bash"
build_phase run "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DORLUMI_TESTS=OFF
