/*
 * Picks output names and the start folders for file dialogs, and remembers the last folders in the
 * user's settings. The standard folders are resolved once in the constructor, each falling back to
 * another. Drive kind checks decide which folders may be chosen or stored automatically; the query
 * is injectable so these rules can be tested without real drives. Remembered folders count only
 * while they exist.
 */
#include "app/shell/OutputName.h"

#include "foundation/DriveUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/Registry.h"
#include "foundation/ShellFolders.h"
#include "platform/win/PathNames.h"

#include <QDir>

#include <filesystem>

#include <stdlib.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kLastOutputPath = "LastOutputPath";
constexpr const char* kLastSourcePath = "LastSourcePath";
constexpr const char* kLastImagePath = "LastImagePath";
constexpr const char* kProgramDataFolder = "Brightmill/Reelform/";
constexpr const char* kSourceSuffix = "_NEW.flv";
constexpr const char* kFlvExtension = ".flv";

// The name without its extension ("clip.avi" gives "clip", ".profile" stays whole).
std::string stemOf(const std::string& name) { return fs::path(name).stem().string(); }

bool usableFolder(const std::string& folder) { return !folder.empty() && KZMUTILS::DirectoryExists(folder); }

// A special folder that exists, with its trailing "/"; empty otherwise.
std::string existingSpecialFolder(int csidl)
{
    const std::string path = KZMUTILS::SpecialFolderPath(csidl);
    return usableFolder(path) ? WithTrailingSlash(path) : std::string();
}

std::string homeFolder()
{
    const std::string home = QDir::homePath().toStdString();
    // Without a usable home folder the root folder is the last resort.
    return usableFolder(home) ? WithTrailingSlash(home) : std::string("/");
}

// The program's folder below a base folder, as a full path; created when missing.
std::string programDataFolder(const std::string& base)
{
    const fs::path folder = fs::absolute(fs::path(WithTrailingSlash(base) + kProgramDataFolder)).lexically_normal();
    std::error_code ignored;
    // A creation failure is ignored; the path is still returned, and a later write there fails on
    // its own.
    fs::create_directories(folder, ignored);
    return WithTrailingSlash(folder.string());
}

// Candidates are tried in order; empty or missing folders are skipped.
std::string firstUsable(std::initializer_list<std::string> candidates, const std::string& fallback)
{
    for (const std::string& folder : candidates)
        if (usableFolder(folder))
            return folder;
    return fallback;
}

} // namespace

tagOutputName::_tagSpecialFolders::_tagSpecialFolders()
{
    Documents = existingSpecialFolder(CSIDL_PERSONAL);
    if (Documents.empty())
        Documents = homeFolder();
    Videos = existingSpecialFolder(CSIDL_MYVIDEO);
    if (Videos.empty())
        Videos = Documents;
    Pictures = existingSpecialFolder(CSIDL_MYPICTURES);
    if (Pictures.empty())
        Pictures = Documents;
    const std::string userData = KZMUTILS::SpecialFolderPath(CSIDL_APPDATA);
    // Without a user data folder, the program's folder goes under the documents folder instead.
    ApplicationData = programDataFolder(userData.empty() ? Documents : userData);
}

// By default the real drive query is used; the other constructor lets callers pass their own.
tagOutputName::tagOutputName() : tagOutputName(KZMUTILS::GetDriveType) {}

tagOutputName::tagOutputName(TDriveTypeQuery driveType) : DriveType(std::move(driveType)) {}

std::string tagOutputName::GetOutputFileName(bool webPage) const
{
    return OutputFolder + (webPage ? PageFolderName : std::string()) + OutputFileName;
}

void tagOutputName::SetSourceFile(const std::string& sourcePath)
{
    // The remembered output folder comes first, so the output goes where the user last saved
    // whatever the source's drive.
    SetOutputFolder(ChooseOutputFolder(sourcePath, true));
    const std::string stem = stemOf(NameOf(sourcePath));
    // The stem drops only the last extension: "clip.avi" gives "clip_NEW.flv" and the page folder
    // "clip/".
    OutputFileName = stem + kSourceSuffix;
    PageFolderName = stem + "/";
}

void tagOutputName::SetOutputFile(const std::string& chosenPath)
{
    // A folder the user picked is taken as it is, on whatever drive it lies; only the
    // automatic choice for a source keeps away from drives that may not stay.
    const std::string folder = FolderOf(chosenPath);
    SetRememberedOutputFolder(folder);
    SetOutputFolder(folder);
    const std::string name = NameOf(chosenPath);
    OutputFileName = name;
    PageFolderName = stemOf(name) + "/";
}

std::string tagOutputName::ChooseOutputFolder(const std::string& path, bool useRemembered) const
{
    if (useRemembered) {
        const std::string remembered = GetRememberedOutputFolder();
        if (!remembered.empty())
            return remembered;
    }
    const std::string folder = FolderOf(path);
    // A source on removable, network or optical media sends the output to the application-data
    // folder, which always exists.
    return DriveType(folder) == KZMUTILS::DRIVE_FIXED ? folder : SpecialFolders.ApplicationData;
}

void tagOutputName::SetOutputFolder(const std::string& folder) { OutputFolder = WithTrailingSlash(folder); }

std::string tagOutputName::GetRememberedOutputFolder() const
{
    // A folder on a medium that was taken away, or one that was removed, no longer counts.
    return usableFolder(RememberedOutputFolder) ? RememberedOutputFolder : std::string();
}

void tagOutputName::SetRememberedOutputFolder(const std::string& folder) { RememberedOutputFolder = folder; }

std::string tagOutputName::GetSourceFolder() const
{
    // Only a folder that still exists is returned; otherwise the videos folder, which is never
    // empty.
    return usableFolder(RememberedSourceFolder) ? RememberedSourceFolder : SpecialFolders.Videos;
}

std::string tagOutputName::GetImageFolder() const
{
    return usableFolder(RememberedImageFolder) ? RememberedImageFolder : SpecialFolders.Pictures;
}

std::string tagOutputName::GetDialogFolder(int kind, const std::string& shownPath) const
{
    switch (kind) {
    // The shown path's folder wins when it exists, so the dialog opens beside the current source.
    case CSIDL_MYVIDEO: return firstUsable({FolderOf(shownPath), GetSourceFolder()}, SpecialFolders.Videos);
    case CSIDL_MYPICTURES: return firstUsable({FolderOf(shownPath), GetImageFolder()}, SpecialFolders.Pictures);
    default: return SpecialFolders.Documents;
    }
}

void tagOutputName::LoadRememberedFolders(KZMRegistry& userSettings)
{
    RememberedOutputFolder = userSettings.ReadString(kLastOutputPath, "");
    RememberedSourceFolder = userSettings.ReadString(kLastSourcePath, "");
    RememberedImageFolder = userSettings.ReadString(kLastImagePath, "");
}

void tagOutputName::RememberSourceFolder(const std::string& sourcePath, KZMRegistry& userSettings)
{
    RememberedSourceFolder = FolderOf(sourcePath);
    // GetSourceFolder falls back to the videos folder when the dropped source's folder does not
    // exist, so that folder may be the one written.
    const std::string folder = GetSourceFolder();
    // Folders on drives that may vanish are kept for this session only, not saved.
    if (!folder.empty() && DriveType(folder) == KZMUTILS::DRIVE_FIXED)
        userSettings.WriteString(kLastSourcePath, folder);
}

void tagOutputName::RememberImageFolder(const std::string& imagePath, KZMRegistry& userSettings)
{
    RememberedImageFolder = FolderOf(imagePath);
    const std::string folder = GetImageFolder();
    if (!folder.empty() && DriveType(folder) == KZMUTILS::DRIVE_FIXED)
        userSettings.WriteString(kLastImagePath, folder);
}

void tagOutputName::ChooseOutputFile(const std::string& dialogPath, KZMRegistry& userSettings)
{
    SetOutputFile(FlvOutputPath(dialogPath));
    // The remembered folder is read back through the existence check, so a folder that does not
    // exist is saved as empty.
    userSettings.WriteString(kLastOutputPath, GetRememberedOutputFolder());
}

void tagOutputName::ForgetOutputFolder(const std::string& failedFolder, KZMRegistry& userSettings)
{
    // Both sides get a trailing slash so "/out/a/" matches "/out/a/b/" but not "/out/ab/".
    const std::string remembered = WithTrailingSlash(RememberedOutputFolder);
    if (remembered.empty() || !WithTrailingSlash(failedFolder).starts_with(remembered))
        return;
    RememberedOutputFolder.clear();
    userSettings.WriteString(kLastOutputPath, "");
}

bool FolderWritable(const std::string& folder)
{
    // An empty folder means the current directory; mkstemp fills in the Xs and creates the file
    // exclusively, so an existing file is never overwritten.
    std::string scratch = WithTrailingSlash(folder.empty() ? std::string(".") : folder) + ".reelform-XXXXXX";
    const int file = ::mkstemp(scratch.data());
    if (file < 0)
        return false;
    ::close(file);
    ::unlink(scratch.c_str());
    return true;
}

std::string FlvOutputPath(const std::string& chosenPath)
{
    const std::string extension = fs::path(NameOf(chosenPath)).extension().string();
    // The comparison is case-sensitive, so ".FLV" still gets ".flv" appended.
    return extension == kFlvExtension ? chosenPath : chosenPath + kFlvExtension;
}
