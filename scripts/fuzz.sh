#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 30) on a copy of
# its seed corpus. A crash, a hang or a sanitizer finding fails the script and leaves the input
# in build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${JOBS:-2}
dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKELMAR_FUZZ=ON \
  -DSKELMAR_SANITIZE=ON -DSKELMAR_TESTS=OFF -DSKELMAR_GUI=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
mkdir -p "$dir/findings"
status=0
for exe in "$dir"/fuzz/*_fuzz; do
  name=$(basename "$exe" _fuzz)
  work="$dir/corpus-$name"
  mkdir -p "$work"
  [ -d "fuzz/corpus/$name" ] && cp -n fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  if ! QT_QPA_PLATFORM=offscreen "$exe" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
       -artifact_prefix="$dir/findings/$name-" "$work" >"$dir/$name.log" 2>&1; then
    echo "fuzz target $name failed; see $dir/$name.log" >&2
    tail -n 30 "$dir/$name.log" >&2
    status=1
  fi
done
exit $status
