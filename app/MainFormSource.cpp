// The main window's source: the file dialog, opening a source with its messages, what the
// window shows of it (path, output name, properties), the source flags of the automatic
// thread mode, and the output file dialog.
#include "app/ConversionRules.h"
#include "platform/win/PathNames.h"
#include "app/FileDialogs.h"
#include "app/MainForm.h"
#include "app/MinimizeName.h"
#include "app/SourceInfoText.h"
#include "app/preview/VideoFile.h"
#include "app/preview/SourceProblem.h"
#include "app/webpage/BrowserOpener.h"
#include "foundation/DriveUtils.h"
#include "foundation/FileUtils.h"
#include "foundation/Definitions.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "profiles/AVProfile.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr std::int32_t kOpened = 0;
constexpr std::int32_t kOpenFailed = 110;
constexpr std::int32_t kOpenCancelled = 1223;
constexpr std::int32_t kOpenProtected = static_cast<std::int32_t>(0x80040601u);
// Files this small are no video.
constexpr std::uint64_t kSmallestSource = 1024;
// The widest a source's path is shown in a message (a wider one loses its first folders):
// the message dialog's text field as designed, so the path keeps a line of its own.
constexpr int kMessagePathWidth = 235;
// What each source problem means to the user, in the order of TSourceProblem.
constexpr const char* kProblemTexts[] = {"MsgSourceMissing",    "MsgSourceUnreadable",  "MsgSourceEmpty",
                                         "MsgSourceNoDvdVideo", "MsgSourcePlainFolder", "MsgSourceNotVideo"};

// "All video files" holds every kind the groups after it name.
constexpr const char* kSourceFilter =
    "All video files|*.avi;*.mpg;*.mpeg;*.mp2;*.mpe;*.mp4;*.mvv;*.m4v;*.wmv;*.asf;*.asx;*.rm;*.rmvb;*.ram;*.mov;*.qt;"
    "*.3gp2;*.3gpp;*.3gp;*.3g2;*.dv;*.dvr-ms;*.flv;*.ifo;*.vro;*.vob;*.dat;*.mkv;*.webm;*.ts;*.m2ts;*.mts|"
    "DVD Video|*.ifo;*.vob|"
    "AVI video file (*.avi)|*.avi|"
    "Mpeg files (*.mpg,*.mpeg,*.mp2,*.mpe,*.mp4,*.mvv,*.m4v)|*.mpg;*.mpeg;*.mp2;*.mpe;*.mp4;*.mvv;*.m4v|"
    "Windows Media Video (*.wmv,*.asf,*.asx)|*.wmv;*.asf;*.asx|"
    "Video CD (*.dat)|*.dat|"
    "Real media (*.rm,*.rmvb,*.ram)|*.rm;*.rmvb;*.ram|"
    "QuickTime Movie (*.mov,*.qt)|*.mov;*.qt|"
    "Mobile video (*.3gp2,*.3gpp,*.3gp,*.3g2)|*.3gp2;*.3gpp;*.3gp;*.3g2|"
    "Microsoft Digital Video Recorder (*.dvr-ms)|*.dvr-ms|"
    "DV Files (*.dv)|*.dv|"
    "IFO files (*.ifo)|*.ifo|"
    "VOB files (*.vob,*.vro)|*.vob;*.vro|"
    "Matroska Video Files (*.mkv)|*.mkv|"
    "WebM Video Files (*.webm)|*.webm|"
    "MPEG Transport Stream (*.ts,*.m2ts,*.mts)|*.ts;*.m2ts;*.mts|"
    "Flash Video Files (*.flv)|*.flv|"
    "All files (*.*)|*.*";

// A frame rate as the properties show it: rounded to three decimals.
double shownFrameRate(double rate) { return std::trunc(rate * 1000 + 0.5) * 0.001; }

} // namespace

void TfrmMain::btnBrowseInputFileClick(TObject*)
{
    // Under a wait of the window (a source opening, the preview loading) no dialog opens.
    if (Application->Waiting())
        return;
    TFileDialog dialog;
    dialog.Filter = kSourceFilter;
    dialog.Title = texts_.DlgOpenSource;
    dialog.DefaultExt = ".avi";
    dialog.FilterIndex = 0;
    dialog.InitialDir = OutputName.GetDialogFolder(14, videoFile_->IsOpen() ? txtInputFile->Text() : std::string());
    dialog.FileName = videoFile_->IsOpen() ? NameOf(txtInputFile->Text()) : std::string();
    if (!dialog.Execute())
        return;
    Repaint();
    OpenSourceFile(dialog.FileName, true);
}

void TfrmMain::OpenSourceFile(const std::string& path, bool rememberFolder)
{
    // Asked for inside a wait of the window (a drop or a click handled while a source opens or
    // a question is open), an open would close the source the waiting code holds: refused.
    if (path.empty() || Application->Waiting())
        return;
    preview_->StopPreview();
    if (rememberFolder)
        OutputName.RememberSourceFolder(path, *userRegistry_);
    const std::int32_t code = OpenVideoFile(path);
    Repaint();
    if (code != kOpened) {
        if (code == kOpenProtected) {
            if (Ask(Text("MsgProtectDVDWarning"), mtConfirmation, TMsgDlgButtons{mbOK, mbCancel}) == mrOk)
                webpage::OpenUrlInBrowser(KZM_PROTECTED_DVD_URL);
        } else if (code != kOpenCancelled) {
            // A cancelled opening was the user's own choice: there is nothing to report.
            ReportUnopenedSource(path);
        }
        ResetSource();
        txtInputFile->SetShowHint(false);
        return;
    }
    OutputName.SetSourceFile(path);
    txtInputFile->SetText(path);
    RefreshOutputFile();
    txtOutputFile->SetEnabled(true);
    txtInputFile->SetHint(" " + texts_.VideoLabel + ": " + GetSourceVideoInfo() + " \n" + " " + texts_.AudioLabel +
                          ": " + GetSourceAudioInfo() + " \n" + Text("IDS_1") +
                          FormatDuration(videoFile_->GetVideoDuration(), true) + " \n" + Text("IDS_2") +
                          FormatFileSize(videoFile_->GetFileSize(), 2));
    txtInputFile->SetShowHint(true);
    UpdateOverlayPreview(true, true);
    preview_->LoadSource(videoFile_.get());
    cmbFormatProfileClick(cmbFormatProfile);
    btnBrowseOutputFile->SetEnabled(true);
    UpdateSourceFlags();
}

std::int32_t TfrmMain::OpenVideoFile(const std::string& path)
{
    videoFile_->Close();
    preview_->CloseSource();
    if (KZMUTILS::FileSize(path) <= kSmallestSource)
        return kOpenFailed;
    openCancelled_ = false;
    const bool opened = videoFile_->Open(path);
    CloseOpeningProgress();
    if (opened)
        return kOpened;
    if (videoFile_->IsProtected())
        return kOpenProtected;
    return openCancelled_ ? kOpenCancelled : kOpenFailed;
}

void TfrmMain::ReportUnopenedSource(const std::string& path)
{
    Ask(texts_.OpenFailed + "\n" + MinimizeName(path, Font(), kMessagePathWidth) + "\n" +
            Text(kProblemTexts[SourceProblem(path)]),
        mtError, TMsgDlgButtons{mbOK});
}

void TfrmMain::ResetSource()
{
    txtInputFile->SetText(texts_.StartInput);
    txtOutputFile->SetText("");
    btnBrowseOutputFile->SetEnabled(false);
    txtOutputFile->SetEnabled(false);
    cmbFormatProfileClick(cmbFormatProfile);
    preview_->LoadSource(nullptr);
}

void TfrmMain::RefreshOutputFile()
{
    const std::string output = OutputName.GetOutputFileName(pageChoice_.CreateHtml());
    txtOutputFile->SetText(output);
    txtOutputFile->SetHint(output);
}

void TfrmMain::UpdateSourceFlags()
{
    if (videoFile_->IsIndexed() && videoFile_->IsSeekEnabled())
        sourceFlags_ &= static_cast<std::uint16_t>(~kNoIndexOrSeeking);
    else
        sourceFlags_ |= kNoIndexOrSeeking;
    const std::string source = txtInputFile->Text();
    const int drive = !source.empty() && KZMUTILS::FileExists(source) == KZMUTILS::feFile
                          ? KZMUTILS::GetDriveType(FolderOf(source))
                          : KZMUTILS::DRIVE_UNKNOWN;
    if (drive == KZMUTILS::DRIVE_REMOVABLE || drive == KZMUTILS::DRIVE_FIXED || drive == KZMUTILS::DRIVE_REMOTE)
        sourceFlags_ &= static_cast<std::uint16_t>(~kSlowDrive);
    else
        sourceFlags_ |= kSlowDrive;
}

TInfoTexts TfrmMain::InfoTexts() const
{
    return {texts_.Mono, texts_.Stereo, texts_.SourceFrameSize, texts_.SourceFrameRate};
}

std::string TfrmMain::GetSourceVideoInfo()
{
    if (!videoFile_ || !videoFile_->IsOpen())
        return {};
    return FormatVideoInfo(videoFile_->GetVideoCodecName(), videoFile_->GetVideoBitrate(),
                           shownFrameRate(videoFile_->GetFrameRate()), videoFile_->GetWidth(), videoFile_->GetHeight(),
                           false, InfoTexts());
}

std::string TfrmMain::GetSourceAudioInfo()
{
    if (!videoFile_ || !videoFile_->IsOpen())
        return {};
    if (videoFile_->GetAudioDuration() == 0)
        return Text("NoAudio");
    return FormatAudioInfo(videoFile_->GetAudioCodecName(), videoFile_->GetAudioBitrate(), videoFile_->GetSampleRate(),
                           videoFile_->GetChannels(), InfoTexts());
}

std::string TfrmMain::GetProfileVideoInfo()
{
    ZQ3::AVProfile* profile = SelectedProfile();
    if (!profile)
        return {};
    return FormatVideoInfo(profile->GetVideoFormatHandler()->GetCodecName(), profile->GetVideoBitrate(),
                           profile->GetFrameRate(), profile->GetWidth(), profile->GetHeight(), true, InfoTexts());
}

std::string TfrmMain::GetProfileAudioInfo()
{
    ZQ3::AVProfile* profile = SelectedProfile();
    if (!profile)
        return {};
    return FormatAudioInfo(profile->GetAudioFormatHandler()->GetCodecName(), profile->GetAudioBitrate(),
                           profile->GetSampleRate(), profile->GetChannels(), InfoTexts());
}

std::string TfrmMain::GetProfileDescription()
{
    ZQ3::AVProfile* profile = SelectedProfile();
    return profile ? profile->Description : std::string();
}

void TfrmMain::btnBrowseOutputFileClick(TObject*)
{
    if (Application->Waiting())
        return;
    TFileDialog dialog;
    dialog.Kind = TFileDialog::fdSave;
    dialog.Title = texts_.DlgOpenDestination;
    dialog.Filter = "Flash Video File (*.flv)|*.flv";
    dialog.DefaultExt = ".flv";
    dialog.FileName = OutputName.OutputFolder + OutputName.OutputFileName;
    dialog.FilterIndex = 1;
    if (!dialog.Execute())
        return;
    Repaint();
    // A folder the output cannot be written in is refused at once, and not remembered.
    const std::string folder = FolderOf(FlvOutputPath(dialog.FileName));
    if (!FolderWritable(folder)) {
        ReportUnwritableFolder(folder);
        return;
    }
    OutputName.ChooseOutputFile(dialog.FileName, *userRegistry_);
    RefreshOutputFile();
}

void TfrmMain::ReportUnwritableFolder(const std::string& folder)
{
    Ask(Text("MsgOutputFolderNotWritable") + folder + "\n" + Text("MsgChooseWritableFolder"), mtError,
        TMsgDlgButtons{mbOK});
}
