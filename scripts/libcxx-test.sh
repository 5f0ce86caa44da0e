#!/usr/bin/env bash
# The proof that the machine computes the same on every build: a second build with clang and
# libc++ (no Qt, no window) runs the Qt-free tests, and then its skelmarc and the main build's
# skelmarc run every example of every language with the same seed on the virtual clock. Their
# output, exit status, trace file and saved canvas must be identical byte for byte, and so must
# the real-function sweep both builds compute.
#
#   scripts/libcxx-test.sh MAIN_BUILD LIBCXX_BUILD [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
main=${1:-build/release}
dir=${2:-build/libcxx}
jobs=${3:-2}

cxx=$(command -v clang++-14 || command -v clang++ || true)
cc=$(command -v clang-14 || command -v clang || true)
if [ -z "$cxx" ] || [ ! -d /usr/lib/llvm-14/include/c++/v1 ] || [ ! -d /usr/src/googletest ]; then
  echo "libcxx-test needs clang, libc++-14-dev, libc++abi-14-dev and googletest's source (scripts/setup.sh)" >&2
  exit 1
fi

if [ ! -f "$dir/build.ninja" ]; then
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
    -DCMAKE_CXX_FLAGS=-stdlib=libc++ -DCMAKE_EXE_LINKER_FLAGS=-stdlib=libc++ \
    -DSKELMAR_GUI=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
    -DSKELMAR_GTEST_SOURCE=/usr/src/googletest >/dev/null
fi
cmake --build "$dir" -j "$jobs"
if ldd "$dir/cli/skelmarc" | grep -q 'libstdc++'; then
  echo "$dir/cli/skelmarc links libstdc++: not a libc++ build" >&2
  exit 1
fi
(cd "$dir" && ctest --output-on-failure -j "$jobs")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/no-input"
status=0

# The sweep as each build computed it (the test also checks it against the decimal reference).
SKELMAR_SWEEP_OUT="$work/sweep.1" "$main/tests/test_machine" \
  --gtest_filter=RealMath.SweepMatchesTheDecimalReference >"$work/sweep.log" || true
SKELMAR_SWEEP_OUT="$work/sweep.2" "$dir/tests/test_machine" \
  --gtest_filter=RealMath.SweepMatchesTheDecimalReference >>"$work/sweep.log" || true
if [ ! -s "$work/sweep.1" ] || ! cmp -s "$work/sweep.1" "$work/sweep.2"; then
  echo "the real-function sweep differs between $main and $dir:" >&2
  diff "$work/sweep.1" "$work/sweep.2" | head -20 >&2
  status=1
fi

# Every example, plus the proof's own programs. Typed input for the programs that ask; the
# interactive ones run until the cycle limit, which both builds reach at the same instruction.
compare() { # FILE: prints a line for each part that differs
  local file=$1 name tag part status
  name=$work/$(echo "$file" | tr '/' '_')
  for tag in 1 2; do
    [ $tag = 1 ] && b=$main || b=$dir
    status=0
    "$b/cli/skelmarc" run --seed 1234 --virtual-time --max-cycles 2000000 \
      --input 'Ada\n42\n7\n3\nyes\n' --trace "$name.$tag.trace" --canvas "$name.$tag.bmp" "$file" \
      >"$name.$tag.out" 2>"$name.$tag.err" <"$work/no-input" || status=$?
    echo "exit $status" >>"$name.$tag.out"
  done
  for part in out err trace bmp; do
    if [ -e "$name.1.$part" ] || [ -e "$name.2.$part" ]; then
      cmp -s "$name.1.$part" "$name.2.$part" || echo "$file: the $part differs between $main and $dir"
    fi
  done
  rm -f "$name".*
}
export -f compare
export main dir work
shopt -s nullglob
programs=(examples/*/*.sk? tests/data/proof/*.sk?)
compared=${#programs[@]}
[ "$compared" -gt 0 ] || { echo "no examples found" >&2; exit 1; }
differences=$(printf '%s\n' "${programs[@]}" | xargs -P "$jobs" -n 1 bash -c 'compare "$0"')
if [ -n "$differences" ]; then
  echo "$differences" >&2
  status=1
fi
if [ "$status" -eq 0 ]; then
  echo "libcxx-test: $compared programs and the real-function sweep identical in $main and $dir"
fi
exit $status
