#!/usr/bin/env bash
# The desktop entry, AppStream metadata, file type definition and manual page
# pass their validators without a single complaint.
#
#   check_data.sh DATA_FOLDER MADE_FOLDER
#
# MADE_FOLDER holds the files the build makes from DATA_FOLDER's *.in
# templates (the AppStream metadata and the manual page, which carry the
# version).
set -uo pipefail
data=$1
made=$2
failed=0

# Runs a validator; any output (hints and warnings too) or a failure counts.
check() {
  local out
  out=$("$@" 2>&1)
  local status=$?
  if [ $status -ne 0 ] || [ -n "$out" ]; then
    echo "FAILED: $* (exit status $status)"
    echo "$out"
    failed=1
  fi
}

check desktop-file-validate "$data/org.tracklore.Tracklore.desktop"
# appstreamcli reports success on standard output; only its status counts.
appstreamcli validate --no-net --pedantic "$made/org.tracklore.Tracklore.metainfo.xml" >/tmp/appstream.$$ 2>&1 ||
  { echo "FAILED: appstreamcli validate"; cat /tmp/appstream.$$; failed=1; }
rm -f /tmp/appstream.$$
check xmllint --noout "$data/tracklore-mime.xml"
# The file type definition compiles into a MIME database without a complaint.
xdg=$(mktemp -d)
mkdir -p "$xdg/mime/packages"
cp "$data/tracklore-mime.xml" "$xdg/mime/packages/"
check env XDG_DATA_HOME="$xdg" update-mime-database "$xdg/mime"
rm -rf "$xdg"

# The screenshot the metadata names is in the sources, of the size it states.
screenshot="$data/screenshots/$(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$made/org.tracklore.Tracklore.metainfo.xml")"
size=$(sed -n 's|.*<image[^>]* width="\([0-9]*\)" height="\([0-9]*\)".*|\1 x \2|p' "$made/org.tracklore.Tracklore.metainfo.xml")
if [ ! -f "$screenshot" ] || [[ $(file -b "$screenshot") != "PNG image data, $size,"* ]]; then
  echo "FAILED: the screenshot $screenshot is no PNG image of $size"
  failed=1
fi

# The manual page renders without a warning from groff or man.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$made/tracklore.1" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAILED: the manual page renders with warnings"
  echo "$warnings"
  failed=1
fi
# It explains what a user looks it up for.
page=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$made/tracklore.1" 2>/dev/null)
for topic in SYNOPSIS /E --export --add --quiet "EXIT STATUS" "~/.config/tracklore" EXAMPLES \
  FLAC "Ogg Vorbis" Opus WavPack %Codec% %Channels% %BitsPerSample% \
  ENVIRONMENT DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CONFIG_HOME "~/.local/bin" \
  /usr/share/tracklore/examples/Tracklor.ini /usr/share/tracklore/templates/ready.tlt "Templates → Import"; do
  if ! grep -qF -- "$topic" <<<"$page"; then
    echo "FAILED: the manual page does not mention $topic"
    failed=1
  fi
done

# Every file type the entry opens is one the system knows or one we define.
mime_types=$(sed -n 's/^MimeType=//p' "$data/org.tracklore.Tracklore.desktop" | tr ';' '\n')
grep -qx 'application/x-tracklore-catalogue' <<<"$mime_types" || { echo "FAILED: no catalogue type"; failed=1; }
grep -q 'type="application/x-tracklore-catalogue"' "$data/tracklore-mime.xml" || { echo "FAILED: catalogue type undefined"; failed=1; }
grep -q 'pattern="\*.m3d"' "$data/tracklore-mime.xml" || { echo "FAILED: no .m3d pattern"; failed=1; }
# Folders are added in the window: an entry for inode/directory would make
# Tracklore the folder opener wherever no file manager claims folders.
if grep -qx 'inode/directory' <<<"$mime_types"; then echo "FAILED: the entry opens folders"; failed=1; fi
# Playlists and every audio format the reader takes.
for t in audio/x-mpegurl audio/x-scpls audio/mpeg audio/flac audio/ogg audio/x-vorbis+ogg \
  audio/opus audio/x-opus+ogg audio/x-speex+ogg audio/mp4 audio/x-m4a audio/x-wav audio/x-aiff audio/x-ms-wma \
  audio/x-wavpack audio/x-tta audio/x-ape audio/x-musepack; do
  grep -qx "$t" <<<"$mime_types" || { echo "FAILED: the entry does not open $t"; failed=1; }
done

[ $failed -eq 0 ] && echo "data files valid"
exit $failed
