#!/usr/bin/env bash
# Makes the screenshot of the AppStream metadata, data/screenshots/main-window.png:
# the window on the demo collection, under Xvfb with openbox, 1024x640 pixels.
# Also prints the window's WM_CLASS, which the desktop entry's StartupWMClass
# names.
#
#   scripts/screenshot.sh [BUILD_DIR] [DISPLAY]      (default: build :72)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
display=${2:-:72}
out=data/screenshots/main-window.png

scripts/setup.sh --screenshot
cmake -S . -B "$build" -G Ninja -DTRACKLORE_TESTS=ON >/dev/null
cmake --build "$build" --target tracklore tracklore-gui tracklore_make_demo

# A short folder name, as the input list shows it.
work=/tmp/tracklore-screenshot
rm -rf "$work"
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
pids+=($!)

"$build/examples/tracklore_make_demo" "$work/demo" examples >/dev/null
"$build/src/app/tracklore" "$work/demo/Tracklor.ini" >/dev/null 2>&1 &
pids+=($!)
window=$(timeout 30 xdotool search --sync --onlyvisible --classname tracklore-gui | head -n 1) || true
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
echo "WM_CLASS: $(xprop -id "$window" WM_CLASS | sed 's/^[^=]*= //')"
xdotool windowsize --sync "$window" 1024 640
xdotool windowmove --sync "$window" 40 40
# The splash lies over the window: a click on it sends it away, as a
# user would. Then the window gets the focus, so that the selections show in
# the colours of an active window.
sleep 2
for splash in $(xdotool search --onlyvisible --pid "${pids[-1]}"); do
  [ "$splash" = "$window" ] && continue
  eval "$(xdotool getwindowgeometry --shell "$splash")"
  xdotool mousemove --window "$splash" $((WIDTH / 2)) $((HEIGHT / 2)) click 1
done
sleep 1
xdotool windowactivate --sync "$window" 2>/dev/null || true
xdotool mousemove 0 799
sleep 1
# The picture is cut from the screen: read from the window itself, parts
# once covered by the splash stay black.
x=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left X: *//p')
y=$(xwininfo -id "$window" | sed -n 's/^ *Absolute upper-left Y: *//p')
import -window root -crop "1024x640+$x+$y" +repage "$out"
identify -format '%f: %wx%h\n' "$out"
