#!/usr/bin/env bash
# Installs what building, testing and benchmarking Tracklore needs on Debian 12;
# with --fuzz also clang and its libFuzzer runtime (for scripts/fuzz.sh); with
# --screenshot an X server, a window manager and the tools that take the
# picture (for scripts/screenshot.sh); with --conformance also the tag
# writers and reference readers that tests/conformance/run.sh compares
# Tracklore with.
# Idempotent: when everything is there it only checks and returns.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  dpkg-dev file desktop-file-utils appstream libxml2-utils man-db
  lintian devscripts shared-mime-info libglib2.0-bin
  libtag1-dev zlib1g-dev
)
for option in "$@"; do
  case "$option" in
    --fuzz) packages+=(clang libclang-rt-14-dev) ;;
    --screenshot) packages+=(xvfb openbox xdotool imagemagick x11-utils) ;;
    --conformance)
      packages+=(python3-mutagen eyed3 id3v2 kid3-cli libmp3-tag-perl lame ffmpeg) ;;
    *) echo "unknown option: $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
