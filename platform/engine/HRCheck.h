#pragma once
// The engine-call check: a failing call that returns a value is reported as one line on
// standard error naming the call and its result; the caller goes on with the failed result.
#include "platform/engine/Com.h"

namespace kzm {

// Reports a failed result ("HRCHECK: <call> failed: 0x80004005") and gives it back unchanged.
HRESULT hrCheck(HRESULT hr, const char* call);

// Reads a property through its getter with the check: the value, or `fallback` when the
// call fails (the failure reported).
template <class I, class T>
T checkedGet(I* object, HRESULT (I::*getter)(T*), const char* call, T fallback = T{})
{
    if (!object) {
        hrCheck(E_POINTER, call);
        return fallback;
    }
    T value = fallback;
    if (FAILED(hrCheck((object->*getter)(&value), call)))
        return fallback;
    return value;
}

} // namespace kzm

#define HRCHECK(call) ::kzm::hrCheck((call), #call)
#define HRCHECK_GET(object, Interface, property)                                                                       \
    ::kzm::checkedGet((object), &Interface::get_##property, #Interface "::get_" #property)
