#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks its control fields and
# file list, unpacks it into a staging root and runs the staged program there:
# --version, --help and a batch run on the demo collection.
#
#   check_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/out/tracklore_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "no single tracklore_*.deb in $(ls "$work/out")"
deb=${debs[0]}

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tracklore ] || fail "package name $(field Package)"
[[ $(field Version) == 4.23-* ]] || fail "version $(field Version)"
[ "$(field Section)" = sound ] || fail "section $(field Section)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture $(field Architecture)"
[ -n "$(field Description)" ] || fail "no description"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6network6 libqt6core6 libc6 libstdc++6; do
  [[ $depends == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done

# The file list holds every installed file, under /usr.
dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/files"
for f in /usr/bin/tracklore \
         /usr/libexec/tracklore/tracklore-gui \
         /usr/share/applications/org.tracklore.Tracklore.desktop \
         /usr/share/metainfo/org.tracklore.Tracklore.metainfo.xml \
         /usr/share/mime/packages/tracklore.xml \
         /usr/share/icons/hicolor/scalable/apps/tracklore.svg \
         /usr/share/icons/hicolor/16x16/apps/tracklore.png \
         /usr/share/icons/hicolor/48x48/apps/tracklore.png \
         /usr/share/icons/hicolor/256x256/apps/tracklore.png \
         /usr/share/man/man1/tracklore.1.gz \
         /usr/share/tracklore/Tracklor.ini \
         /usr/share/tracklore/templates/songs-header.html; do
  grep -qx "$f" "$work/files" || { cat "$work/files"; fail "the package lacks $f"; }
done
if grep -v '^/usr/' "$work/files"; then fail "files outside /usr"; fi
DESTDIR="$work/direct" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/direct" && find . -type f -o -type l | sed 's|^\.||' | sort) >"$work/installed"
diff -u "$work/installed" "$work/files" || fail "the package differs from what cmake --install installs"

# The staged program runs from the staging root.
stage="$work/root"
dpkg -x "$deb" "$stage"
program="$stage/usr/bin/tracklore"
runtime=$(mktemp -d "$work/runtime.XXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime HOME="$work/home"
mkdir -p "$HOME"
[ "$("$program" --version)" = "Tracklore 4.23" ] || fail "--version: $("$program" --version)"
"$program" --help | grep -q -- '--add PATH' || fail "--help does not show --add"

"$build/examples/tracklore_make_demo" "$work/demo" "$stage/usr/share/tracklore" >/dev/null
"$program" "$work/demo/Tracklor.ini" /E 2>"$work/batch.err" || { cat "$work/batch.err"; fail "/E on the demo"; }
for doc in songs.html songs.txt songs.csv all-songs.m3u; do
  [ -s "$work/demo/$doc" ] || fail "the demo run wrote no $doc"
done
[ ! -s "$work/batch.err" ] || { cat "$work/batch.err"; fail "progress shown although standard error is no terminal"; }
# On a terminal the run shows its progress on one line, and --quiet silences it.
TERM=xterm script -qec "'$program' '$work/demo/Tracklor.ini' /E" /dev/null >"$work/tty.out" </dev/null ||
  fail "/E on a terminal"
grep -q $'\rWriting songs.html' "$work/tty.out" || { cat -v "$work/tty.out"; fail "no progress on a terminal"; }
TERM=xterm script -qec "'$program' '$work/demo/Tracklor.ini' /E --quiet" /dev/null >"$work/quiet.out" </dev/null ||
  fail "/E --quiet on a terminal"
[ ! -s "$work/quiet.out" ] || { cat -v "$work/quiet.out"; fail "--quiet showed progress"; }
# An installed program writes nothing into its own folder.
[ ! -e "$stage/usr/bin/Tracklor.ini" ] || fail "the staged program wrote beside itself"
echo "package $(basename "$deb") checked"
