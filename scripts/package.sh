#!/usr/bin/env bash
# Builds the Debian package tracklore_VERSION-RELEASE_ARCH.deb in a release
# build folder of its own. Install it with:
#   sudo apt-get install ./build-package/tracklore_*.deb
#
#   scripts/package.sh [BUILD_DIR]      (default: build-package)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-package}

scripts/setup.sh
# A release build without tests or benchmarks: the package holds the program
# and its data files only.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRACKLORE_TESTS=OFF -DTRACKLORE_BENCH=OFF >/dev/null
cmake --build "$build" --target tracklore tracklore-gui tracklore_manpage tracklore_make_examples tracklore_changelogs
(cd "$build" && cpack -G DEB)
ls -1 "$build"/tracklore_*.deb
