#include "tests/support/TestFonts.h"

#include <gtest/gtest.h>

// Tests without a QApplication; text they might paint is set in the pinned fonts all the same.
int main(int argc, char** argv)
{
    testsupport::PinTestFonts();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
