#pragma once
// Helpers for tests of the settings store: a scratch settings folder named by
// REELFORM_SETTINGS_DIR for the test's lifetime, and a way to run checks in a child
// process as an ordinary (non-root) user, where file permissions apply.
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace settingstest {

class ScratchSettings {
public:
    ScratchSettings()
    {
        const char* previous = std::getenv("REELFORM_SETTINGS_DIR");
        hadPrevious_ = previous != nullptr;
        if (previous)
            previous_ = previous;
        ::setenv("REELFORM_SETTINGS_DIR", dir_.path().c_str(), 1);
    }
    ~ScratchSettings()
    {
        if (hadPrevious_)
            ::setenv("REELFORM_SETTINGS_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("REELFORM_SETTINGS_DIR");
    }
    ScratchSettings(const ScratchSettings&) = delete;
    ScratchSettings& operator=(const ScratchSettings&) = delete;

    const std::string& path() const { return dir_.path(); }
    std::string userFile() const { return dir_.file("current-user.settings"); }
    std::string machineFile() const { return dir_.file("local-machine.settings"); }
    std::string overlayFile() const { return dir_.file("local-machine-overlay.settings"); }
    std::string classesFile() const { return dir_.file("classes-root.settings"); }
    std::string write(const std::string& name, const std::string& bytes) const { return dir_.write(name, bytes); }

private:
    testsupport::TempDir dir_;
    bool hadPrevious_ = false;
    std::string previous_;
};

inline constexpr uid_t kNobody = 65534;

// Runs the check in a forked child; when the tests run as root the child first
// becomes the user "nobody" (the folder is opened up to it beforehand). The check
// answers an empty text on success, else what went wrong.
inline std::string runAsOrdinaryUser(const std::string& folder, const std::function<std::string()>& check)
{
    if (::geteuid() == 0)
        ::chmod(folder.c_str(), 0777);
    int channel[2];
    if (::pipe(channel) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string failure;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            failure = "cannot become an ordinary user";
        if (failure.empty())
            failure = check();
        [[maybe_unused]] const auto written = ::write(channel[1], failure.data(), failure.size());
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string failure;
    char buffer[256];
    for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(count));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failure += " (the child process failed)";
    return failure;
}

} // namespace settingstest
