#pragma once
// A scratch home folder for the test's lifetime: HOME and the XDG configuration and
// data folders point into it, so the user's standard folders resolve there.
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace shelltest {

class ScratchHome {
public:
    // userDirs: the lines of ".config/user-dirs.dirs".
    explicit ScratchHome(const std::string& userDirs = {})
    {
        home_.write(".config/user-dirs.dirs", userDirs);
        set("HOME", home_.path());
        set("XDG_CONFIG_HOME", home_.file(".config"));
        set("XDG_DATA_HOME", home_.file(".local/share"));
    }
    ~ScratchHome()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::string& path() const { return home_.path(); }
    std::string file(const std::string& name) const { return home_.file(name); }
    // Sets an environment variable until the home goes away.
    void set(const std::string& name, const std::string& value)
    {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }

private:
    testsupport::TempDir home_;
    std::map<std::string, std::optional<std::string>> saved_;
};

} // namespace shelltest
