#!/usr/bin/env bash
# Builds the game and launches it on the default content pack. Extra arguments go
# to the host, e.g. scripts/play.sh --headless --frames 60 --screenshot out.png
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILEGAME_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
exec "$build/platform/desktop/tilegame" "$@"
