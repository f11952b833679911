/*
 * Counts every call, but sounds the beep only while a Qt application exists.
 */
#include "platform/vcl/Beep.h"

#include <QApplication>

namespace {
int beeps = 0;
} // namespace

void Beep()
{
    ++beeps;
    if (QApplication::instance())
        QApplication::beep();
}

int BeepCount() { return beeps; }
