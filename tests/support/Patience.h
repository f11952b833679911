#pragma once
// How long a test waits for what it expects before it calls it a hang. A wait in a test
// guards against a hang only: its limit is what a quiet machine needs many times over, and
// under a sanitizer it grows by how much slower the instrumented code runs, for the suite runs
// under AddressSanitizer and ThreadSanitizer on two cores that other work shares. A promised
// speed is measured by a benchmark (bench/), never by such a limit.

namespace testsupport {

// How many times slower than plain code the build's sanitizer runs the tests; the build sets
// it, and ctest's limit for one test grows with it too.
inline constexpr int kSanitizerSlowdown = REELFORM_TEST_SLOWDOWN;

// The limit of a wait for what comes within `quietMs` on a quiet machine without a sanitizer,
// with that margin already in it.
constexpr int PatienceMs(int quietMs) { return quietMs * kSanitizerSlowdown; }

} // namespace testsupport
