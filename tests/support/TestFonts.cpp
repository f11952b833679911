#include "tests/support/TestFonts.h"

#include <cstdlib>

void testsupport::PinTestFonts() { setenv("FONTCONFIG_FILE", REELFORM_TEST_FONTS_CONF, 1); }
