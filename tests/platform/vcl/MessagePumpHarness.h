#pragma once
// Helpers of the class-library tests that wait on messages: handling them until a condition
// holds, and clearing the application's message hook when a test ends.
#include "platform/vcl/Forms.h"
#include "tests/support/Patience.h"

#include <QElapsedTimer>

namespace vcltest {

// Handles messages until `done()` holds or the patience for `ms` milliseconds has run out;
// whether it holds.
template <class F>
bool PumpUntil(F done, int ms = 2000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < testsupport::PatienceMs(ms))
        Application->ProcessMessages();
    return done();
}

// Clears Application->OnMessage when the test that set it ends.
struct HookGuard {
    ~HookGuard() { Application->OnMessage = nullptr; }
};

} // namespace vcltest
