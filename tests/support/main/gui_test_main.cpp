#include "tests/support/TestFonts.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

// Widget tests run without a display: the offscreen platform paints into memory.
int main(int argc, char** argv)
{
    testsupport::PinTestFonts();
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    const int result = RUN_ALL_TESTS();
    // Windows that ended themselves from their own handlers are freed by queued calls.
    QCoreApplication::sendPostedEvents();
    return result;
}
