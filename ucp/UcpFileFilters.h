#pragma once
// Which children of a folder a file collection lists: folders, files by extension,
// hidden and read-only ones; and the extension lists ("*.png;*.jpg") that the filters
// and the collection's thumbnail types are written as.
#include "foundation/ItemIdList.h"
#include "platform/vcl/Classes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ShellFolder;

// Extension lists. Reading keeps what lies between the first two vertical bars when
// there is one (a dialog filter's description is dropped), then each ';'-separated
// "*.ext" piece without its "*."; a "*.*" piece becomes "*" and goes to the front.
std::vector<std::string> UcpParseExtensionList(const std::string& text);
std::string UcpJoinExtensionList(const std::vector<std::string>& extensions);
// Whether the extension (without its dot) is one of the list's; an empty list or one
// starting with "*" takes every extension but the empty one.
bool UcpExtensionListAccepts(const std::vector<std::string>& extensions, const std::string& extension);
// Two names equal without regard to case (Unicode case folding).
bool UcpSameText(const std::string& a, const std::string& b);
// The extension of a file name or path without its dot; empty when it has none.
std::string UcpFileExtension(const std::string& name);
// Whether the item (an absolute list) has any of the mask's attributes in the folder.
bool UcpTestShellAttributes(const ShellFolder* desktop, LPCITEMIDLIST pidl, std::uint32_t mask);

class UcpFileFilters : public TPersistent {
public:
    using TFilterChangeEvent = std::function<void(TObject* sender)>;

    // The folder the filters ask about items (not owned).
    explicit UcpFileFilters(const ShellFolder* desktop);

    // Whether the child (an absolute list) is listed.
    virtual bool Check(LPCITEMIDLIST pidl);
    virtual bool CheckExtensions(LPCITEMIDLIST pidl);
    virtual bool CheckFileAttributes(LPCITEMIDLIST pidl);

    std::string GetExtensions() const { return UcpJoinExtensionList(extensions_); }
    // Always tells of a change.
    void SetExtensions(const std::string& text);
    bool GetShowFolders() const { return showFolders_; }
    void SetShowFolders(bool value) { setFlag(showFolders_, value); }
    bool GetShowFiles() const { return showFiles_; }
    void SetShowFiles(bool value) { setFlag(showFiles_, value); }
    bool GetShowHidden() const { return showHidden_; }
    void SetShowHidden(bool value) { setFlag(showHidden_, value); }
    bool GetShowReadOnly() const { return showReadOnly_; }
    void SetShowReadOnly(bool value) { setFlag(showReadOnly_, value); }

    TFilterChangeEvent OnChange;

protected:
    virtual void OnFilterChanged();

private:
    void setFlag(bool& flag, bool value);
    const ShellFolder* desktop_;
    std::vector<std::string> extensions_;
    bool showFolders_ = true;
    bool showFiles_ = true;
    bool showHidden_ = true;
    bool showReadOnly_ = true;
};
