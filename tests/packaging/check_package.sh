#!/usr/bin/env bash
# Builds the Debian package from a build tree, checks its control fields and
# file list, runs lintian and hardening-check on it, unpacks it into a staging
# root and runs the staged program there: --version, --help, a batch run on
# the demo collection and on every installed example, and the catalogue's file
# type found by its content.
#
#   check_package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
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
[[ $(field Maintainer) =~ ^[^@]+\ \<[^@]+@[a-z0-9.-]+\.[a-z]+\>$ ]] && [[ $(field Maintainer) != *localhost* ]] ||
  fail "maintainer $(field Maintainer)"
[[ $(field Homepage) == https://* ]] || fail "homepage $(field Homepage)"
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
         /usr/share/doc/tracklore/copyright \
         /usr/share/doc/tracklore/changelog.Debian.gz \
         /usr/share/doc/tracklore/changelog.gz \
         /usr/share/lintian/overrides/tracklore \
         /usr/share/tracklore/examples/Tracklor.ini \
         /usr/share/tracklore/examples/examples.tlt \
         /usr/share/tracklore/templates/ready.tlt \
         /usr/share/tracklore/templates/songs.tlt \
         /usr/share/tracklore/templates/table.tlt \
         /usr/share/tracklore/templates/spreadsheet.tlt \
         /usr/share/tracklore/templates/playlist.tlt \
         /usr/share/tracklore/templates/json-list.tlt \
         /usr/share/tracklore/templates/json-lines.tlt \
         /usr/share/tracklore/templates/songs-header.html \
         /usr/share/tracklore/templates/songs-footer.html; do
  grep -qx "$f" "$work/files" || { cat "$work/files"; fail "the package lacks $f"; }
done
# The demo's settings name files of a demo folder: not installed.
if grep -x '/usr/share/tracklore/Tracklor.ini' "$work/files"; then fail "the demo's settings file is installed"; fi
if grep -v '^/usr/' "$work/files"; then fail "files outside /usr"; fi
DESTDIR="$work/direct" cmake --install "$build" --prefix /usr >/dev/null
(cd "$work/direct" && find . -type f -o -type l | sed 's|^\.||' | sort) >"$work/installed"
diff -u "$work/installed" "$work/files" || fail "the package differs from what cmake --install installs"

# Debian's package checker finds no error and no warning (overrides apply).
lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>"$work/lintian.err" ||
  { cat "$work/lintian.out" "$work/lintian.err"; fail "lintian"; }
if grep -E '^[EW]: ' "$work/lintian.out"; then fail "lintian"; fi
# The package's change log is for its version.
stage="$work/root"
dpkg -x "$deb" "$stage"
logged=$(zcat "$stage/usr/share/doc/tracklore/changelog.Debian.gz" | sed -n '1s/^tracklore (\(.*\)).*/\1/p')
[ "$logged" = "$(field Version)" ] || fail "changelog.Debian.gz is for version $logged"

# Both programs carry Debian's hardening: PIE, stack protector, fortified
# functions, read-only relocations bound at start, and control flow
# protection where the C library's start files carry its mark (the linker
# marks a program only when every object it links is marked; Debian 12's are
# not).
skip=()
if ! readelf -n "$(g++ -print-file-name=Scrt1.o)" 2>/dev/null | grep -q 'x86 feature: IBT, SHSTK'; then
  skip=(--nocfprotection)
fi
for program in "$stage/usr/bin/tracklore" "$stage/usr/libexec/tracklore/tracklore-gui"; do
  hardening-check "${skip[@]}" "$program" >"$work/hardening.out" 2>&1 ||
    { cat "$work/hardening.out"; fail "hardening-check"; }
done

# The staged program runs from the staging root.
program="$stage/usr/bin/tracklore"
runtime=$(mktemp -d "$work/runtime.XXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime HOME="$work/home"
mkdir -p "$HOME"
[ "$("$program" --version)" = "Tracklore 4.23" ] || fail "--version: $("$program" --version)"
"$program" --help | grep -q -- '--add PATH' || fail "--help does not show --add"

"$build/examples/tracklore_make_demo" "$work/demo" "$source/examples" >/dev/null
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

# The installed examples work as installed. The example settings name their
# header and footer files by installed paths (here under the staging root).
# The window adds the input list and keeps the output file name of the
# focused template, without a folder (done here by hand); /E then writes the
# documents in the current folder.
examples="$work/examples"
cp -r "$stage/usr/share/tracklore/examples" "$examples"
for f in $(sed -n 's/^\(Header\|Footer\)File=//p' "$examples/Tracklor.ini"); do
  grep -qx "$f" "$work/files" || fail "the example settings name $f, which the package lacks"
done
[ -n "$(sed -n 's/^HeaderFile=//p' "$examples/Tracklor.ini")" ] || fail "no header file in the example settings"
! grep -q '@DEMO@\|^\[Input Files\]' "$examples/Tracklor.ini" || fail "the example settings hold the demo's names"
demo_inputs() {
  echo "[Input Files]"
  local n=0
  while IFS= read -r -d '' song; do
    printf 'File%d=%s\nFile%dSelected=1\n' $n "$song" $n
    n=$((n + 1))
  done < <(find "$work/demo/music" -name '*.mp3' -print0 | sort -z)
}
# Runs /E on settings file $1 and checks that the documents named $2... were
# written, with content and without a message.
generate() {
  local ini=$1 folder
  folder=$(dirname "$ini")
  shift
  (cd "$folder" && "$program" "$(basename "$ini")" /E) 2>"$work/example.err" ||
    { cat "$work/example.err"; fail "/E on $ini"; }
  [ ! -s "$work/example.err" ] || { cat "$work/example.err"; fail "messages from /E on $ini"; }
  for doc in "$@"; do
    [ -s "$folder/$doc" ] || { ls "$folder"; fail "/E on $ini wrote no $doc"; }
  done
}
sed -i "s|=/usr/share/tracklore/|=$stage/usr/share/tracklore/|" "$examples/Tracklor.ini"
{ demo_inputs; sed "s|^\\[Window\\]\\r\\?\$|&\\nLastOutputFile=songs.csv|" "$examples/Tracklor.ini"; } >"$examples/run.ini"
grep -q '^LastOutputFile=' "$examples/run.ini" || fail "no [Window] section in the example settings"
generate "$examples/run.ini" songs.html songs.txt songs.csv all-songs.m3u by-year.txt
grep -q '<!DOCTYPE html>' "$examples/songs.html" || fail "the example page lacks its header file"
grep -q '</html>' "$examples/songs.html" || fail "the example page lacks its footer file"
# A template exchange file holds templates in the form of the settings file:
# each one, selected, makes its documents.
for tlt in "$stage"/usr/share/tracklore/templates/*.tlt "$examples/examples.tlt"; do
  name=$(basename "$tlt" .tlt)
  mkdir -p "$work/tlt/$name"
  { demo_inputs; printf '[Window]\nLastOutputFile=out\n'
    sed -e 's|^\(\[Template[0-9]*\]\)\r\?$|\1\nSelected=1|' \
        -e "s|=/usr/share/tracklore/|=$stage/usr/share/tracklore/|" "$tlt"; } >"$work/tlt/$name/run.ini"
  mapfile -t docs < <(sed -n 's/^Extension=\(.*\)\r\?$/\1/p' "$tlt")
  [ ${#docs[@]} -gt 0 ] || fail "no template in $tlt"
  generate "$work/tlt/$name/run.ini" "${docs[@]}"
done
[ "$(grep -c '^Name=' "$stage/usr/share/tracklore/templates/ready.tlt")" -eq 6 ] || fail "ready.tlt lacks templates"

# A catalogue is known by its content, as a file type of its own that is no
# kind of text.
mime="$work/xdg/mime"
mkdir -p "$mime/packages"
cp "$stage/usr/share/mime/packages/tracklore.xml" "$mime/packages/"
XDG_DATA_HOME="$work/xdg" update-mime-database "$mime" || fail "update-mime-database"
cp "$work/demo/music/archive.m3d" "$work/catalogue"
for f in "$work/demo/music/archive.m3d" "$work/catalogue"; do
  type=$(XDG_DATA_HOME="$work/xdg" gio info -a standard::content-type "$f" | sed -n 's/^ *standard::content-type: //p')
  [ "$type" = application/x-tracklore-catalogue ] || fail "$f is taken for $type"
done
if grep '^application/x-tracklore-catalogue ' "$mime/subclasses"; then fail "the catalogue type has a parent"; fi

# An installed program writes nothing into its own folder.
[ ! -e "$stage/usr/bin/Tracklor.ini" ] || fail "the staged program wrote beside itself"
echo "package $(basename "$deb") checked"
