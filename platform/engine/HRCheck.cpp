/*
 * Reports a failed HRESULT as one line on standard error, and returns every result unchanged.
 */
#include "platform/engine/HRCheck.h"

#include <cstdio>

namespace kzm {

HRESULT hrCheck(HRESULT hr, const char* call)
{
    if (FAILED(hr))
        std::fprintf(stderr, "HRCHECK: %s failed: 0x%08X\n", call, static_cast<unsigned>(hr));
    return hr;
}

} // namespace kzm
