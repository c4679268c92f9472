#!/usr/bin/env bash
# Builds every fuzz target (clang, libFuzzer, address and undefined-behaviour
# sanitizers) and runs each for SECONDS with the content pack's files as its
# seed corpus; prints executions and findings (crashes, time-outs,
# out-of-memory) per target.
#
#   scripts/fuzz.sh SECONDS [TARGET-REGEX]
#
# TILEGAME_FUZZ_JOBS targets run side by side (default 4); findings are kept
# in build-fuzz/findings/<target>/, the grown corpus in build-fuzz/corpus/<target>/.
# Exit status 1 when any target found something.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:?usage: fuzz.sh SECONDS [TARGET-REGEX]}"
only="${2:-.}"
build="${TILEGAME_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${TILEGAME_FUZZ_JOBS:-4}"
# The content tools run during the build; fontconfig (under cairo) keeps
# caches until exit, which LeakSanitizer would report as leaks of ours.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$root/fuzz/ubsan.supp}"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTILEGAME_FUZZ=ON \
  -DTILEGAME_SANITIZE=ON -DTILEGAME_TESTS=OFF -DTILEGAME_BENCH=OFF >/dev/null
targets=$(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(fuzz_[a-z0-9_]*\).*/\1/p' | grep -E "$only" | sort)
[ -n "$targets" ] || { echo "no fuzz target matches $only"; exit 2; }
# shellcheck disable=SC2086
cmake --build "$build" -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target content $targets >/dev/null
pack="$build/assets"

# Seeds: the pack's files of the kind each reader takes.
seeds() {
  case "$1" in
    fuzz_board_table) echo "dbs/*.dbs" ;;
    fuzz_data_uiform) echo "uiform.bin" ;;
    fuzz_data_gamedata) echo "Scene/gameData.bin" ;;
    fuzz_data_achieves) echo "res/achieves.bin" ;;
    fuzz_data_i18n) echo "res/i18n.bin" ;;
    fuzz_data_music) echo "Scene/music.bin" ;;
    fuzz_data_scene) echo "Scene/scene.config" ;;
    fuzz_data_actor) echo "ANIMATION/*.actor" ;;
    fuzz_data_picture) echo "vfs/*.bin effects/*.bin" ;;
    fuzz_data_plist) echo "Background/TouchInfo.plist" ;;
    fuzz_data_stream) echo "Scene/*.bin res/*.bin" ;;
    fuzz_particle) echo "lizi/*.plist" ;;
    fuzz_image) echo "*.png img/*.png bigPic/*.jpg lizi/*.png" ;;
    fuzz_inflate) echo "" ;;
    fuzz_atlas | fuzz_skeleton) echo "effects/*.ja" ;;
    fuzz_armature) echo "animation_1/*.csb" ;;
    fuzz_tilemap) echo "Background/*.tmx" ;;
    fuzz_settings | fuzz_scenario) echo "" ;;
    *) echo "" ;;
  esac
}

run_one() {
  local t="$1" corpus="$build/corpus/$1" found="$build/findings/$1" log="$build/findings/$1.log"
  local exe
  exe="$(find "$build/fuzz" -type f -name "$t" -perm -u+x | head -n 1)"
  mkdir -p "$corpus" "$found"
  rm -f "$found"/*
  (cd "$pack" && for g in $(seeds "$t"); do for f in $g; do [ -f "$f" ] && cp "$f" "$corpus/seed-$(echo "$f" | tr / _)"; done; done) || true
  case "$t" in
    fuzz_settings)
      printf 'tilegame-settings 2\nPomel15\t120\tb1c9e2a3\nend 1 00000000\n' >"$corpus/seed-settings" ;;
    fuzz_scenario)
      cp "$root"/tests/scenario/scripts/*.scenario "$corpus/" 2>/dev/null || true ;;
    fuzz_inflate)
      (cd "$pack" && gzip -c uiform.bin >"$corpus/seed-uiform.gz") || true ;;
    fuzz_atlas)
      # The atlas text of each bundle (after its 4-byte length).
      for f in "$corpus"/seed-effects_*.ja; do [ -f "$f" ] && tail -c +5 "$f" | head -c 4000 >"$f.atlas"; done ;;
  esac
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -print_final_stats=1 \
    -artifact_prefix="$found/" "$corpus" >"$log" 2>&1 || true
  local execs crashes timeouts ooms
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  crashes="$(find "$found" -name 'crash-*' | wc -l)"
  timeouts="$(find "$found" -name 'timeout-*' | wc -l)"
  ooms="$(find "$found" -name 'oom-*' | wc -l)"
  printf '%-22s executions %12s  crashes %d  time-outs %d  out-of-memory %d\n' "$t" "${execs:-?}" "$crashes" \
    "$timeouts" "$ooms"
}
export -f run_one seeds
export build seconds root pack

printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one {}' | tee "$build/findings-summary.txt"
! grep -Eq 'crashes [1-9]|time-outs [1-9]|out-of-memory [1-9]|executions +\?' "$build/findings-summary.txt"
