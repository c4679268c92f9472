#!/usr/bin/env bash
# Takes the screenshots a reviewer looks at: the first page (the title page)
# headless (and in a real window under Xvfb when xvfb-run is there), the
# world map at the bottom and scrolled, a level in play, the rage look and a
# boss level, the level start dialog, the revive, failure, win and pause
# pages. Usage: scripts/screenshots.sh [OUTDIR] (default docs/screenshots).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILEGAME_BUILD_DIR:-$root/build}"
out="$(mkdir -p "${1:-$root/docs/screenshots}" && cd "${1:-$root/docs/screenshots}" && pwd)"
game="$build/platform/desktop/tilegame"
[ -x "$game" ] || bash "$root/scripts/build.sh"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT

"$game" --headless --data "$data/first" --seed 1 --frames 120 --screenshot "$out/first-page-headless.png"
if command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 800x1400x24" \
    "$game" --data "$data/window" --seed 1 --frames 120 --screenshot "$out/first-page-window.png"
fi
# The title page, and the world map of a player at level 14 (the first run
# only shows the title, so that play opens the map): at the bottom, and
# scrolled up a few screens with one drag (and its fling).
"$game" --script - --data "$data/map" >/dev/null <<SCRIPT
seed 1
frames 60
screenshot $out/title-page.png
SCRIPT
{
  echo "seed 1"
  echo "userdata UD_MAX_LEVEL 14"
  echo "userdata UD_MAP_LEVEL 13"
  for l in 1 2 3 5 6 7 8 10 11 12 13; do echo "userdata UD_BEST_SCORE_BASE+$l 999999"; done
  echo "userdata UD_BEST_SCORE_BASE+4 1"
  echo "userdata UD_BEST_SCORE_BASE+9 1"
  echo "frames 30"
  echo "press 1"
  echo "frames 300"
  echo "drag 360 300 360 1100"
  echo "frames 60"
  echo "screenshot $out/map-bottom.png"
  echo "drag 360 1100 360 300"
  echo "frames 120"
  echo "screenshot $out/map-scrolled.png"
} | "$game" --script - --data "$data/map" >/dev/null
# The play scripts write their screenshots into the folder they run in.
cd "$out"
for script in level13-in-play level13-rage level16-boss dialogs-revive-failure dialogs-win dialogs-pause; do
  "$game" --script "$root/tests/play/scripts/$script.txt" >/dev/null
done
# The tutorials of levels 1, 9 and 11, step by step.
"$game" --script "$root/docs/examples/tutorial.scenario" >/dev/null
"$game" --script - >/dev/null <<SCRIPT
seed 5
userdata UD_TEACH_PENDING_BASE+1 0
level 1
ready
swap 4 3 4 4
frames 20
screenshot $out/level1-cascade.png
SCRIPT
# The dialogs a script cannot reach yet (the level start dialog over the map)
# come from the dialog tests' pictures.
if [ -x "$build/tests/play/play_level_tests" ]; then
  (cd "$data" && "$build/tests/play/play_level_tests" --gtest_filter='Gallery.*' >/dev/null 2>&1 &&
   cp play-shots/level-start-13.png play-shots/level-start-30.png "$out/")
fi
# The reward pages over the map (sign-in, daily tasks, star rewards, the prize
# wheel mid-spin and its prize): the example script writes them where it runs.
(cd "$out" && "$game" --script "$root/docs/examples/daily-rewards.scenario" >/dev/null)
ls "$out"
