#pragma once
// Handling the events of a test's windows while it waits for what they do.
#include <QCoreApplication>
#include <QElapsedTimer>

namespace testsupport {

// Handles events until done() holds or ms milliseconds have passed; whether it holds.
template <class Done>
bool PumpUntil(Done done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Handles events for ms milliseconds.
inline void PumpFor(int ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace testsupport
