/*
 * Builds and runs the program's main window. The constructor creates every control in code, then
 * the preview adapter, registry stores, profile list, image manager and source video file, and
 * wires their events. FormShow loads remembered folders, profiles and templates and arms
 * StartTimer. StartTimer's first tick after the window is visible opens any source named on the
 * command line. An application-wide message hook handles Escape, F1 and dropped files.
 * FormCloseQuery coordinates closing with a running conversion, and FormClose saves profiles and
 * options and then takes the preview and source down in order.
 */
#include "app/MainForm.h"

#include "app/CommandLine.h"
#include "app/ConversionRules.h"
#include "app/FramePreview.h"
#include "app/MainActions.h"
#include "app/ProfileSetFiles.h"
#include "app/shell/AppPath.h"
#include "app/preview/ImageManager.h"
#include "app/preview/VideoFile.h"
#include "app/preview/PreviewFrame.h"
#include "foundation/FileUtils.h"
#include "foundation/Definitions.h"
#include "foundation/Help.h"
#include "foundation/Registry.h"
#include "foundation/StringUtils.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"
#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"
#include "ui/LanguageDataModule.h"
#include "ui/SkinDataModule.h"

#include <QCoreApplication>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <initializer_list>
#include <thread>

// Set by the constructor. The destructor clears it only while it still points at this form, so a
// later form stays set.
TfrmMain* frmMain = nullptr;

namespace {

// Client size and strip heights in pixels; controls are placed at fixed coordinates inside them.
constexpr int kClientWidth = 710, kClientHeight = 485;
constexpr int kMenuBarHeight = 22, kFooterHeight = 60;
// The hint pause used while the pointer is over the source edit or the profile box; the previous
// pause is restored on leave.
constexpr int kHintHidePause = 5000;
// Between the position buttons' panel and the button that opens it.
constexpr int kPositionPanelGap = 2;

// The executable's folder with its trailing slash, so "/opt/app/bin" gives "/opt/app/". It is "./"
// when the name holds no slash.
std::string executableFolder()
{
    const std::string exe = Application->ExeName();
    const std::size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string("./") : exe.substr(0, slash + 1);
}

// Argument 0, the program itself, is skipped; without a Qt application object the list is empty.
std::vector<std::string> programArguments()
{
    std::vector<std::string> arguments;
    if (!QCoreApplication::instance())
        return arguments;
    const QStringList all = QCoreApplication::arguments();
    for (qsizetype i = 1; i < all.size(); ++i)
        arguments.push_back(all[i].toStdString());
    return arguments;
}

template <class Control>
Control* place(TfrmMain* form, TWinControl* parent, const char* name, int left, int top, int width, int height)
{
    // The form owns and names every control, so FindComponent and the translation list reach it.
    // The parent only decides where the control shows.
    auto* control = new Control(form);
    control->Name = name;
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
}

TspSkinStdLabel* label(TfrmMain* form, TWinControl* parent, const char* name, int left, int top, int width,
                       const char* caption)
{
    auto* control = place<TspSkinStdLabel>(form, parent, name, left, top, width, 13);
    control->SetCaption(caption);
    return control;
}

// With left 306 the box is 710 - 8 - 306 = 396 wide.
TspSkinCheckRadioBox* checkBox(TfrmMain* form, TWinControl* parent, const char* name, int left, int top,
                               const char* caption)
{
    // As wide as the panel leaves; a caption longer than that takes a second line.
    auto* control = place<TspSkinCheckRadioBox>(form, parent, name, left, top, kClientWidth - 8 - left, 20);
    control->SetWordWrap(true);
    control->SetCaption(caption);
    return control;
}

TspSkinButton* button(TfrmMain* form, TWinControl* parent, const char* name, int left, int top, int width,
                      const char* caption)
{
    auto* control = place<TspSkinButton>(form, parent, name, left, top, width, 21);
    control->SetCaption(caption);
    return control;
}

TspSkinEdit* readOnlyEdit(TfrmMain* form, TWinControl* parent, const char* name, int left, int top, int width)
{
    auto* control = place<TspSkinEdit>(form, parent, name, left, top, width, 21);
    control->SetReadOnly(true);
    return control;
}

} // namespace

TfrmMain::TfrmMain(TComponent* owner) : TForm(owner), Arguments(programArguments())
{
    Name = "frmMain";
    frmMain = this;
    SetCaption("Brightmill Reelform");
    SetBorderStyle(bsSingle);
    SetBorderIcons(TBorderIcons() << biSystemMenu << biMinimize);
    SetPosition(poDesktopCenter);
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientSize(kClientWidth, kClientHeight);
    // Controls come first because the preview adapter below needs SimplePlayerFrame, and
    // LoadLocalizedTexts writes into the frame and the start button.
    CreateComponents();
    preview_ = std::make_unique<CFramePreview>(*SimplePlayerFrame, SkinData ? &SkinData->GlobalSkinData : nullptr);

    // Both stores use the same program key, one under the user's hive and one under the machine's.
    // Options go to the user store, and AppPath reads the machine store.
    userRegistry_ = std::make_unique<KZMRegistry>(HKEY_CURRENT_USER, KZM_PROGRAM_KEY);
    machineRegistry_ = std::make_unique<KZMRegistry>(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY);
    LoadLocalizedTexts();
    // Rows are arranged after the texts are loaded, using the label widths at that point.
    ArrangeTextRows();
    profileList_ = std::make_unique<ZQ3::XMLProfileList>(new ZQ3::SWFProfile);
    imageManager_ = std::make_unique<CImageManager>();

    // Files dropped on the source edit arrive as WM_DROPFILES, which AppMessageHandler passes to
    // DropFiles.
    DragAcceptFiles(txtInputFile->Handle(), true);
    // The open progress callback passes the percent on, and SourceOpenProgress can set cancel to
    // stop the open.
    videoFile_ = std::make_unique<KZMVideoFile>([this](TCVideoFile3*, std::int32_t, std::int32_t percent,
                                                       std::int16_t& cancel) { SourceOpenProgress(percent, cancel); });
    // A region mismatch is never retried.
    videoFile_->OnRegionMismatch = [](KZMVideoFile*, std::string&, std::uint8_t, std::uint8_t, bool& retry) {
        retry = false;
    };
    videoFile_->OnIndexingConfirm = [this](bool& confirm) { IndexingConfirm(confirm); };
    ConnectPreview();

    ConvertionTimer->SetInterval(100);
    // hardware_concurrency returns 0 when it cannot tell, which also sets the flag.
    if (std::thread::hardware_concurrency() < 2)
        sourceFlags_ |= kFewProcessors;
    SynchroniseSkinMenu();
    KZMHelp::Initialize(AppPath() + "Reelform.chm", khtFileOnly);
    // The hook is cleared in the destructor so no message reaches a destroyed form.
    Application->OnMessage = [this](TMsg& msg, bool& handled) { AppMessageHandler(msg, handled); };
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnCloseQuery = [this](TObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
    OnClose = [this](TObject* sender, TCloseAction& action) { FormClose(sender, action); };
}

TfrmMain::~TfrmMain()
{
    Destroying();
    Application->OnMessage = nullptr;
    // The converter's worker ends before the folder it was given goes.
    delete SimpleConverter;
    SimpleConverter = nullptr;
    temporaryFolder_.Remove();
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::CreateComponents()
{
    Lang = new TMainFormLang(this, "TfrmMain", BuiltInLanguageNames());
    Lang->Name = "Lang";
    Lang->UseDefaultLanguage = true;

    // Placed, not aligned: the skin's window frame lays its parts around them.
    spMainMenuBar = place<TspSkinMainMenuBar>(this, this, "spMainMenuBar", 0, 0, kClientWidth, kMenuBarHeight);
    spMainMenuBar->SetAlign(alNone);
    spMainMenuBar->SetAnchors(TAnchors() << akLeft << akTop << akRight);

    pnlFooter =
        place<TspSkinPanel>(this, this, "pnlFooter", 0, kClientHeight - kFooterHeight, kClientWidth, kFooterHeight);
    pnlFooter->SetAnchors(TAnchors() << akLeft << akRight << akBottom);
    btnStartConvert = place<TspSkinButton>(this, pnlFooter, "btnStartConvert", 530, 10, 156, 43);
    btnStartConvert->SetCaption("Start Convertion");
    btnStartConvert->SetAnchors(TAnchors() << akRight << akBottom);
    btnStartConvert->OnClick = [this](TObject* sender) { btnStartConvertClick(sender); };

    // The menu bar and footer take their strips, leaving 485 - 22 - 60 = 403 of height for this
    // panel.
    spSkinPanel1 = place<TspSkinPanel>(this, this, "spSkinPanel1", 0, kMenuBarHeight, kClientWidth,
                                       kClientHeight - kMenuBarHeight - kFooterHeight);
    spSkinPanel1->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    CreateSourceControls();
    SimplePlayerFrame = place<TSimplePlayerFrame>(this, spSkinPanel1, "SimplePlayerFrame", 8, 78, 292, 252);
    CreateOptionControls();

    SimpleConverter = new TCKZMSimpleConverter(this);
    SimpleConverter->Name = "SimpleConverter";
    SimpleConverter->OnProcess = [this](TObject* s, std::int32_t v) { SimpleConverterProcess(s, v); };
    SimpleConverter->OnError = [this](TObject* s, std::int32_t v) { SimpleConverterError(s, v); };
    SimpleConverter->OnStop = [this](TObject* s, std::int32_t v) { SimpleConverterStop(s, v); };
    SimpleConverter->OnFileSave = [this](TObject* s, std::int32_t v) { SimpleConverterFileSave(s, v); };

    ConvertionTimer = new TTimer(this);
    ConvertionTimer->Name = "ConvertionTimer";
    ConvertionTimer->SetEnabled(false);
    ConvertionTimer->OnTimer = [this](TObject* sender) { OnConvertionTimer(sender); };
    // StartTimer stays off until FormShow enables it and turns itself off on each tick.
    // ConvertionTimer gets its interval in the constructor.
    StartTimer = new TTimer(this);
    StartTimer->Name = "StartTimer";
    StartTimer->SetEnabled(false);
    StartTimer->SetInterval(100);
    StartTimer->OnTimer = [this](TObject* sender) { OnStartTimer(sender); };

    CreateMenus();

    // Linked last, so that the language applies to every control made above.
    if (LanguageData)
        Lang->SetLangDispatcher(LanguageData->LangDispatcher);

    // The skin form gets the same skin object as the preview, or none when the skin module is
    // missing.
    SkinForm = new TspDynamicSkinForm(this);
    SkinForm->Name = "SkinForm";
    SkinForm->SetSkinData(SkinData ? &SkinData->GlobalSkinData : nullptr);
}

void TfrmMain::CreateSourceControls()
{
    spSkinStdLabel1 = label(this, spSkinPanel1, "spSkinStdLabel1", 8, 19, 110, "Source File Name");
    spSkinStdLabel3 = label(this, spSkinPanel1, "spSkinStdLabel3", 8, 46, 110, "Output File Name");
    txtInputFile = readOnlyEdit(this, spSkinPanel1, "txtInputFile", 118, 15, 468);
    txtInputFile->OnMouseEnter = [this](TObject* sender) { HintPauseLonger(sender); };
    txtInputFile->OnMouseLeave = [this](TObject* sender) { HintPauseBack(sender); };
    btnBrowseInputFile = button(this, spSkinPanel1, "btnBrowseInputFile", 592, 15, 72, "Browse...");
    btnBrowseInputFile->OnClick = [this](TObject* sender) { btnBrowseInputFileClick(sender); };
    txtOutputFile = readOnlyEdit(this, spSkinPanel1, "txtOutputFile", 118, 42, 468);
    txtOutputFile->SetShowHint(true);
    btnBrowseOutputFile = button(this, spSkinPanel1, "btnBrowseOutputFile", 592, 42, 72, "Browse...");
    btnBrowseOutputFile->OnClick = [this](TObject* sender) { btnBrowseOutputFileClick(sender); };
    // The two source rows each line up a label, an edit and a button; ArrangeTextRows evens out
    // their label widths.
    textRows_.AddRow({spSkinStdLabel1, txtInputFile, btnBrowseInputFile}, 1);
    textRows_.AddRow({spSkinStdLabel3, txtOutputFile, btnBrowseOutputFile}, 1);
}

void TfrmMain::CreateOptionControls()
{
    spSkinStdLabel2 = label(this, spSkinPanel1, "spSkinStdLabel2", 310, 78, 200, "Format Profile:");
    cmbFormatProfile = place<TspSkinComboBox>(this, spSkinPanel1, "cmbFormatProfile", 310, 98, 354, 21);
    cmbFormatProfile->OnChange = [this](TObject* sender) { cmbFormatProfileClick(sender); };
    cmbFormatProfile->OnDropDown = [this](TObject* sender) { cmbFormatProfileDropDown(sender); };
    cmbFormatProfile->OnCloseUp = [this](TObject* sender) { cmbFormatProfileCloseUp(sender); };
    cmbFormatProfile->OnMouseEnter = [this](TObject* sender) { HintPauseLonger(sender); };
    cmbFormatProfile->OnMouseLeave = [this](TObject* sender) { HintPauseBack(sender); };
    spSkinStdLabel5 = label(this, spSkinPanel1, "spSkinStdLabel5", 310, 130, 200, "Additional parameters:");
    chCreateHTML =
        checkBox(this, spSkinPanel1, "chCreateHTML", 306, 149, "Create SWF Player and HTML page for web sharing");
    chCreateHTML->OnClick = [this](TObject* sender) { chCreateHTMLClick(sender); };
    cmbPlayerTemplates = place<TspSkinComboBox>(this, spSkinPanel1, "cmbPlayerTemplates", 310, 176, 354, 21);
    cmbPlayerTemplates->OnChange = [this](TObject* sender) { cmbPlayerTemplatesClick(sender); };
    chLoopVideo = checkBox(this, spSkinPanel1, "chLoopVideo", 307, 202,
                           "Loop video (start video playback automatically when it ends)");
    chLoopVideo->OnClick = [this](TObject*) { pageChoice_.SetLoop(chLoopVideo->Checked()); };
    chAutostartVideo = checkBox(this, spSkinPanel1, "chAutostartVideo", 307, 224,
                                "Autostart (start video playback when the file is loaded)");
    chAutostartVideo->OnClick = [this](TObject*) { pageChoice_.SetAutostart(chAutostartVideo->Checked()); };
    chCropVideo = checkBox(this, spSkinPanel1, "chCropVideo", 307, 252, "Crop source video (will add visual clippers)");
    chCropVideo->OnClick = [this](TObject* sender) { chCropVideoClick(sender); };
    chAddImage = checkBox(this, spSkinPanel1, "chAddImage", 307, 274, "Add image as watermark");
    chAddImage->OnClick = [this](TObject* sender) { chAddImageClick(sender); };
    txtImagePath = readOnlyEdit(this, spSkinPanel1, "txtImagePath", 310, 302, 278);
    txtImagePath->SetEnabled(false);
    btnImageBrowse = button(this, spSkinPanel1, "btnImageBrowse", 591, 302, 24, "...");
    btnImageBrowse->SetEnabled(false);
    btnImageBrowse->OnClick = [this](TObject* sender) { btnImageBrowseClick(sender); };
    btnImagePosition = button(this, spSkinPanel1, "btnImagePosition", 619, 302, 45, "");
    btnImagePosition->SetSkinDataName("resizebutton");
    btnImagePosition->SetEnabled(false);
    btnImagePosition->SetTabStop(true);
    btnImagePosition->OnClick = [this](TObject* sender) { btnImagePositionClick(sender); };

    // Each option control is a row of its own, and the image path edit, browse button and position
    // button share the last row.
    for (TControl* row :
         std::initializer_list<TControl*>{spSkinStdLabel2, cmbFormatProfile, spSkinStdLabel5, chCreateHTML,
                                          cmbPlayerTemplates, chLoopVideo, chAutostartVideo, chCropVideo, chAddImage})
        textRows_.AddRow({row});
    textRows_.AddRow({txtImagePath, btnImageBrowse, btnImagePosition}, 0);

    // Its top is recomputed in ArrangeTextRows from where the position button ends up.
    pnlImagePosition = place<TspSkinPanel>(this, spSkinPanel1, "pnlImagePosition", 581, 218, 85, 82);
    pnlImagePosition->SetVisible(false);
    pnlImagePosition->OnExit = [this](TObject* sender) { pnlImagePositionExit(sender); };
    CreatePositionButtons();
}

void TfrmMain::ArrangeTextRows()
{
    // The two source edits start in one column, after the wider of their labels.
    const int labelWidth = std::max(spSkinStdLabel1->Width(), spSkinStdLabel3->Width());
    // With label widths 100 and 110, both become 110.
    spSkinStdLabel1->SetWidth(labelWidth);
    spSkinStdLabel3->SetWidth(labelWidth);
    // Arrange may move the position button, so the panel's top is worked out afterwards. With the
    // button at 302, a panel 82 high and a gap of 2, the top is 302 - 2 - 82 = 218.
    textRows_.Arrange();
    // The position buttons open just above their button, wherever the rows put it.
    pnlImagePosition->SetTop(btnImagePosition->Top() - kPositionPanelGap - pnlImagePosition->Height());
}

// Read from the machine store, with the executable's folder passed along.
std::string TfrmMain::AppPath() { return ReadAppPath(*machineRegistry_, executableFolder()); }

std::string TfrmMain::Text(const std::string& key) const { return Lang->GetTextOrDefault(key); }

int TfrmMain::Ask(const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params,
                  const std::function<bool()>& stillMeant)
{
    const TNestedWait wait;
    // What the user did while the window was busy (a close during the pause on the finished
    // progress, say) is handled first: once the question shows, the window takes no input, and
    // a close that reached it only then would be lost.
    Application->ProcessMessages();
    // A window about to close asks nothing more, and a question whose matter went meanwhile is
    // not put: it goes unasked, as if closed.
    if (ClosePending() || (stillMeant && !stillMeant()))
        return mrCancel;
    // When AskUser is set, it answers in place of a dialog; params chooses the extended dialog.
    if (AskUser)
        return AskUser(text, kind, buttons, params);
    return params ? KZMMessageDlgEx(text, kind, buttons, params) : KZMMessageDlg(text, kind, buttons);
}

void TfrmMain::LoadLocalizedTexts()
{
    // Texts are read once into texts_. Separators are added here so their users can concatenate
    // directly; for example, the ConvertStart text gets ": " appended.
    TTexts& t = texts_;
    t.VideoLabel = Text("IDS_4");
    t.AudioLabel = Text("IDS_5");
    t.NoPageEntry = Text("IDS_6");
    t.DescriptionLabel = Text("IDS_7");
    t.Mono = Text("IDS_8");
    t.Stereo = Text("IDS_9");
    t.SourceFrameSize = Text("IDS_21");
    t.SourceFrameRate = Text("IDS_22");
    t.StartCaption = Text("IDS_12");
    t.StopCaption = Text("IDS_11");
    t.ElapsedPrefix = Text("IDS_13");
    t.RemainingPrefix = Text("IDS_14");
    t.Completed = Text("IDS_15");
    t.Stopped = Text("IDS_16");
    t.PageLine = Text("IDS_17");
    t.TemplateSuffix = " " + Text("PlayerTemplate");
    t.ReplaceStart = Text("FileReplace1") + " ";
    t.ReplaceEnd = " " + Text("FileReplace2");
    t.OpenFailed = Text("IDS_20");
    t.StartInput = Text("StartInput");
    t.DlgOpenSource = Text("DlgOpenSource");
    t.DlgOpenDestination = Text("DlgOpenDestination");
    t.DlgOpenImage = Text("DlgOpenImage");
    t.SaveProfiles = Text("MsgSaveProfiles");
    t.BtnFindTarget = Text("BtnFindTarget");
    t.BtnContinue = Text("BtnContinue");
    t.BtnOpenHtml = Text("BtnOpenHtml");
    t.FindTarget = Text("MsgFindTarget");
    t.Converting = Text("Convertion");
    t.Finished = Text("Finished");
    t.CustomPreset = Text("CmbCustomPreset");
    t.NewVersion = Text("newVersion");
    t.ConvertStart = Text("ConvertStart") + ": ";
    t.ConvertStop = Text("ConvertStop") + ": ";
    t.NoSelection = Text("spNoSelection");
    t.ConvertRange = Text("ConvertRange") + ": ";
    t.PreviewOff = Text("PreviewOff");
    t.PreviewOn = Text("PreviewOn");
    t.SwitchPreview = Text("SwitchPreview");
    // The start button's and the frame's captions are pushed from the cached texts.
    btnStartConvert->SetCaption(t.StartCaption);
    SimplePlayerFrame->StartLabel = t.ConvertStart;
    SimplePlayerFrame->StopLabel = t.ConvertStop;
    SimplePlayerFrame->NoSelectionHint = t.NoSelection;
    SimplePlayerFrame->RangeLabel = t.ConvertRange;
    SimplePlayerFrame->SwitchHint = t.SwitchPreview;
    SimplePlayerFrame->PreviewOnCaption = t.PreviewOn;
    SimplePlayerFrame->PreviewOffCaption = t.PreviewOff;
    ShowMenus();
}

void TfrmMain::ConnectPreview()
{
    preview_->OnCropChanged = [this](TObject*, int kind) { OnPlayerCropChanged(kind); };
    preview_->OnPlayStarted = [this](TObject* sender) { OnPlayStarted(sender); };
    // A pause and an end both count as stopped.
    preview_->OnPlayPaused = [this](TObject* sender) { OnPlayStopped(sender); };
    preview_->OnPlayEnded = [this](TObject* sender) { OnPlayStopped(sender); };
    // Each switch flips convertionPreview_, which StoreOptions saves and FormShow reads back.
    preview_->OnPreviewSwitch = [this](TObject*) {
        convertionPreview_ = !convertionPreview_;
        preview_->SetConversionPreview(convertionPreview_);
    };
}

void TfrmMain::DisconnectPreview()
{
    // Called in FormClose before the video panel is destroyed, so no frame callback reaches the
    // form during teardown.
    preview_->OnCropChanged = nullptr;
    preview_->OnPlayStarted = nullptr;
    preview_->OnPlayPaused = nullptr;
    preview_->OnPlayEnded = nullptr;
    preview_->OnPreviewSwitch = nullptr;
}

void TfrmMain::FormShow(TObject*)
{
    // Remembered folders are loaded before the temporary folder is prepared under OutputName's
    // application-data folder.
    OutputName.LoadRememberedFolders(*userRegistry_);
    preview_->CreateVideoPanel();
    LoadProfiles();
    LoadPlayerTemplates();
    SimpleConverter->set_TemporaryFolder(temporaryFolder_.Prepare(OutputName.SpecialFolders.ApplicationData));
    ResetSource();
    // Cleared after LoadProfiles and ResetSource, so loading does not count as a change to save.
    profilesChanged_ = false;
    // The preview during conversion defaults to on.
    convertionPreview_ = userRegistry_->ReadBool("ConvertionPreview", true);
    // Armed last; the source is opened from its tick.
    StartTimer->SetEnabled(true);
}

void TfrmMain::OnStartTimer(TObject*)
{
    // Turned off first so it fires once. Each early return below arms it again, so the check
    // repeats on later ticks until the window is visible and no wait is running.
    StartTimer->SetEnabled(false);
    // The source is opened once the window shows, and not under a question or a wait of it.
    if (!IsWindowVisible(Handle()) || Application->Waiting()) {
        StartTimer->SetEnabled(true);
        return;
    }
    // The thread switch is read before any source opens.
    ParseThreadSwitch();
    // A named source that cannot be opened is opened all the same, so that its failure is
    // told as for a browsed one.
    std::string source = GetCommandLineSource();
    // A DVD folder without a title set, or a file that canOpen refuses, leaves source empty; the
    // first argument that is no switch is then used.
    if (source.empty())
        source = GetNamedCommandLineSource(Arguments);
    if (!source.empty())
        OpenSourceFile(source, false);
    // The update check runs after any source has been opened.
    RunUpdateCheck();
}

void TfrmMain::ParseThreadSwitch() { threadSwitch_ = ::ParseThreadSwitch(Arguments); }

std::string TfrmMain::GetCommandLineSource()
{
    // A file is accepted only when the video file object can open it.
    return ::GetCommandLineSource(Arguments, [this](const std::string& path) { return videoFile_->CanOpen(path); });
}

void TfrmMain::AppMessageHandler(TMsg& msg, bool& handled)
{
    // Escape is not marked handled, so the key still reaches its control after the profile editor
    // is cancelled.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        CancelProfileEditor();
    } else if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        KZMHelp::Show("");
        handled = true;
    } else if (msg.message == WM_DROPFILES) {
        DropFiles(msg);
        handled = true;
    }
}

void TfrmMain::DropFiles(TMsg& msg)
{
    auto* drop = reinterpret_cast<HDROP>(msg.wParam);
    // Index 0xFFFFFFFF asks for the number of files, and only the first dropped file is used.
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) > 0) {
        // The length excludes the terminating zero, so the buffer gets one more character and the
        // copy must return exactly length. The zero is then cut off.
        const UINT length = DragQueryFileA(drop, 0, nullptr, 0);
        if (length > 0) {
            std::string name(length + 1, '\0');
            if (DragQueryFileA(drop, 0, name.data(), length + 1) == length) {
                name.resize(length);
                Repaint();
                // A dropped file that cannot be opened is opened all the same, so that its failure
                // is told as for a browsed one; a folder is no source.
                if (KZMUTILS::FileExists(name) != KZMUTILS::feFolder)
                    OpenSourceFile(name, true);
            }
        }
    }
    // The drop handle is released whatever the outcome.
    DragFinish(drop);
}

void TfrmMain::Dispatch(TMessage& message)
{
    // The messages are looked at here and then always passed on to TForm::Dispatch.
    switch (message.Msg) {
    case WM_SHOWWINDOW: WMShowWindow(message); break;
    case WM_SIZE:
        // Minimising hides the window from the user as hiding does.
        if (message.WParam == SIZE_MINIMIZED)
            SetHidden(true);
        else if (Hidden())
            SetHidden(false);
        break;
    case WM_ACTIVATEAPP: WMActivateApp(message); break;
    default: break;
    }
    TForm::Dispatch(message);
}

// WParam 0 means the window is being hidden.
void TfrmMain::WMShowWindow(TMessage& message) { SetHidden(message.WParam == 0); }

void TfrmMain::SetHidden(bool hidden)
{
    if (hidden) {
        // kHiddenTag in Tag marks the window as hidden. Showing sets Tag back to 0, retitles the
        // application and repaints.
        Tag = kHiddenTag;
        return;
    }
    Tag = 0;
    SetApplicationTitle(Caption());
    Invalidate();
}

void TfrmMain::SetApplicationTitle(const std::string& title)
{
    Application->Title = title;
    // The desktop's task bar shows the window's own title.
    if (HandleAllocated())
        WidgetOf(this)->setWindowTitle(QString::fromStdString(title));
}

void TfrmMain::WMActivateApp(TMessage& message)
{
    // WParam 0 means the application lost activation. The cursor clip is released and, unless the
    // conversion overlay is up, a crop drag is ended.
    if (message.WParam == 0 && preview_->HasVideoPanel()) {
        ClipCursor(nullptr);
        if (!preview_->ConversionOverlayShown())
            preview_->EndCropDrag();
    }
}

void TfrmMain::HintPauseLonger(TObject*)
{
    // The pause in force is kept in Application->Tag, which HintPauseBack restores, so enter and
    // leave must come in pairs.
    Application->Tag = Application->HintHidePause;
    Application->HintHidePause = kHintHidePause;
}

void TfrmMain::HintPauseBack(TObject*) { Application->HintHidePause = Application->Tag; }

void TfrmMain::FormCloseQuery(TObject*, bool& canClose)
{
    const int state = ConversionState();
    // When idle, canClose is left as given, so the window closes.
    if (state == csIdle)
        return;
    canClose = false;
    if (state != csConverting) {
        // The conversion is ending already: its tick on the way stops the converter, waits for
        // it, shows nothing and closes the window.
        SetConversionState(csStopAndClose);
        return;
    }
    // Ticks are paused while the question is open so they do not act under it. They resume after
    // an answer that leaves the conversion running.
    ConvertionTimer->SetEnabled(false);
    // The converter's stop notice, handled before the question shows, tells that there is no
    // conversion left to ask about.
    const bool stop = Ask(Text("OnClose"), mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, nullptr,
                          [this] { return ConversionState() == csConverting; }) == mrYes;
    // A conversion that ended before the question showed, or while it was open (taking it
    // down), closes the window itself (SimpleConverterStop): no answer counts.
    if (ConversionState() != csConverting)
        return;
    // Yes only marks the close; as for an ending conversion, the next tick stops the converter and
    // closes the window.
    if (stop)
        SetConversionState(csStopAndClose);
    ConvertionTimer->SetEnabled(true);
}

void TfrmMain::FormClose(TObject*, TCloseAction&)
{
    // Profiles are offered for saving before the list is cleared and dropped. Teardown then runs
    // in order: preview events, the video panel, the source's callbacks, and finally the source
    // itself.
    if (profileList_) {
        SaveProfilesOnClose();
        profileList_->Clear();
        profileList_.reset();
    }
    StoreOptions();
    DisconnectPreview();
    preview_->DestroyVideoPanel();
    if (videoFile_) {
        videoFile_->OnRegionMismatch = nullptr;
        videoFile_->OnIndexingConfirm = nullptr;
        videoFile_.reset();
    }
    imageManager_.reset();
}

void TfrmMain::SaveProfilesOnClose()
{
    // Only true is written here, never false.
    if (customPreset_)
        userRegistry_->WriteBool("CustomPreset", true);
    // The question is put only when profiles changed since FormShow, and any answer but Yes skips
    // saving.
    if (!profilesChanged_ || Ask(texts_.SaveProfiles, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) != mrYes)
        return;
    const std::string& folder = OutputName.SpecialFolders.ApplicationData;
    // On failure the message names the path the set would have been saved to.
    if (!SaveProfileSet(*profileList_, AppPath(), folder))
        Ask(KZMUTILS::FormatString(Text("MsgProfilesNotSaved"), SavedProfileSetPath(folder), "", ""), mtError,
            TMsgDlgButtons{mbOK});
}

void TfrmMain::StoreOptions()
{
    // The page options come from pageChoice_'s stored values, not from the checkboxes directly.
    userRegistry_->WriteBool("BuldHTML", pageChoice_.CreateHtml());
    userRegistry_->WriteBool("ConvertionPreview", convertionPreview_);
    userRegistry_->WriteInteger("LastHtmlSkin", pageChoice_.StoredTemplateIndex());
    userRegistry_->WriteBool("HtmlLoop", pageChoice_.StoredLoop());
    userRegistry_->WriteBool("HtmlAutostart", pageChoice_.StoredAutostart());
}
