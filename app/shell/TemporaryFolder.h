#pragma once
// The converter's private temporary folder. The program makes a new folder of its own
// for every run and removes exactly that folder again: it never removes a folder it
// did not make, nor a name handed back to it by someone else.
#include <string>

class CTemporaryFolder {
public:
    CTemporaryFolder() = default;
    // Removes the folder made here, with its contents.
    ~CTemporaryFolder();
    CTemporaryFolder(const CTemporaryFolder&) = delete;
    CTemporaryFolder& operator=(const CTemporaryFolder&) = delete;

    // Makes "OZUTemp<ticks><6 random characters>/" (private to the user) in the
    // system's temporary folder, or in the fallback folder when there is none; the
    // name never collides with an existing folder. A folder made before is removed
    // first. Answers the new folder with its trailing "/", empty when none could be
    // made.
    std::string Prepare(const std::string& fallbackFolder);
    // The folder made here; empty when there is none.
    const std::string& Path() const { return path_; }
    void Remove();

private:
    std::string path_;
};
