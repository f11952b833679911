/*
 * Parses, joins and matches extension lists, and decides for each item whether a file collection
 * lists it. Check asks the desktop folder whether the item is a folder. Folders then depend on
 * showFolders_, and files on showFiles_ and their extension. Both must also pass the hidden and
 * read-only flags. Every setter reports through OnFilterChanged, which calls OnChange.
 */
#include "ucp/UcpFileFilters.h"

#include "foundation/ShellFolders.h"
#include "platform/vcl/Trim.h"

#include <QString>

#include <algorithm>
#include <memory>

namespace {

// What lies between the first bar and the next one; the whole text without a bar.
std::string patternPart(const std::string& text)
{
    const auto bar = text.find('|');
    if (bar == std::string::npos)
        return text;
    const auto next = text.find('|', bar + 1);
    // Example: "Images|*.png;*.jpg|All|*.*" gives "*.png;*.jpg". With no second bar, everything
    // after the first bar is kept.
    return text.substr(bar + 1, next == std::string::npos ? std::string::npos : next - bar - 1);
}

struct PidlDeleter {
    void operator()(ITEMIDLIST* pidl) const { KZMUTILS::DisposePIDL(pidl); }
};

} // namespace

std::vector<std::string> UcpParseExtensionList(const std::string& text)
{
    std::vector<std::string> list;
    const std::string patterns = Trim(patternPart(text));
    std::size_t start = 0;
    // The loop runs while start <= size so that the piece after the last ';' is read, and end is
    // clamped to size when no ';' follows. Example: "*.png;;*.*" gives the pieces "*.png", "" and
    // "*.*", which yield {"*", "png"}.
    while (start <= patterns.size()) {
        const auto end = std::min(patterns.find(';', start), patterns.size());
        const std::string piece = Trim(patterns.substr(start, end - start));
        start = end + 1;
        // Pieces without a leading "*.", such as "png", "*" or an empty piece, are dropped.
        if (piece.size() < 2 || piece.compare(0, 2, "*.") != 0)
            continue;
        std::string entry = piece.substr(2);
        if (entry == "*")
            list.insert(list.begin(), entry);
        else
            list.push_back(std::move(entry));
    }
    return list;
}

std::string UcpJoinExtensionList(const std::vector<std::string>& extensions)
{
    std::string text;
    for (const std::string& entry : extensions) {
        if (!text.empty())
            text += ';';
        text += "*." + entry;
    }
    return text;
}

bool UcpExtensionListAccepts(const std::vector<std::string>& extensions, const std::string& extension)
{
    if (extensions.empty() || extensions.front() == "*")
        return true;
    if (extension.empty())
        return false;
    // A "*" further down the list also accepts the extension. Other entries match without regard
    // to case, so "PNG" matches "png".
    return std::any_of(extensions.begin(), extensions.end(),
                       [&](const std::string& entry) { return entry == "*" || UcpSameText(entry, extension); });
}

bool UcpSameText(const std::string& a, const std::string& b)
{
    if (a == b)
        return true;
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::string UcpFileExtension(const std::string& name)
{
    const auto slash = name.rfind('/');
    const auto dot = name.rfind('.');
    // A dot before the last '/' belongs to a folder. "a.b/c" has no extension, "a/c.txt" gives
    // "txt", and "c." gives an empty one.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return name.substr(dot + 1);
}

bool UcpTestShellAttributes(const ShellFolder* desktop, LPCITEMIDLIST pidl, std::uint32_t mask)
{
    if (!desktop || !pidl)
        return false;
    // Only the mask's attributes are asked for, and the call may narrow them. The test passes when
    // any bit that was asked for is still set.
    std::uint32_t attributes = mask;
    return desktop->GetAttributesOf(pidl, attributes) && (attributes & mask) != 0;
}

UcpFileFilters::UcpFileFilters(const ShellFolder* desktop) : desktop_(desktop) {}

bool UcpFileFilters::Check(LPCITEMIDLIST pidl)
{
    const bool folder = UcpTestShellAttributes(desktop_, pidl, SFGAO_FOLDER);
    // Folders skip the extension test. Whatever passes here must still pass the hidden and
    // read-only tests.
    const bool passes = folder ? showFolders_ : showFiles_ && CheckExtensions(pidl);
    return passes && CheckFileAttributes(pidl);
}

bool UcpFileFilters::CheckExtensions(LPCITEMIDLIST pidl)
{
    if (!desktop_ || !pidl)
        return false;
    if (extensions_.empty() || extensions_.front() == "*")
        return true;
    // PidlDeleter frees the copy on every way out, including when the name lookup throws.
    std::unique_ptr<ITEMIDLIST, PidlDeleter> copy(KZMUTILS::CopyPIDL(pidl));
    return UcpExtensionListAccepts(extensions_, UcpFileExtension(KZMUTILS::DisplayNameABS(desktop_, copy.get(), true)));
}

bool UcpFileFilters::CheckFileAttributes(LPCITEMIDLIST pidl)
{
    if (!showHidden_ && UcpTestShellAttributes(desktop_, pidl, SFGAO_HIDDEN))
        return false;
    return showReadOnly_ || !UcpTestShellAttributes(desktop_, pidl, SFGAO_READONLY);
}

void UcpFileFilters::SetExtensions(const std::string& text)
{
    extensions_ = UcpParseExtensionList(text);
    OnFilterChanged();
}

void UcpFileFilters::setFlag(bool& flag, bool value)
{
    // Setting a flag to its current value raises no OnChange, unlike SetExtensions.
    if (flag == value)
        return;
    flag = value;
    OnFilterChanged();
}

void UcpFileFilters::OnFilterChanged()
{
    if (OnChange)
        OnChange(this);
}
