#include "app/shell/TemporaryFolder.h"

#include "foundation/FileUtils.h"
#include "platform/vcl/Threads.h"

#include <cstdlib>

CTemporaryFolder::~CTemporaryFolder() { Remove(); }

std::string CTemporaryFolder::Prepare(const std::string& fallbackFolder)
{
    Remove();
    std::string base;
    if (!KZMUTILS::GetTempPath(base))
        base = fallbackFolder;
    if (base.empty())
        return {};
    if (base.back() != '/')
        base += '/';
    // mkdtemp makes the folder atomically under a name nobody holds yet, so a folder
    // that someone placed at a guessed name is neither used nor deleted.
    std::string name = base + "OZUTemp" + std::to_string(GetTickCount()) + "XXXXXX";
    if (!::mkdtemp(name.data()))
        return {};
    path_ = name + "/";
    return path_;
}

void CTemporaryFolder::Remove()
{
    if (path_.empty())
        return;
    KZMUTILS::DeleteDirectory(path_, false);
    path_.clear();
}
