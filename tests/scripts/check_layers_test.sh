#!/usr/bin/env bash
# The layer check accepts arrows that point down and names every one that points up,
# whether an include or a library dependency, and every test helper a test takes from
# another layer's test folder instead of tests/support/.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$tree/foundation" "$tree/ui" "$tree/controls/timeline" "$tree/tests/foundation"
echo '#include "platform/vcl/Canvas.h"' > "$tree/foundation/Down.cpp"
echo '#include "foundation/Down.h"' > "$tree/ui/Down.cpp"
printf '#include "tests/support/TempDir.h"\n#include "tests/foundation/Helper.h"\n' > "$tree/tests/foundation/Down_test.cpp"
echo 'reelform_library(ui QT DEPS foundation platform_skin controls_timeline)' > "$tree/ui/CMakeLists.txt"
"$check" --root "$tree" > "$tree/out" || fail "a tree whose arrows point down was refused: $(cat "$tree/out")"

echo '#include "ui/SkinDataModule.h"' > "$tree/foundation/Up.cpp"
echo '#include "ui/SkinDataModule.h"' > "$tree/tests/foundation/Up_test.cpp"
mkdir -p "$tree/tests/ui"
echo '#include "tests/foundation/Helper.h"' > "$tree/tests/ui/Side_test.cpp"
echo 'reelform_library(controls_timeline QT DEPS foundation ui)' > "$tree/controls/timeline/CMakeLists.txt"
if "$check" --root "$tree" > "$tree/out"; then fail "upward arrows passed"; fi
grep -q 'foundation/Up.cpp:1: foundation must not include "ui/SkinDataModule.h"' "$tree/out" || fail "include not named: $(cat "$tree/out")"
grep -q 'tests/foundation/Up_test.cpp:1:' "$tree/out" || fail "test include not named: $(cat "$tree/out")"
grep -q 'tests/ui/Side_test.cpp:1: a test of ui must not include "tests/foundation/Helper.h"' "$tree/out" ||
    fail "test helper of another layer not named: $(cat "$tree/out")"
grep -q 'controls_timeline must not depend on ui' "$tree/out" || fail "dependency not named: $(cat "$tree/out")"
[ "$(grep -c 'must not' "$tree/out")" -eq 4 ] || fail "wrong count: $(cat "$tree/out")"
