#!/usr/bin/env bash
# Builds the interface into OUTDIR (installing its npm modules first when
# needed), then touches OUTDIR.stamp for the build system.
set -euo pipefail
app=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:?usage: build.sh OUTDIR}
"$app/scripts/ensure-deps.sh"
(cd "$app" && node scripts/build.mjs "$out")
touch "$out.stamp"
