#!/usr/bin/env bash
# scripts/run builds in the repository's folder but starts the program in the caller's
# working folder, so relative paths on its command line name the caller's files; a build
# that made no program is an error. Tried on a planted repository whose setup, cmake and
# program only note what they were given.
set -euo pipefail
run=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/repo/scripts" "$tree/repo/build/app" "$tree/bin" "$tree/caller folder"
cp "$run" "$tree/repo/scripts/run"
printf '#!/bin/sh\nexit 0\n' > "$tree/repo/scripts/setup"
printf '#!/bin/sh\nexit 0\n' > "$tree/bin/cmake"
printf '#!/bin/sh\npwd > "%s/called"\nprintf "%%s\\n" "$@" >> "%s/called"\n' "$tree" "$tree" > "$tree/repo/build/app/reelform"
chmod +x "$tree/repo/scripts/run" "$tree/repo/scripts/setup" "$tree/bin/cmake" "$tree/repo/build/app/reelform"

(cd "$tree/caller folder" && PATH="$tree/bin:$PATH" "$tree/repo/scripts/run" "clip one.mp4" -th:1 > /dev/null) ||
  fail "scripts/run failed"
[ -f "$tree/called" ] || fail "the program was not started"
expected=$(printf '%s\n%s\n%s' "$tree/caller folder" "clip one.mp4" "-th:1")
[ "$(cat "$tree/called")" = "$expected" ] || fail "started as: $(cat "$tree/called")"

# A build that made no program fails, and says so.
rm "$tree/repo/build/app/reelform"
if message=$(cd "$tree/caller folder" && PATH="$tree/bin:$PATH" "$tree/repo/scripts/run" 2>&1); then
  fail "scripts/run succeeded without a program"
fi
case $message in
*"without making the program"*) ;;
*) fail "scripts/run said: $message" ;;
esac
echo "PASS"
