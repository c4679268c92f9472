#!/usr/bin/env bash
# Command-line and environment faults the host and the scenario runner must
# report, one case per run: host_checks.sh TILEGAME ASSETS CASE.
# Each case checks the exit code and the message; exit 0 when it holds.
set -uo pipefail
tilegame="$1" assets="$2" case="$3"
work="$(mktemp -d "${TMPDIR:-/tmp}/tilegame-hostcheck-XXXXXX")"
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
out="$work/out.txt"

# expect RC REGEX -- command...: runs the command, checks its exit code and
# that its output (standard output and error together) matches REGEX.
expect() {
  local want="$1" pattern="$2"
  shift 3
  timeout 120 "$@" >"$out" 2>&1
  local rc=$?
  if [ "$rc" != "$want" ]; then
    echo "FAILED: exit code $rc, expected $want: $*"
    tail -n 20 "$out"
    exit 1
  fi
  if ! grep -Eq -- "$pattern" "$out"; then
    echo "FAILED: no line matching /$pattern/: $*"
    tail -n 20 "$out"
    exit 1
  fi
  echo "ok: $* -> $rc"
}

script="$work/script.txt"
printf 'seed 3\nlevel 1\nready\nframes 30\npages\n' >"$script"

case "$case" in
  time)
    for t in nan inf -inf 1e400 -1 4102444801 99999999999; do
      expect 2 "--time needs seconds" -- "$tilegame" --headless --frames 1 --time "$t"
    done
    ;;
  script-folder)
    expect 2 "is a folder, not a script" -- "$tilegame" --script "$work" --assets "$assets"
    ;;
  bot-level)
    expect 2 "level 9999 is not in the content pack" -- "$tilegame" --bot 9999 --assets "$assets" --jobs 1
    expect 2 "level 9999 is not in the content pack" -- "$tilegame" --bot 1,9999 --assets "$assets" --jobs 1
    ;;
  pack)
    expect 2 "no content pack at $work/none: the folder does not exist" -- \
      "$tilegame" --headless --frames 1 --assets "$work/none" --data "$work/d"
    : >"$work/file"
    expect 2 "it is a file, not a folder" -- "$tilegame" --headless --frames 1 --assets "$work/file" --data "$work/d"
    mkdir -p "$work/notapack/img"
    expect 2 "level tables \(dbs/\*.dbs\) are missing" -- \
      "$tilegame" --headless --frames 1 --assets "$work/notapack" --data "$work/d"
    expect 2 "no content pack at $work/none" -- "$tilegame" --script "$script" --assets "$work/none"
    ;;
  relative-assets)
    # The same pack through a relative path: every picture is found.
    cd "$(dirname "$assets")"
    # --verbose: the debug lines name every file that could not be read.
    expect 0 "." -- "$tilegame" --headless --verbose --frames 90 --assets "./$(basename "$assets")" --data "$work/d"
    if grep -E "cannot read|not found|missing" "$out"; then
      echo "FAILED: files missing through a relative --assets"
      exit 1
    fi
    ;;
  save-failure-host)
    # The settings file's place is taken by a folder: no save can land.
    mkdir -p "$work/d/settings.dat"
    expect 1 "settings could not be saved" -- "$tilegame" --headless --frames 60 --assets "$assets" --data "$work/d"
    ;;
  save-failure-scenario)
    : >"$work/datafile"
    expect 1 "^error: [0-9]+: settings could not be saved: cannot write .*Not a directory" -- \
      "$tilegame" --script "$script" --assets "$assets" --data "$work/datafile"
    # The script itself ran to its end (its last command printed the pages):
    # the failure is reported after it.
    if ! grep -q "^MainPage" "$out"; then
      echo "FAILED: the script did not run to its end"
      exit 1
    fi
    ;;
  *)
    echo "unknown case $case"
    exit 2
    ;;
esac
