/*
 * Runs start on a new thread that lowers only its own priority, joins that thread, and then hands
 * back the result or rethrows the exception caught there. A thread that cannot be created throws
 * std::system_error, which becomes false.
 */
#include "platform/win/BackgroundPriority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <exception>
#include <system_error>
#include <thread>

bool background::StartAtLowestPriority(const std::function<bool()>& start)
{
    bool started = false;
    std::exception_ptr failure;
    try {
        std::thread([&] {
            // Linux keeps a priority for each thread: this one lowers only itself.
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kLowestPriority);
            try {
                started = start();
            } catch (...) {
                // An exception must not leave the thread function, because that would call
                // std::terminate; it is kept here and rethrown after the join.
                failure = std::current_exception();
            }
        }).join();
    } catch (const std::system_error&) {
        return false;
    }
    if (failure)
        std::rethrow_exception(failure);
    return started;
}
