#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tracklore.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DTRACKLORE_TESTS=OFF -DTRACKLORE_BENCH=OFF
exec build/src/app/tracklore "$@"
