#!/usr/bin/env bash
# Generates the same documents, playlists and catalogues with two builds of
# Tracklore and shows every difference: the check that a change which must
# not alter any output did not.
#
#   [SKIP_ITEMS="Item ..."] tests/identity/compare_documents.sh OLD_TRACKLORE NEW_TRACKLORE [DEMO_MAKER]
#
# The collection is the demo (written by DEMO_MAKER, default
# build/examples/tracklore_make_demo) and the MPEG samples under
# tests/data/samples. Besides the demo's templates an "All items" template
# lists every item in three forms. Everything is generated once per tag
# choice, and exported as a catalogue, an M3U and a PLS playlist. Both
# builds run in the same folder, one after the other, so that paths agree;
# lines that hold the time of the run are left out of the comparison.
# Exit status 0 when everything is identical.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
old=$(realpath "$1")
new=$(realpath "$2")
maker=$(realpath "${3:-$root/build/examples/tracklore_make_demo}")
work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT

cd "$root"
"$maker" "$work/demo" examples >/dev/null
demo="$work/demo"
mkdir -p "$demo/music/samples"
cp tests/data/samples/*.mp? "$demo/music/samples/"

# Every item of the registry, from the source that registers them, each on a
# line of its own: a line with a clock time is left out of the comparison, and
# that must cost only that item's line. SKIP_ITEMS names items to leave out,
# such as items the older build does not know yet.
items=$(grep -rhoP '^\s*\{"[A-Z0-9]+", "[A-Za-z0-9]+",' src/sonotool/macros/*.cpp |
  sed -E 's/.*\{"[A-Z0-9]+", "([A-Za-z0-9]+)".*/\1/')
body=""
for item in $items; do
  [[ " ${SKIP_ITEMS:-} " == *" $item "* ]] && continue
  body+="$item=[%$item%][%$item,T%][%$item,R,12,_%]%NL%"
done

base="$demo/Tracklor.ini"
templates=$(grep -c '^\[Template[0-9]*\]' "$base")
inputs=$(grep -c '^File[0-9]*=' "$base")
{
  cat "$base"
  echo
  echo "[Template$templates]"
  echo "Name=All items"
  echo "Extension=all-items.txt"
  echo "IncludeHeaderAndFooter=1"
  echo "SortData=1"
  echo 'SortDataStyle1="%FPN%"'
  n=1
  while [ -n "$body" ]; do
    echo "BodyStyle$n=\"${body:0:100}\""
    body=${body:100}
    n=$((n + 1))
  done
  echo 'FooterStyle1="%FileCount% files, %DurationSum% s, %LengthSum% bytes"'
  echo "Selected=1"
} >"$work/base.ini"
# The samples join the input list.
k=$inputs
for f in "$demo"/music/samples/*; do
  sed -i "/^\[Input Files\]/a File$k=$f\nFile${k}Selected=1" "$work/base.ini"
  k=$((k + 1))
done

# Every template selected; the export's options as the run's kind needs them.
settings_for() { # TAGSOURCE [EXPORTTYPE EXPORTFILE]
  local ini="$demo/Tracklor.ini"
  cp "$work/base.ini" "$ini"
  sed -i 's/^Selected=0/Selected=1/' "$ini"
  printf '\n[Misc]\nTagSource=%s\n' "$1" >>"$ini"
  if [ $# -gt 1 ]; then
    # Catalogues in the version both builds write (older builds write 1.2 only).
    printf '[Export]\nExportType=%s\nExportFile=%s\nExportSortData=1\nExportCatalogueTitle=Identity\nExportCatalogueCompatible=1\n' \
      "$2" "$3" >>"$ini"
  fi
}

run_all() { # BINARY OUTDIR
  local bin=$1 out=$2 tag
  mkdir -p "$out"
  for tag in 0 1 2; do
    settings_for "$tag"
    find "$demo" -maxdepth 1 -type f ! -name Tracklor.ini -delete
    "$bin" "$demo/Tracklor.ini" /E --quiet || echo "exit status $? (tag choice $tag)" >>"$out/status"
    for doc in "$demo"/*; do
      [ -f "$doc" ] && [ "$(basename "$doc")" != Tracklor.ini ] || continue
      cp "$doc" "$out/tag$tag-$(basename "$doc")"
    done
    local type ext
    for type in 0 1 2; do
      ext=(m3d m3u pls)
      settings_for "$tag" "$type" "$demo/export.${ext[$type]}"
      rm -f "$demo/export.${ext[$type]}"
      "$bin" "$demo/Tracklor.ini" --export --quiet || echo "exit status $? (export $type)" >>"$out/status"
      cp "$demo/export.${ext[$type]}" "$out/tag$tag-export.${ext[$type]}" 2>/dev/null || true
    done
  done
}

run_all "$old" "$work/old"
run_all "$new" "$work/new"

# A line holding a clock time (12:34:56) is the run's own.
status=0
count=0
for f in "$work/old"/* "$work/new"/*; do
  name=$(basename "$f")
  other="$work/old/$name"
  [ -e "$other" ] && [ -e "$work/new/$name" ] || { echo "only in one build: $name"; status=1; continue; }
  [ "$f" = "$work/new/$name" ] && continue
  count=$((count + 1))
  if ! cmp -s "$f" "$work/new/$name"; then
    if diff <(grep -avE '[0-9]{1,2}[:.][0-9]{2}[:.][0-9]{2}' "$f") \
            <(grep -avE '[0-9]{1,2}[:.][0-9]{2}[:.][0-9]{2}' "$work/new/$name") >/dev/null &&
       [ "${name##*.}" != m3d ]; then
      continue
    fi
    echo "differs: $name"
    diff -a <(tr -d '\r' <"$f") <(tr -d '\r' <"$work/new/$name") | head -20 || true
    status=1
  fi
done
echo "$count outputs compared"
exit $status
