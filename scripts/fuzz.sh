#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one
# after another, at the lowest priority, for SECONDS (default 30) each.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. scripts/fuzz.sh 3600 expand ini
#
# With FUZZ_RUNS=N set, each target stops after N executions instead (the
# time limit still holds when given: FUZZ_RUNS=10000000 scripts/fuzz.sh 0 ini).
#
# Targets: mpeg id3v2 m3u pls catalogue ini expand formats mounttable
# exchange (all when none is named). New inputs grow
# build-fuzz/corpus/<target>/; an input that makes a target fail is written
# to build-fuzz/findings/<target>/ and the script ends with status 1. Keep
# such an input, once its cause is mended, in tests/fuzz/regressions/<target>/:
# the unit tests replay it from then on.
# Each target's executions are added up in build-fuzz/executions.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(mpeg id3v2 m3u pls catalogue ini expand formats mounttable exchange)
fi

# -O1 with line tables: quick to build, fast enough to fuzz, and stacks that
# name their lines.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=None \
  -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" \
  -DTRACKLORE_FUZZ=ON -DTRACKLORE_GUI=OFF -DTRACKLORE_TESTS=OFF -DTRACKLORE_BENCH=OFF >/dev/null
cmake --build build-fuzz -- $(printf 'fuzz_%s ' "${targets[@]}")

# The targets that need a file write it into a temporary folder of their own:
# in memory (/dev/shm) where there is one, as a disk's file system would take
# most of their time.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

# AddressSanitizer keeps 256 MB of freed memory from reuse by default, so that
# nearly every allocation of a long run touches fresh pages; 16 MB still spans
# many inputs, and the readers' targets run about half as fast again.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

failed=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
  log="build-fuzz/findings/$t/last-run.log"
  echo "fuzz_$t: ${seconds} s${FUZZ_RUNS:+, $FUZZ_RUNS executions}"
  # A single allocation past 64 MB or an input taking more than FUZZ_TIMEOUT
  # seconds (default 5; raise it on a busy machine, as the clock is the
  # wall's) counts as a finding, as a crash does.
  if ! nice -n 19 "build-fuzz/tests/fuzz/fuzz_$t" "build-fuzz/corpus/$t" "tests/fuzz/corpus/$t" \
      $( [ -d "tests/fuzz/regressions/$t" ] && echo "tests/fuzz/regressions/$t" ) \
      -dict="tests/fuzz/dict/$t.dict" -max_total_time="$seconds" \
      $( [ -n "${FUZZ_RUNS:-}" ] && echo "-runs=$FUZZ_RUNS" ) -timeout="${FUZZ_TIMEOUT:-5}" \
      -malloc_limit_mb=64 -rss_limit_mb=1024 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$t/" >"$log" 2>&1; then
    echo "fuzz_$t found a failing input; see $log"
    failed=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 || true)
  echo "$(date -u +%FT%TZ) $t ${seconds}s executions=${runs:-0} ${cov}" | tee -a build-fuzz/executions.txt
done
exit $failed
