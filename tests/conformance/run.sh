#!/usr/bin/env bash
# Tag-conformance check: writes a corpus of short MPEG files tagged by many
# independent writers, reads every file with Tracklore's batch mode and with
# two reference readers (mutagen and TagLib), and compares value by value.
#
#   tests/conformance/run.sh TRACKLORE [CORPUS_DIR]
#
# TRACKLORE is a built tracklore binary. The corpus is written to CORPUS_DIR
# (default /tmp/conformance-corpus; emptied first) and kept for a look at a
# mismatch; Tracklore's document and both references' readings land there
# too. Needs the writers that scripts/setup.sh --conformance installs; a
# writer that is missing is left out. Exit status 0 when at least 99.5% of
# the values equal a reference (MIN_PERCENT overrides the figure).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tracklore=$(realpath "$1")
corpus=$(realpath -m "${2:-/tmp/conformance-corpus}")
py=/usr/bin/python3   # the system Python, where python3-mutagen lives
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

g++ -std=c++17 -O1 -o "$work/taglib_tool" "$here/taglib_tool.cpp" $(pkg-config --cflags --libs taglib)

rm -rf "$corpus"
"$py" "$here/make_corpus.py" "$corpus" "$work/taglib_tool"

# One input entry: a playlist of every file of the corpus.
find "$corpus" -maxdepth 1 -name '*.mp3' ! -name '.*' | sort >"$corpus/corpus.m3u"

# One CSV row per file; every value escaped as a CSV field so that commas,
# quotation marks and line breaks inside tags keep the row parseable.
fields="FN Title Artist Album Year Track Genre Comment AlbumArtist Disc DiscTotal TrackTotal Composer Tag:REPLAYGAIN_TRACK_GAIN"
body=""
for f in $fields; do body+="${body:+,}%$f,T,,,,C%"; done
ini="$work/conformance.ini"
cat >"$ini" <<INI
[Window]
LastOutputFile=$corpus/tracklore.csv
ShowOutputFile=0
IgnoreErrors=1
RememberInputList=1

[Input Files]
File0=$corpus/corpus.m3u
File0Selected=1

[Template0]
Name=Conformance
Extension=tracklore.csv
IncludeHeaderAndFooter=0
GroupData=0
SortData=0
BodyStyle1="$body"
Selected=1

[Misc]
TagSource=1
ID3v1Encoding=Windows-1252
INI
mkdir -m 700 "$work/runtime"
(cd "$corpus" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" \
  "$tracklore" "$ini" /E --quiet) || echo "tracklore exited with status $?" >&2
out=$(find "$corpus" "$work" -maxdepth 1 -name tracklore.csv | head -1)
[ -n "$out" ] || { echo "no document was written" >&2; exit 1; }
[ "$out" = "$corpus/tracklore.csv" ] || cp "$out" "$corpus/tracklore.csv"

"$work/taglib_tool" read "$corpus"/*.mp3 >"$corpus/taglib.jsonl"
MIN_PERCENT="${MIN_PERCENT:-99.5}" "$py" "$here/compare.py" "$corpus"
