#!/usr/bin/env bash
# Configures and builds everything (library, host, tools, content pack, tests).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILEGAME_BUILD_DIR:-$root/build}"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"
