#pragma once
// The shell side of a file collection: lists a folder's children through the shell
// namespace, reports each as an absolute item-id list, turns names into lists, knows the
// special folders, and follows the listed folder's changes through its folder watcher.
#include "foundation/ItemIdList.h"
#include "foundation/ShellFolders.h"
#include "platform/vcl/Classes.h"
#include "ucp/UcpThreadFilesUpdating.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class UcpFileController : public TObject {
public:
    using TAddFileEvent = std::function<void(TObject* sender, LPITEMIDLIST pidl)>;
    using TFileChangeEvent = UcpThreadFilesUpdating::TFileChangeEvent;

    // The special folders, in the order their names are mapped onto (the shell numbers
    // of My Computer, Network, Desktop, Recycle Bin, Control Panel, Fonts, NetHood, My
    // Documents, Printers, Programs, Recent, SendTo, Start Menu, Startup, Templates).
    static constexpr std::array<int, 15> kSpecialFolders = {
        CSIDL_DRIVES, CSIDL_NETWORK, CSIDL_DESKTOP,   CSIDL_BITBUCKET, CSIDL_CONTROLS,
        CSIDL_FONTS,  CSIDL_NETHOOD, CSIDL_PERSONAL,  CSIDL_PRINTERS,  CSIDL_PROGRAMS,
        CSIDL_RECENT, CSIDL_SENDTO,  CSIDL_STARTMENU, CSIDL_STARTUP,   CSIDL_TEMPLATES,
    };

    UcpFileController();
    // Stops watching and waits for the watcher before anything is freed.
    ~UcpFileController() override;
    UcpFileController(const UcpFileController&) = delete;
    UcpFileController& operator=(const UcpFileController&) = delete;

    ShellFolder* DesktopFolder() const { return desktop_.get(); }
    ShellFolder* CurrentFolder() const { return current_.get(); }
    // The list of a special folder by its place in kSpecialFolders; null for one this
    // system lacks or an index outside the list.
    LPCITEMIDLIST SpecialFolder(int index) const;
    UcpThreadFilesUpdating& Watcher() { return *watcher_; }

    // The absolute list of an existing item named by its path (the caller owns it); null
    // when there is none.
    LPITEMIDLIST GetPidlByName(const std::string& name) const;
    // Lists the folder of the absolute list (folders, files, hidden ones too) through
    // OnAddFile and watches it. A folder that cannot be opened lists nothing, and nothing
    // is watched any more.
    virtual void CheckDirectory(LPCITEMIDLIST pidl);

    // Each child with its absolute list; the handler owns the list.
    TAddFileEvent OnAddFile;
    // Each change of the watched folder (user-interface thread): the action and the
    // entry's full path.
    TFileChangeEvent OnFileChange;

private:
    void FileChanged(TObject* sender, int action, const std::string& path);
    void Enumerate(ShellFolder& folder, LPCITEMIDLIST pidl);

    std::unique_ptr<ShellFolder> desktop_;
    std::unique_ptr<ShellFolder> current_;
    std::array<LPITEMIDLIST, 15> special_{};
    std::unique_ptr<UcpThreadFilesUpdating> watcher_;
};
