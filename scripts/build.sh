#!/usr/bin/env bash
# Configures and builds Tracklore into build/ (or the folder given as $1),
# passing any further arguments to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
cmake --build "$dir"
