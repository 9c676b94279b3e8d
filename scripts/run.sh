#!/usr/bin/env bash
# Installs what is missing, builds the native programs and runs the machine identification.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh native
if [ -x build/native/cli/velarin ]; then
  exec build/native/cli/velarin detect --profiles profiles "$@"
fi
exec build/native/hal/velarin-identify "$@"
