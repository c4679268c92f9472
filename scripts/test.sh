#!/usr/bin/env bash
# Builds everything and runs every test headless; then builds again with the
# address and undefined-behaviour sanitizers and runs the tests once more.
# TILEGAME_SKIP_SANITIZE=1 skips the second pass (a quicker local run).
# A third pass cross-compiles for 64-bit ARM and runs the tests under qemu
# (scripts/test-arm64.sh); TILEGAME_SKIP_ARM64=1 skips it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILEGAME_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
bash "$root/scripts/build.sh"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
(cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600)

if [ "${TILEGAME_SKIP_SANITIZE:-0}" != 1 ]; then
  asan="${build}-sanitize"
  # The content tools run during the build; fontconfig (under cairo) keeps
  # caches until exit, which LeakSanitizer would report as leaks of ours.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEGAME_SANITIZE=ON -DTILEGAME_BENCH=OFF >/dev/null
  cmake --build "$asan" -j"$jobs"
  # A JVM cannot load a sanitized libgame without preloading the sanitizer
  # runtime into java itself, so the JVM tests (label "jvm") run in the plain
  # pass only.
  (cd "$asan" && ctest --output-on-failure -j"$jobs" --timeout 900 -LE '^jvm$')
fi

if [ "${TILEGAME_SKIP_ARM64:-0}" != 1 ]; then
  unset ASAN_OPTIONS UBSAN_OPTIONS
  bash "$root/scripts/test-arm64.sh"
fi
