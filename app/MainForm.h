#pragma once
// The main window: the source, the profile and the options of one conversion, the Start
// button and the menus. Its code is split by role:
//   MainForm.cpp               construction, start-up work, the message hook, closing
//   MainFormMenus.cpp          menus and their commands: skins, help, links, About, update check
//   MainFormSource.cpp         opening a source, its properties, output naming
//   MainFormOpening.cpp        the engine's progress and questions while a source opens
//   MainFormOptions.cpp        the profile box, crop option and watermark position
//   MainFormProfileEditor.cpp  the way to the profile editor
//   MainFormWatermark.cpp      the watermark image, in the preview and for the converter
//   MainFormWebPage.cpp        the web-page option and the page of a finished conversion
//   MainFormConversion.cpp     starting, watching and finishing a conversion
// The preview frame is reached through IMainPreview (FramePreview.h).
#include "app/MainPreview.h"
#include "app/TextRows.h"
#include "app/preview/ProgressStatistic.h"
#include "app/shell/OutputName.h"
#include "app/shell/TemporaryFolder.h"
#include "app/shell/UpdateCheck.h"
#include "app/webpage/PlayerTemplateChoice.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "ui/dialogs/MessageDlg.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CImageManager;
class KZMRegistry;
class KZMVideoFile;
class QMenu;
class TCKZMSimpleConverter;
class TMainAction;
class TSimplePlayerFrame;
class TsiLang;
struct TInfoTexts;
class TspDynamicSkinForm;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinComboBox;
class TspSkinEdit;
class TspSkinMainMenuBar;
class TspSkinPanel;
class TspSkinStdLabel;

namespace ZQ3 {
class AVProfile;
class XMLProfileList;
} // namespace ZQ3

class TfrmMain : public TForm {
public:
    using tagOutputName = ::tagOutputName;

    // How the window asks the user: the program's message dialog. Tests answer instead.
    using TAskUser =
        std::function<int(const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params)>;

    // Conversion states, kept in the conversion timer's Tag.
    enum TConversionState : int { csIdle = 0, csFinished = 1, csConverting = 2, csStopped = 4, csStopAndClose = 8 };

    // The form's Tag while the window is hidden (the application minimised).
    static constexpr int kHiddenTag = 2;
    // Longest wait for the converter to become idle; the window then tells the user.
    static constexpr unsigned kConverterWaitMs = 10000;

    explicit TfrmMain(TComponent* owner);
    ~TfrmMain() override;

    // Components.
    TspDynamicSkinForm* SkinForm;
    TspSkinMainMenuBar* spMainMenuBar;
    TspSkinPanel* pnlFooter;
    TspSkinButton* btnStartConvert;
    TspSkinPanel* spSkinPanel1;
    TspSkinStdLabel* spSkinStdLabel1;
    TspSkinStdLabel* spSkinStdLabel3;
    TspSkinEdit* txtInputFile;
    TspSkinButton* btnBrowseInputFile;
    TspSkinEdit* txtOutputFile;
    TspSkinButton* btnBrowseOutputFile;
    TSimplePlayerFrame* SimplePlayerFrame;
    TspSkinStdLabel* spSkinStdLabel2;
    TspSkinComboBox* cmbFormatProfile;
    TspSkinStdLabel* spSkinStdLabel5;
    TspSkinCheckRadioBox* chCreateHTML;
    TspSkinComboBox* cmbPlayerTemplates;
    TspSkinCheckRadioBox* chLoopVideo;
    TspSkinCheckRadioBox* chAutostartVideo;
    TspSkinCheckRadioBox* chCropVideo;
    TspSkinCheckRadioBox* chAddImage;
    TspSkinEdit* txtImagePath;
    TspSkinButton* btnImageBrowse;
    TspSkinButton* btnImagePosition;
    TspSkinPanel* pnlImagePosition;
    std::array<TspSkinButton*, 9> btnPositions{};
    TCKZMSimpleConverter* SimpleConverter;
    TTimer* ConvertionTimer;
    TTimer* StartTimer;
    TsiLang* Lang;

    // Menu commands.
    std::array<TMainAction*, 11> actChangeSkin{};
    TMainAction* actHelp;
    TMainAction* actHomePage;
    TMainAction* actSupport;
    TMainAction* actEmail;
    TMainAction* actAbout;

    // Replaceable for tests; every message of the window goes through it.
    TAskUser AskUser;
    // The command-line arguments after the program's name (read at construction).
    std::vector<std::string> Arguments;
    // Conversions are background work, run at the lowest priority so that the desktop stays
    // responsive; tests of other things turn it off, so that on a machine kept busy by the
    // tests beside them their conversions are not starved.
    bool ConvertInBackground = true;

    // Form events.
    void FormShow(TObject* sender);
    void FormCloseQuery(TObject* sender, bool& canClose);
    void FormClose(TObject* sender, TCloseAction& action);
    void OnStartTimer(TObject* sender);
    void AppMessageHandler(TMsg& msg, bool& handled);

    // Start-up work.
    void ParseThreadSwitch();
    std::string GetCommandLineSource();

    // Source (MainFormSource.cpp).
    void btnBrowseInputFileClick(TObject* sender);
    void btnBrowseOutputFileClick(TObject* sender);
    void OpenSourceFile(const std::string& path, bool rememberFolder);
    std::int32_t OpenVideoFile(const std::string& path);
    void ResetSource();
    void UpdateSourceFlags();
    std::string GetSourceVideoInfo();
    std::string GetSourceAudioInfo();
    std::string GetProfileVideoInfo();
    std::string GetProfileAudioInfo();
    std::string GetProfileDescription();

    // Options (MainFormOptions.cpp).
    void LoadProfiles();
    // The profile box entry a start selects.
    int StartEntry() const;
    void SetItemIndexSilently(TspSkinComboBox* combo, int index, bool runHandler);
    void cmbFormatProfileClick(TObject* sender);
    // The profile hint would cover the open list: it is off while the list is open.
    void cmbFormatProfileDropDown(TObject* sender);
    void cmbFormatProfileCloseUp(TObject* sender);
    void chCropVideoClick(TObject* sender);
    void chAddImageClick(TObject* sender);
    void btnImageBrowseClick(TObject* sender);
    void btnImagePositionClick(TObject* sender);
    void pnlImagePositionExit(TObject* sender);
    void pnlImagePositionClick(int item);
    void UpdateOverlayPreview(bool refit, bool reposition);
    void OnPlayerCropChanged(int kind);
    void OnPlayStarted(TObject* sender);
    void OnPlayStopped(TObject* sender);
    // The profile of the chosen entry, or null.
    ZQ3::AVProfile* SelectedProfile();
    int SelectedProfileIndex() const;
    bool ProfilesChanged() const { return profilesChanged_; }

    // Web page (MainFormWebPage.cpp).
    void LoadPlayerTemplates();
    void chCreateHTMLClick(TObject* sender);
    void cmbPlayerTemplatesClick(TObject* sender);
    const webpage::PlayerTemplateChoice& PageChoice() const { return pageChoice_; }

    // Conversion (MainFormConversion.cpp).
    void btnStartConvertClick(TObject* sender);
    int ApplyProfileToConverter();
    // The picture the chosen profile makes of the open source, (0, 0, width, height); the
    // source's own size without a profile.
    TRect OutputPicture();
    int ApplyWatermarkParams();
    void ApplyCropParams();
    void OnConvertionTimer(TObject* sender);
    void SimpleConverterProcess(TObject* sender, std::int32_t value);
    void SimpleConverterError(TObject* sender, std::int32_t value);
    void SimpleConverterStop(TObject* sender, std::int32_t value);
    void SimpleConverterFileSave(TObject* sender, std::int32_t value);
    void ShowConverterError(std::int32_t code);
    void EnableControls(bool enable);
    int ConversionState() const;
    std::uint16_t SourceFlags() const { return sourceFlags_; }
    int ThreadSwitch() const { return threadSwitch_; }
    // The last conversion's progress (0 to 10000) as the converter reported it.
    std::int32_t LastProgress() const { return progress_; }

    // Menus (MainFormMenus.cpp).
    void SetSkin(int index);
    void actHelpExecute(TObject* sender);
    void actAboutExecute(TObject* sender);
    void actHomePageExecute(TObject* sender);
    void actSupportExecute(TObject* sender);
    void actEmailExecute(TObject* sender);
    void RunUpdateCheck();
    QMenu* ViewMenu() const { return viewMenu_.get(); }
    QMenu* AboutMenu() const { return aboutMenu_.get(); }

    // "AppPath": the installation data, ending in "/".
    std::string AppPath();
    tagOutputName OutputName;

    void Dispatch(TMessage& message) override;

private:
    // The texts fetched once by key.
    struct TTexts {
        std::string VideoLabel, AudioLabel, NoPageEntry, DescriptionLabel, Mono, Stereo, SourceFrameSize,
            SourceFrameRate, StartCaption, StopCaption, ElapsedPrefix, RemainingPrefix, Completed, Stopped, PageLine,
            TemplateSuffix, ReplaceStart, ReplaceEnd, OpenFailed, StartInput, DlgOpenSource, DlgOpenDestination,
            DlgOpenImage, SaveProfiles, BtnFindTarget, BtnContinue, BtnOpenHtml, FindTarget, Converting, Finished,
            CustomPreset, NewVersion;
        // For the preview.
        std::string ConvertStart, ConvertStop, NoSelection, ConvertRange, PreviewOff, PreviewOn, SwitchPreview;
    };

    void CreateComponents();
    void CreateSourceControls();
    void CreateOptionControls();
    void CreatePositionButtons();
    // The source and option rows laid out again for the sizes their texts need.
    void ArrangeTextRows();
    void CreateMenus();
    // The menu bar's captions, in the active language.
    void ShowMenus();
    void SynchroniseSkinMenu();
    void LoadLocalizedTexts();
    std::string Text(const std::string& key) const;
    // Asks once the messages waiting are handled; unasked (mrCancel) when the window is about to
    // close, or when stillMeant, given, answers false by then: what those messages told took the
    // question's matter away.
    int Ask(const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params = nullptr,
            const std::function<bool()>& stillMeant = nullptr);
    void ConnectPreview();
    void DisconnectPreview();
    void WMShowWindow(TMessage& message);
    void WMActivateApp(TMessage& message);
    void DropFiles(TMsg& msg);
    void SetHidden(bool hidden);
    bool Hidden() const { return Tag == kHiddenTag; }
    void SetApplicationTitle(const std::string& title);
    void HintPauseLonger(TObject* sender);
    void HintPauseBack(TObject* sender);
    void SaveProfilesOnClose();
    void StoreOptions();

    // Source.
    // Tells that no file can be made in the output folder, before anything is converted.
    void ReportUnwritableFolder(const std::string& folder);
    // Tells that the source could not be opened: which one, and why.
    void ReportUnopenedSource(const std::string& path);
    void SourceOpenProgress(std::int32_t percent, std::int16_t& cancel);
    void IndexingConfirm(bool& confirm);
    void RefreshOutputFile();
    void CloseOpeningProgress();
    TInfoTexts InfoTexts() const;

    // Options.
    // The entries after the editor's: the custom profile by the name "CmbCustomPreset".
    void FillProfileBox();
    bool RunProfileEditor(int& profileIndex);
    void CancelProfileEditor();
    void EnableWatermarkControls(bool enable);
    void SetWatermarkEnabled(bool enabled);
    void SetWatermarkAlignment(std::uint8_t alignment);

    // Web page.
    struct TPageOffer {
        std::string PagePath;
        bool Complete = false;
        std::string Problem; // what went wrong, for the finished dialog
    };
    void RefreshPageControls();
    TPageOffer WriteWebPage(const std::string& outputFile);

    // Conversion.
    void SetConversionState(int state);
    bool WaitForConverter(bool pumpMessages);
    void ConvertingTick();
    void StopAndCloseTick();
    void FinishingTick(int state);
    void ShowConversionEnd(int state);
    void ShowFinishedDialog(int state);
    void EndConversion();

    std::unique_ptr<ZQ3::XMLProfileList> profileList_;
    std::unique_ptr<KZMVideoFile> videoFile_;
    std::unique_ptr<CImageManager> imageManager_;
    std::unique_ptr<IMainPreview> preview_;
    std::unique_ptr<KZMRegistry> userRegistry_;
    std::unique_ptr<KZMRegistry> machineRegistry_;
    std::unique_ptr<CUpdateCheck> updateCheck_;
    std::unique_ptr<QMenu> viewMenu_;
    std::unique_ptr<QMenu> aboutMenu_;
    CTemporaryFolder temporaryFolder_;
    webpage::PlayerTemplateChoice pageChoice_;
    CTextRows textRows_;
    CProgressStatistic statistic_{10000};
    TTexts texts_;
    std::int32_t converterError_ = 0;
    std::int32_t progress_ = 0;
    int outWidth_ = 0;
    int outHeight_ = 0;
    std::uint16_t sourceFlags_ = 0;
    int threadSwitch_ = -1;
    bool customPreset_ = false;
    bool profilesChanged_ = false;
    bool convertionPreview_ = true;
    bool openCancelled_ = false;
    // The remembered profile choice: the chosen entry minus one.
    int rememberedChoice_ = 0;
};

extern TfrmMain* frmMain;
