#!/usr/bin/env bash
# A test program whose font configuration cannot pin the tests' fonts stops at once and says
# why, instead of running its tests in the machine's own fonts; the project's configuration
# pins them.
set -euo pipefail
program=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Runs the program with the configuration named; prints its words, returns its status.
listed_with() { REELFORM_TEST_FONTS_CONF=$1 "$program" --gtest_list_tests 2>&1; }

mkdir "$tree/empty"
printf '<fontconfig><dir>%s</dir></fontconfig>\n' "$tree/empty" > "$tree/no-fonts.conf"
for conf in "$tree/missing.conf" "$tree/no-fonts.conf"; do
  if words=$(listed_with "$conf"); then
    fail "ran its tests with $conf"
  fi
  case $words in
    "The tests' fonts cannot be pinned: "*) ;;
    *) fail "with $conf it said: $words" ;;
  esac
done
listed_with "" > /dev/null || fail "the project's own configuration was refused"
echo "PASS"
