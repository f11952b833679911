/*
 * Checks StartAtLowestPriority. A thread started inside the work runs at kLowestPriority, the
 * work's result is returned, and its exceptions reach the caller. The calling thread's own
 * priority is left as it was.
 */
#include "platform/win/BackgroundPriority.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>
#include <thread>

namespace {

// Reads the nice value of the calling thread alone, since Linux keeps one per thread id.
int threadPriority() { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }

} // namespace

TEST(BackgroundPriority, AThreadTheWorkStartsRunsLowestWhileTheCallerKeepsItsPriority)
{
    const int own = threadPriority();
    std::thread worker;
    int workerPriority = 0;
    for (const bool result : {true, false}) {
        EXPECT_EQ(background::StartAtLowestPriority([&] {
                      worker = std::thread([&] { workerPriority = threadPriority(); });
                      return result;
                  }),
                  result);
        worker.join();
        EXPECT_EQ(workerPriority, background::kLowestPriority);
        EXPECT_EQ(threadPriority(), own);
    }
}

TEST(BackgroundPriority, AFailureOfTheWorkReachesTheCaller)
{
    EXPECT_THROW(background::StartAtLowestPriority([]() -> bool { throw std::runtime_error("no worker"); }),
                 std::runtime_error);
}
