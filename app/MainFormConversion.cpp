// One conversion from the main window: the Start button and its checks, the profile, the
// source, the range, the crop rectangle and the watermark handed to the converter, the
// conversion timer whose Tag is the conversion state, the converter's events, and the
// end of a conversion with its finished dialog.
#include "app/ConversionRules.h"
#include "platform/win/BackgroundPriority.h"
#include "platform/win/PathNames.h"
#include "app/MainForm.h"
#include "app/MinimizeName.h"
#include "app/ShowInFolder.h"
#include "app/preview/VideoFile.h"
#include "app/webpage/BrowserOpener.h"
#include "foundation/FileUtils.h"
#include "platform/engine/Converter.h"
#include "platform/engine/MediaFormat.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Threads.h"
#include "platform/vcl/Windowing.h"
#include "profiles/AVProfile.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr unsigned kTickMs = 100;
constexpr unsigned kFinishTickMs = 10;
constexpr unsigned kFinishedPauseMs = 500;
constexpr int kReplacePathWidth = 300;

// ApplyProfileToConverter's answers.
constexpr int kApplied = 0;
constexpr int kNoProfile = 1;
constexpr int kNoVideoFormat = 2;
constexpr int kNoAudioFormat = 4;
constexpr int kNoOutputFolder = 5;
constexpr int kOutputFolderNotWritable = 6;

// The finished dialog's custom buttons.
enum class TFinishedAnswer { OpenPage, ShowFile, Continue };

// The video format of this conversion: a copy of the profile's, with the source's size and
// frame rate where the profile says 0, and the aspect of its pixel size.
KZMComPtr<IKZMVideoFormat> conversionVideoFormat(ZQ3::AVProfile& profile, KZMVideoFile& source)
{
    const KZMComPtr<IKZMVideoFormat> own = profile.GetVideoFormatHandler()->GetFormat();
    if (!own)
        return {};
    KZMComPtr<IUnknown> copy;
    if (FAILED(own->CreateDuplicate(copy.put())))
        return {};
    auto format = KZMComPtr<IKZMVideoFormat>::query(copy);
    if (!format)
        return {};
    std::int32_t width = 0, height = 0;
    double rate = 0;
    format->get_Width(&width);
    format->get_Height(&height);
    format->get_FrameRate(&rate);
    if (width == 0)
        format->set_Width(width = source.GetWidth());
    if (height == 0)
        format->set_Height(height = source.GetHeight());
    if (rate == 0.0)
        format->set_FrameRate(source.GetFrameRate());
    format->set_AspectRatioX(width);
    format->set_AspectRatioY(height);
    return format;
}

// The picture the format makes of the source, (0, 0, width, height); the source's own size
// without a format.
TRect pictureOf(IKZMVideoFormat* format, KZMVideoFile& source)
{
    std::int32_t width = source.GetWidth(), height = source.GetHeight();
    if (format) {
        format->get_Width(&width);
        format->get_Height(&height);
    }
    return {0, 0, width, height};
}

bool makeFolder(const std::string& folder)
{
    std::error_code error;
    if (folder.empty() || std::filesystem::is_directory(folder, error))
        return true;
    std::filesystem::create_directories(folder, error);
    return !error && std::filesystem::is_directory(folder, error);
}

} // namespace

int TfrmMain::ConversionState() const { return ConvertionTimer->Tag; }

void TfrmMain::SetConversionState(int state) { ConvertionTimer->Tag = state; }

void TfrmMain::btnStartConvertClick(TObject*)
{
    // A key press on the focused button is no click: only the mouse over it counts.
    TPoint cursor;
    GetCursorPos(&cursor);
    const TRect bounds = btnStartConvert->BoundsRect();
    if (!PtInRect(&bounds, btnStartConvert->Parent()->ScreenToClient(cursor)))
        return;
    if (ConversionState() != csIdle) {
        // A conversion that has already ended (its stop notice still on the way), or is being
        // stopped or closed, finishes on its own tick: the click neither stops it again nor
        // starts another one over the file being finished.
        if (ConversionState() != csConverting || SimpleConverter->get_Status() == 0)
            return;
        btnStartConvert->SetEnabled(false);
        ConvertionTimer->SetEnabled(false);
        SetConversionState(csStopped);
        SimpleConverter->Stop();
        ConvertionTimer->SetEnabled(true);
        return;
    }
    // Pressed while the window waits (a source opening, the preview loading), a start would
    // hold that wait under its questions: it is refused.
    if (Application->Waiting())
        return;
    if (preview_->IsPlaying())
        preview_->TogglePlay();
    if (!videoFile_ || !videoFile_->IsOpen()) {
        Ask(texts_.StartInput, mtWarning, TMsgDlgButtons{mbOK});
        return;
    }
    if (cmbFormatProfile->Items()->Count() < 2) {
        Ask(Text("IDS_3"), mtWarning, TMsgDlgButtons{mbOK});
        return;
    }
    const std::string output = txtOutputFile->Text();
    if (KZMUTILS::FileExists(output) == KZMUTILS::feFile) {
        TBitmap measure(1, 1);
        measure.Canvas()->SetFont(Font());
        const std::string question =
            texts_.ReplaceStart + MinimizeName(output, measure.Canvas(), kReplacePathWidth) + texts_.ReplaceEnd;
        // Only an explicit Yes replaces the file; Escape and the close box keep it.
        if (Ask(question, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
            return;
    }
    const int applied = ApplyProfileToConverter();
    if (applied == kNoOutputFolder || applied == kOutputFolderNotWritable) {
        // A folder that failed is not offered again to the next source.
        const std::string folder = FolderOf(output);
        OutputName.ForgetOutputFolder(folder, *userRegistry_);
        if (applied == kNoOutputFolder)
            Ask(Text("IDS_19"), mtError, TMsgDlgButtons{mbOK});
        else
            ReportUnwritableFolder(folder);
        return;
    }
    if (applied != kApplied)
        return;
    ApplyWatermarkParams();
    ApplyCropParams();
    if (SimpleConverter->get_Status() != 0)
        return;
    converterError_ = 0;
    progress_ = 0;
    const auto start = [this] { return SimpleConverter->Start() == VARIANT_TRUE; };
    if (!(ConvertInBackground ? background::StartAtLowestPriority(start) : start())) {
        Ask(kStartRefusedText, mtError, TMsgDlgButtons{mbOK});
        return;
    }
    EnableControls(false);
    preview_->ShowConversionOverlay();
    preview_->SetConversionPreview(convertionPreview_);
    statistic_.Reset();
    statistic_.Start();
    btnStartConvert->SetCaption(texts_.StopCaption);
    // It becomes the Stop button once the converter writes the file.
    btnStartConvert->SetEnabled(false);
    SetConversionState(csConverting);
    ConvertionTimer->SetEnabled(true);
}

int TfrmMain::ApplyProfileToConverter()
{
    ZQ3::AVProfile* profile = SelectedProfile();
    if (!profile)
        return kNoProfile;
    SimpleConverter->set_DestinationFileType(10);
    const KZMComPtr<IKZMVideoFormat> video = conversionVideoFormat(*profile, *videoFile_);
    const TRect picture = pictureOf(video.get(), *videoFile_);
    outWidth_ = picture.Width();
    outHeight_ = picture.Height();
    const auto videoUnknown = KZMComPtr<IUnknown>::query(video);
    const auto audioUnknown = KZMComPtr<IUnknown>::query(profile->GetAudioFormatHandler()->GetFormat());
    if (!audioUnknown)
        return kNoAudioFormat;
    if (!videoUnknown)
        return kNoVideoFormat;
    const std::string output = txtOutputFile->Text();
    const std::string folder = FolderOf(output);
    const int result = !makeFolder(folder)           ? kNoOutputFolder
                       : !FolderWritable(folder) ? kOutputFolderNotWritable
                                                 : kApplied;
    SimpleConverter->set_VideoFormat(videoUnknown.get());
    SimpleConverter->set_AudioFormat(audioUnknown.get());
    SimpleConverter->set_SourceFileAudioStream(0);
    SimpleConverter->set_SourceFileBeginTime(preview_->GetSelectionStart());
    SimpleConverter->set_SourceFileEndTime(preview_->GetSelectionEnd());
    SimpleConverter->set_SourceFile(txtInputFile->Text());
    SimpleConverter->set_DestinationFile(output);
    SimpleConverter->set_OneThread(ConverterOneThread(threadSwitch_, videoFile_->FileType, sourceFlags_));
    return result;
}

TRect TfrmMain::OutputPicture()
{
    if (!videoFile_ || !videoFile_->IsOpen())
        return {};
    ZQ3::AVProfile* profile = SelectedProfile();
    return pictureOf(profile ? conversionVideoFormat(*profile, *videoFile_).get() : nullptr, *videoFile_);
}

void TfrmMain::ApplyCropParams()
{
    if (!chCropVideo->Checked()) {
        SimpleConverter->SetAdditionalParam("CropEnable", KZMVariant::fromI2(0));
        return;
    }
    const TRect crop = preview_->GetCropRect();
    SimpleConverter->SetAdditionalParam("CropEnable", KZMVariant::fromI2(-1));
    SimpleConverter->SetAdditionalParam("CropLeft", KZMVariant::fromI4(crop.left));
    SimpleConverter->SetAdditionalParam("CropTop", KZMVariant::fromI4(crop.top));
    SimpleConverter->SetAdditionalParam("CropRight", KZMVariant::fromI4(crop.right));
    SimpleConverter->SetAdditionalParam("CropBottom", KZMVariant::fromI4(crop.bottom));
}

void TfrmMain::SimpleConverterProcess(TObject*, std::int32_t value)
{
    progress_ = value;
    statistic_.SetProgress(value);
}

void TfrmMain::SimpleConverterFileSave(TObject*, std::int32_t)
{
    if (!btnStartConvert->Enabled() && SimpleConverter->get_FileSaveBegined() == VARIANT_TRUE)
        btnStartConvert->SetEnabled(true);
}

void TfrmMain::SimpleConverterError(TObject*, std::int32_t value) { converterError_ = value; }

void TfrmMain::SimpleConverterStop(TObject*, std::int32_t)
{
    // Stopped by the user or by closing, the conversion already has its tick on the way, and
    // this notice may come before it: the timer is left running, or nothing would finish.
    if (ConversionState() != csConverting)
        return;
    ConvertionTimer->SetEnabled(false);
    if (Closing()) {
        // The user is being asked whether to stop the conversion and close: it has ended, so
        // the question goes and the window closes.
        SetConversionState(csStopAndClose);
        CloseOpenMessageDlgs();
    } else {
        SetConversionState(csFinished);
    }
    ConvertionTimer->SetInterval(kFinishTickMs);
    ConvertionTimer->SetEnabled(true);
}

void TfrmMain::OnConvertionTimer(TObject*)
{
    ConvertionTimer->SetEnabled(false);
    switch (const int state = ConversionState()) {
    case csConverting: ConvertingTick(); break;
    case csStopAndClose: StopAndCloseTick(); break;
    default: FinishingTick(state); break;
    }
}

void TfrmMain::ConvertingTick()
{
    if (Hidden()) {
        SetApplicationTitle(statistic_.GetPercentText() + " - " + texts_.Converting);
        const TNestedWait wait;
        Application->ProcessMessages();
    } else {
        if (statistic_.HasAdvanced() && convertionPreview_)
            preview_->ShowConversionFrame(statistic_.GetPercent());
        const std::string remaining = texts_.RemainingPrefix + statistic_.GetRemainingText();
        const std::string elapsed = texts_.ElapsedPrefix + statistic_.GetElapsedText();
        const std::string percent = statistic_.GetPercentText();
        preview_->SetConversionProgress(static_cast<int>(std::trunc(statistic_.GetPercent())), percent, elapsed,
                                        remaining);
    }
    // The messages handled above may have finished the conversion already; it must not end twice.
    if (ConversionState() != csIdle)
        ConvertionTimer->SetEnabled(true);
}

void TfrmMain::StopAndCloseTick()
{
    EnableControls(false);
    SimpleConverter->Stop();
    if (!WaitForConverter(false))
        Ask(Text("MsgConverterBusy"), mtWarning, TMsgDlgButtons{mbOK});
    EndConversion();
    Close();
}

bool TfrmMain::WaitForConverter(bool pumpMessages)
{
    const TNestedWait wait;
    const std::uint32_t start = GetTickCount();
    while (SimpleConverter->get_Status() != 0) {
        if (GetTickCount() - start >= kConverterWaitMs)
            return false;
        Sleep(10);
        if (pumpMessages)
            Application->ProcessMessages();
    }
    return true;
}

void TfrmMain::FinishingTick(int state)
{
    if (!WaitForConverter(true))
        Ask(Text("MsgConverterBusy"), mtWarning, TMsgDlgButtons{mbOK});
    // Closed while the converter ended, the window goes without showing the end.
    if (!ClosePending())
        ShowConversionEnd(state);
    EndConversion();
}

void TfrmMain::ShowConversionEnd(int state)
{
    btnStartConvert->SetEnabled(true);
    btnStartConvert->SetCaption(texts_.StartCaption);
    // Only a conversion that ran to its end shows complete; one stopped by the user or ended by
    // a converter error keeps the progress it reached.
    const bool complete = state == csFinished && converterError_ == 0;
    if (complete)
        preview_->SetConversionProgress(100, "100 %", texts_.ElapsedPrefix + statistic_.GetElapsedText(),
                                        texts_.RemainingPrefix + "0:00:00");
    Repaint();
    Sleep(kFinishedPauseMs);
    preview_->UpdatePositionDisplay();
    preview_->HideConversionOverlay();
    EnableControls(true);
    if (Hidden()) {
        SetApplicationTitle(complete ? "100 % - " + texts_.Finished : Caption());
        Repaint();
    }
    if (converterError_ != 0) {
        ShowConverterError(converterError_);
        if (Hidden())
            Application->Restore();
    } else {
        ShowFinishedDialog(state);
    }
}

void TfrmMain::EndConversion()
{
    ConvertionTimer->SetInterval(kTickMs);
    SetConversionState(csIdle);
}

void TfrmMain::ShowFinishedDialog(int state)
{
    if (Hidden())
        FlashWindow(Handle(), true);
    // Without the web page there is nothing to offer.
    if (!pageChoice_.CreateHtml())
        return;
    std::string message = state == csFinished  ? texts_.Completed + "\n\n"
                          : state == csStopped ? texts_.Stopped + "\n\n"
                                               : std::string();
    const TPageOffer page = WriteWebPage(txtOutputFile->Text());
    tagTKZMMsgDlgParams params;
    std::vector<TFinishedAnswer> answers;
    if (page.Complete) {
        params.CustomButtons.Add(texts_.BtnOpenHtml);
        answers.push_back(TFinishedAnswer::OpenPage);
    }
    params.CustomButtons.Add(texts_.BtnFindTarget);
    answers.push_back(TFinishedAnswer::ShowFile);
    params.CustomButtons.Add(texts_.BtnContinue);
    answers.push_back(TFinishedAnswer::Continue);
    message += (page.Complete ? texts_.PageLine : page.Problem) + "\n" + texts_.FindTarget;
    const int answer = Ask(message, mtInformation, TMsgDlgButtons{}, &params) - mrCustomButton;
    if (answer >= 0 && answer < static_cast<int>(answers.size())) {
        if (answers[static_cast<std::size_t>(answer)] == TFinishedAnswer::OpenPage)
            webpage::OpenUrlInBrowser(page.PagePath);
        else if (answers[static_cast<std::size_t>(answer)] == TFinishedAnswer::ShowFile)
            ShowFileInFolder(txtOutputFile->Text());
    }
    if (Hidden())
        Application->Restore();
    Repaint();
}

void TfrmMain::ShowConverterError(std::int32_t code)
{
    if (code != 0)
        Ask(ConverterErrorText(code), mtError, TMsgDlgButtons{mbOK});
}

void TfrmMain::EnableControls(bool enable)
{
    for (TControl* control :
         std::initializer_list<TControl*>{btnBrowseInputFile, btnBrowseOutputFile, txtInputFile, txtOutputFile,
                                          cmbFormatProfile, chCreateHTML, chCropVideo, chAddImage})
        control->SetEnabled(enable);
    EnableWatermarkControls(enable && chAddImage->Checked());
    // The page's controls stay off while the web-page option is off.
    for (TControl* control : std::initializer_list<TControl*>{cmbPlayerTemplates, chLoopVideo, chAutostartVideo})
        control->SetEnabled(enable && pageChoice_.ControlsEnabled());
}
