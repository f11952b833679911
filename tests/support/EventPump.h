#pragma once
// Handling the events of a test's windows while it waits for what they do.
#include "tests/support/Patience.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

// Handles events until done() holds or the patience for what comes within ms on a quiet
// machine has run out; whether it holds.
template <class Done>
bool PumpUntil(Done done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > PatienceMs(ms))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Handles events for ms milliseconds.
inline void PumpFor(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace testsupport
