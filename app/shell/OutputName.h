#pragma once
// How the main window names the output file, which folders it remembers for the file
// dialogs and where the user's standard folders are. Folders always end with "/".
#include <functional>
#include <string>

class KZMRegistry;

struct tagOutputName {
    // The user's standard folders, resolved once: the XDG documents, videos and
    // pictures folders and the program's own folder under the user's data folder.
    struct _tagSpecialFolders {
        _tagSpecialFolders();

        std::string Documents;       // the home folder when there is no documents folder
        std::string Videos;          // the documents folder when there is none
        std::string Pictures;        // the documents folder when there is none
        std::string ApplicationData; // ".../Brightmill/Reelform/", created when missing
    };

    // The drive kind (KZMUTILS::GetDriveType numbering) of the drive holding a path.
    using TDriveTypeQuery = std::function<int(const std::string& path)>;

    tagOutputName();
    explicit tagOutputName(TDriveTypeQuery driveType);

    std::string OutputFileName; // "clip_NEW.flv" for the source "clip.avi"
    std::string PageFolderName; // "clip/": the web page's own folder
    std::string OutputFolder;
    std::string RememberedOutputFolder; // "LastOutputPath"
    std::string RememberedSourceFolder; // "LastSourcePath"
    std::string RememberedImageFolder;  // "LastImagePath"
    _tagSpecialFolders SpecialFolders;
    TDriveTypeQuery DriveType;

    // Output folder + (the page folder while the web page is made) + output file name.
    std::string GetOutputFileName(bool webPage) const;
    // Names the output after a newly opened source.
    void SetSourceFile(const std::string& sourcePath);
    // Takes the output from a path the user chose; the choice is remembered.
    void SetOutputFile(const std::string& chosenPath);
    // The automatic folder for an output made from the path: the remembered output
    // folder (when asked and usable), else the path's own folder when it lies on a
    // fixed drive, else the application-data folder.
    std::string ChooseOutputFolder(const std::string& path, bool useRemembered) const;
    void SetOutputFolder(const std::string& folder);

    // The remembered output folder while it exists; empty otherwise.
    std::string GetRememberedOutputFolder() const;
    void SetRememberedOutputFolder(const std::string& folder);
    // The remembered source (image) folder while it exists, else the videos (pictures) folder.
    std::string GetSourceFolder() const;
    std::string GetImageFolder() const;
    // The folder an open dialog starts in: for kind 14 (sources) the folder of the
    // shown path, else the source folder; for kind 39 (images) likewise with the image
    // folder; the documents folder for any other kind.
    std::string GetDialogFolder(int kind, const std::string& shownPath) const;

    // The three remembered folders from the user's settings.
    void LoadRememberedFolders(KZMRegistry& userSettings);
    // A browsed or dropped source (a chosen image) becomes the remembered folder; it is
    // written at once while it lies on a fixed drive.
    void RememberSourceFolder(const std::string& sourcePath, KZMRegistry& userSettings);
    void RememberImageFolder(const std::string& imagePath, KZMRegistry& userSettings);
    // The output file dialog's answer: ".flv" appended unless the name ends exactly in
    // it, taken as the output and its folder written at once.
    void ChooseOutputFile(const std::string& dialogPath, KZMRegistry& userSettings);
    // A folder the output could not be written in is no longer remembered (also in the
    // settings) when it is, or lies in, the remembered output folder.
    void ForgetOutputFolder(const std::string& failedFolder, KZMRegistry& userSettings);
};

// Whether a file can be made in the folder: a scratch file is created there and removed,
// so permissions, read-only media and the rights of the user all answer as a save would.
bool FolderWritable(const std::string& folder);

// The output path for a name chosen in the save dialog: unchanged when its extension is
// exactly ".flv", else with ".flv" appended ("clip.FLV" gives "clip.FLV.flv").
std::string FlvOutputPath(const std::string& chosenPath);
