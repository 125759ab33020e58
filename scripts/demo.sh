#!/usr/bin/env bash
# The demo: installs what is missing, builds, writes a demo collection of
# synthetic MPEG files (invented artists, no recordings) with playlists and a
# catalogue into demo/, and generates every example template on it in a batch
# run. Then shows where the documents are and how each begins.
#
#   scripts/demo.sh [BUILD_DIR]      (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
demo="$PWD/demo"

scripts/setup.sh
# Configured as scripts/build.sh does, but only the program and the demo maker
# are built (the demo maker shares the tests' MPEG writer, so the tests must
# be configured; they are not built here).
cmake -S . -B "$build" -G Ninja -DTRACKLORE_TESTS=ON >/dev/null
cmake --build "$build" --target tracklore tracklore_make_demo

"$build/examples/tracklore_make_demo" "$demo" examples

# /E generates and ends; without a display Tracklore runs headless by itself.
status=0
"$build/src/app/tracklore" "$demo/Tracklor.ini" /E || status=$?
if [ "$status" -ne 0 ]; then
  echo "Generating the demo documents failed (exit status $status)." >&2
  exit "$status"
fi

echo
echo "Documents written to $demo:"
for doc in "$demo"/*; do
  [ -f "$doc" ] && [ "$(basename "$doc")" != Tracklor.ini ] || continue
  echo
  echo "== $doc"
  if [[ $doc == *.html ]]; then
    # Skip the page head with its stylesheet: show the page from its body on.
    awk '/<body>/ { on = 1 } on && n++ < 12' "$doc" | tr -d '\r'
  else
    head -n 12 "$doc" | tr -d '\r'
  fi
done
echo
echo "Open $demo/songs.html in a browser; the settings are in $demo/Tracklor.ini"
echo "(start Tracklore on them with: $build/src/app/tracklore $demo/Tracklor.ini)."
