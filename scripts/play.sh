#!/usr/bin/env bash
# Builds the game and launches it on the default content pack. Extra arguments go
# to the host, e.g. scripts/play.sh --headless --frames 60 --screenshot out.png
#
# The build is quiet: one line while it runs, the whole log only when it
# fails. `--help` answers at once when the host is newer than every source.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TILEGAME_BUILD_DIR:-$root/build}"
host="$build/platform/desktop/tilegame"

current() {
  [[ -x "$host" ]] || return 1
  local newer
  newer="$(find "$root/Classes" "$root/engine" "$root/platform" "$root/tools" "$root/content" \
                "$root/CMakeLists.txt" -newer "$host" -type f -print -quit 2>/dev/null)"
  [[ -z "$newer" ]]
}

for a in "$@"; do
  if [[ "$a" == "--help" || "$a" == "-h" ]] && current; then
    exec "$host" --help
  fi
done

log="$build/play-build.log"
mkdir -p "$build"
echo "Building the game and its content pack (log: $log) ..."
if ! bash "$root/scripts/build.sh" >"$log" 2>&1; then
  cat "$log" >&2
  echo "play.sh: the build failed; the log above is $log" >&2
  exit 1
fi
exec "$host" "$@"
