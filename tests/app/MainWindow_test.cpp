// The main window as the program makes it: its controls, menus, start-up work, the
// application's message hook (drops, F1), the source and profile displays.
#include "app/ConversionRules.h"
#include "app/FileDialogs.h"
#include "app/MainActions.h"
#include "app/preview/VideoFile.h"
#include "app/preview/PreviewFrame.h"
#include "foundation/Definitions.h"
#include "foundation/Help.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/HintWindow.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"
#include "platform/win/PathNames.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/media/TestClip.h"
#include "ui/SkinDataModule.h"
#include "ui/dialogs/AboutForm.h"

#include <QAction>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

using apptest::MainWindowHarness;

namespace {

// Builds a clip of the given length at the named place in the folder. The clip maker returns an
// empty string on success and error text otherwise, so a failure is a non-fatal expectation
// failure that shows that text. The path is returned either way, so the caller goes on and fails
// on its own checks.
std::string makeClip(const testsupport::TempDir& dir, const std::string& name, double seconds = 1.0)
{
    testmedia::ClipRecipe recipe;
    recipe.seconds = seconds;
    const std::string path = dir.file(name);
    EXPECT_EQ(testmedia::makeClip(path, recipe), "");
    return path;
}

// Separators come out as "-", so an expected list shows where the dividers fall. For example, the
// About menu gives five named entries with one "-" before "About".
std::vector<std::string> menuTexts(QMenu* menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu->actions())
        texts.push_back(action->isSeparator() ? "-" : action->text().toStdString());
    return texts;
}

TRect boundsOf(TControl* control) { return control->BoundsRect(); }

// Presses F1 over the window and gives the arguments that the program it started wrote
// into the marker file (none if nothing wrote there within five seconds); then the help
// is let go and PATH is set back.
std::optional<std::string> argumentsOfTheHelpProgram(TfrmMain& window, const std::string& marker,
                                                     const std::string& savedPath)
{
    // F1 goes to the profile box, a child control, not to the form. The application's message hook
    // must therefore catch it wherever focus is.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(WidgetOf(window.cmbFormatProfile), &press);
    // The script's redirect creates the marker before echo writes to it. Waiting for a size above
    // zero, and not just for the file to exist, keeps a half-written file from being read as empty
    // arguments.
    const bool shown = MainWindowHarness::PumpUntil(
        [&] { return std::filesystem::exists(marker) && std::filesystem::file_size(marker) > 0; }, 5000);
    // This runs before the early return, so a wait that timed out still releases help and restores
    // PATH for the tests that follow.
    KZMHelp::Deinitialize();
    ::setenv("PATH", savedPath.c_str(), 1);
    if (!shown)
        return std::nullopt;
    // Echo wrote all arguments on one line, separated by spaces, so the first line holds them all.
    std::ifstream called(marker);
    std::string arguments;
    std::getline(called, arguments);
    return arguments;
}

} // namespace

TEST(MainWindow, StartsWithItsControlsMenusAndTexts)
{
    MainWindowHarness harness;
    // Seeded before Start so that start-up reads it; the checks below expect skin index 2 to be
    // the checked one.
    harness.SetMachineInteger("CurSkin", 2);
    TfrmMain& window = harness.Start();

    EXPECT_EQ(window.Caption(), "Brightmill Reelform");
    // The client area inside the skin's frame.
    const TRect frame = window.SkinForm->FrameInsets();
    // The outer size is the 710 x 485 client area plus the skin's frame. With insets of 4 on each
    // side, for example, the width would be 718.
    EXPECT_EQ(window.Width(), 710 + frame.left + frame.right);
    EXPECT_EQ(window.Height(), 485 + frame.top + frame.bottom);
    // The menu bar (22 high), the panel (22 to 425, so 403 high) and the footer (425 to 485, so 60
    // high) stack without gaps and fill the 485-pixel client height.
    EXPECT_EQ(boundsOf(window.spMainMenuBar), TRect(frame.left, frame.top, frame.left + 710, frame.top + 22));
    EXPECT_EQ(boundsOf(window.spSkinPanel1), TRect(frame.left, frame.top + 22, frame.left + 710, frame.top + 425));
    EXPECT_EQ(boundsOf(window.pnlFooter), TRect(frame.left, frame.top + 425, frame.left + 710, frame.top + 485));
    // These rectangles carry no frame insets, unlike the three bands above.
    EXPECT_EQ(boundsOf(window.btnStartConvert), TRect(530, 10, 686, 53));
    // The source edits start after their labels and are as tall as a line of the skin's font.
    EXPECT_EQ(boundsOf(window.txtInputFile), TRect(124, 13, 586, 38));
    EXPECT_EQ(boundsOf(window.btnBrowseOutputFile), TRect(592, 42, 664, 63));
    EXPECT_EQ(boundsOf(window.cmbFormatProfile), TRect(310, 98, 664, 119));
    // Below the loop option, which takes two lines.
    EXPECT_EQ(boundsOf(window.txtImagePath), TRect(310, 311, 588, 336));
    // The position panel stays hidden and image browsing stays off until the watermark option is
    // checked; a later test checks chAddImage before it uses them.
    EXPECT_FALSE(window.pnlImagePosition->Visible());
    EXPECT_FALSE(window.btnImageBrowse->Enabled());

    // Texts from the language file.
    EXPECT_EQ(window.btnStartConvert->Caption(), "Start Conversion");
    EXPECT_EQ(window.spSkinStdLabel1->Caption(), "Source File Name");
    EXPECT_EQ(window.txtInputFile->Text(), "Choose a video file with Browse... or drop it here");
    // Output name and output browsing stay disabled until a source opens; the command-line test
    // sees them enabled after an open.
    EXPECT_FALSE(window.txtOutputFile->Enabled());
    EXPECT_FALSE(window.btnBrowseOutputFile->Enabled());

    // The View menu lists the eleven skins with the one in use checked; "CurSkin" is stored again.
    ASSERT_EQ(window.spMainMenuBar->ItemCount(), 2);
    const std::vector<std::string> skins = menuTexts(window.ViewMenu());
    EXPECT_EQ(skins, (std::vector<std::string>{"Quarzel", "Verdanth", "Corvale", "Halvo", "ombrel", "sarnet", "Ferrin",
                                               "Tavrel", "Moravel", "Dunmore", "Kestrin"}));
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(window.actChangeSkin[static_cast<std::size_t>(i)]->Checked(), i == 2) << i;
    EXPECT_EQ(menuTexts(window.AboutMenu()),
              (std::vector<std::string>{"Help", "Brightmill Home Page", "Brightmill Support Page", "E-mail us...", "-",
                                        "About"}));

    // Choosing a skin shows it and remembers it.
    window.ViewMenu()->actions()[7]->trigger();
    EXPECT_EQ(SkinData->GlobalSkinData.SkinIndex(), 7);
    EXPECT_TRUE(window.actChangeSkin[7]->Checked());
    EXPECT_FALSE(window.actChangeSkin[2]->Checked());
    // Read back from HKEY_LOCAL_MACHINE, the same place where SetMachineInteger seeds "CurSkin". A
    // default of -1 would show that nothing was written.
    EXPECT_EQ(KZMRegistry(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY).ReadInteger("CurSkin", -1), 7);

    // The profile box: the editor entry, then the shipped profiles without the custom one.
    ASSERT_GT(window.cmbFormatProfile->Items()->Count(), 5);
    EXPECT_EQ((*window.cmbFormatProfile->Items())[0], "<Edit profiles...>");
    EXPECT_EQ((*window.cmbFormatProfile->Items())[1], "Flash Video - small (320 x 240)");
    // Entry 0 is the editor entry, so the start-up choice at entry 4 is the fourth profile.
    EXPECT_EQ(window.cmbFormatProfile->ItemIndex(), 4);
    // The box's hint describes the chosen profile's settings, so its video codec name appears
    // there.
    EXPECT_NE(window.cmbFormatProfile->Hint().find("Video: Sorenson"), std::string::npos)
        << window.cmbFormatProfile->Hint();
}

TEST(MainWindow, TheLanguageSettingTranslatesTheWindow)
{
    MainWindowHarness harness;
    // Language 2 gives German captions, for buttons and actions alike, while skin names stay as
    // they are.
    harness.SetMachineInteger("CurLang", 2);
    TfrmMain& window = harness.Start();
    EXPECT_EQ(window.btnStartConvert->Caption(), "Umwandlung starten");
    EXPECT_EQ(window.chAddImage->Caption(), "Bild als Wasserzeichen hinzufügen");
    EXPECT_EQ(window.actHelp->Caption(), "Hilfe");
    EXPECT_EQ(menuTexts(window.ViewMenu()).front(), "Quarzel");
}

TEST(MainWindow, CommandLineOpensTheSourceAndSetsTheThreadMode)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    // "-th:1" sets the thread mode read back through ThreadSwitch, and the bare path is the source
    // to open.
    TfrmMain& window = harness.Start({"-th:1", clip});

    EXPECT_EQ(window.txtInputFile->Text(), clip);
    EXPECT_EQ(window.ThreadSwitch(), 1);
    EXPECT_TRUE(window.txtOutputFile->Enabled());
    // The output is named after the source, with "_NEW.flv" added, in the source's folder.
    EXPECT_TRUE(window.txtOutputFile->Text().ends_with("/clip_NEW.flv")) << window.txtOutputFile->Text();
    // The source's properties in its hint, the duration with milliseconds in three digits.
    const std::string hint = window.txtInputFile->Hint();
    EXPECT_NE(hint.find("Video: "), std::string::npos) << hint;
    EXPECT_NE(hint.find("160x120, 25 fps"), std::string::npos) << hint;
    EXPECT_NE(hint.find("Audio: "), std::string::npos) << hint;
    // A one-second clip shows as h:mm:ss.mmm, so 1 s gives 0:00:01.000.
    EXPECT_NE(hint.find("Duration: 0:00:01.000"), std::string::npos) << hint;
    // A source from the command line is not remembered.
    EXPECT_EQ(KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).ReadString("LastSourcePath", "none"), "none");
    // No message box of any kind was raised during start-up.
    EXPECT_TRUE(harness.Questions.empty());
}

TEST(MainWindow, ARelativeCommandLinePathIsTheCallersFile)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    // The working folder is changed only around Start, so the relative name resolves against it.
    // It is set back at once so later tests keep their own folder.
    const std::filesystem::path caller = std::filesystem::current_path();
    std::filesystem::current_path(harness.Files.path());
    TfrmMain& window = harness.Start({"-th:2", "clip.mp4"});
    std::filesystem::current_path(caller);

    // The box shows the full path, so the relative name was made absolute against the caller's
    // working folder.
    EXPECT_EQ(window.txtInputFile->Text(), clip);
    // Beside the source on its fixed drive, and the drive counts as fast.
    EXPECT_EQ(window.txtOutputFile->Text(), harness.Files.file("clip_NEW.flv"));
    EXPECT_EQ(window.SourceFlags() & kSlowDrive, 0);
    EXPECT_TRUE(harness.Questions.empty());
}

TEST(MainWindow, ACommandLineSourceThatCannotBeOpenedIsTold)
{
    testsupport::TempDir files;
    // Three DVD layouts: a plain folder, a VIDEO_TS folder holding only a 4096-byte IFO table and
    // no VOB files, and an empty VIDEO_TS folder.
    std::filesystem::create_directories(files.file("no-dvd"));
    files.write("bare-dvd/VIDEO_TS/VIDEO_TS.IFO", std::string(4096, 'i'));
    std::filesystem::create_directories(files.file("blank-dvd/VIDEO_TS"));
    const std::string noDvdVideo = "This DVD folder holds no video files (VTS_01_1.VOB and the like). Copy the whole "
                                   "VIDEO_TS folder from the disc, then open it again.";
    // The default member initializer lets cases that give two values show their own path, while
    // the bare-dvd case names its IFO table.
    const struct {
        std::string path, reason;
        // The file the message names: the source, or the table a DVD folder is opened by.
        std::string shown = path;
    } cases[] = {
        {files.write("small.avi", std::string(1024, 'x')),
         "It is not a video that Reelform can read, or it is damaged or incomplete."},
        {files.write("empty.mp4", ""), "The file is empty (0 bytes). Its download or copy may not have finished."},
        {files.file("missing.mp4"), "The file does not exist. It may have been moved, renamed or deleted, or its "
                                    "drive is not connected."},
        {files.file("no-dvd"), "This is a folder, and it holds no DVD-Video (no VIDEO_TS folder). Choose a video "
                               "file, or the VIDEO_TS folder of a DVD."},
        {files.file("bare-dvd"), noDvdVideo, files.file("bare-dvd/VIDEO_TS/VIDEO_TS.IFO")},
        // An empty VIDEO_TS folder, named itself or through the folder that holds it.
        {files.file("blank-dvd/VIDEO_TS"), noDvdVideo},
        {files.file("blank-dvd"), noDvdVideo},
    };
    // Each case gets a fresh harness and window, so message counts and box texts do not carry over
    // from one case to the next.
    for (const auto& [path, reason, shown] : cases) {
        MainWindowHarness harness;
        TfrmMain& window = harness.Start({"-th:1", path});
        ASSERT_EQ(harness.Questions.size(), 1u) << path;
        EXPECT_EQ(harness.Questions[0].kind, mtError);
        // The path may lose its first folders; its name stays.
        const std::string text = harness.Questions[0].text;
        // The message starts with "Cannot open:" and then an absolute path on its own line.
        EXPECT_TRUE(text.starts_with("Cannot open:\n/")) << text;
        // For the bare-dvd case the tail is "VIDEO_TS.IFO", a newline and the DVD reason. For the
        // others it is the source's own name.
        EXPECT_TRUE(text.ends_with(NameOf(shown) + "\n" + reason)) << text;
        // After the error the source box is back at its prompt, as if nothing had been opened.
        EXPECT_EQ(window.txtInputFile->Text(), "Choose a video file with Browse... or drop it here");
    }
}

TEST(MainWindow, EveryContainerTheEngineOpensIsAmongAllVideoFiles)
{
    MainWindowHarness harness;
    // Matroska with the recipe's default codecs, WebM with VP8 and Opus at 48000 Hz, one MPEG
    // transport recipe used for both .ts and .m2ts, and a DVD recipe for .vob.
    testmedia::ClipRecipe matroska, webm, transport;
    matroska.container = testmedia::Container::Mkv;
    webm.container = testmedia::Container::Mkv;
    webm.videoCodec = "libvpx";
    webm.audioCodec = "libopus";
    webm.sampleRate = 48000;
    transport.container = testmedia::Container::MpegTs;
    const std::pair<std::string, testmedia::ClipRecipe> cases[] = {
        {"clip.mkv", matroska},   {"clip.webm", webm}, {"clip.ts", transport},
        {"clip.m2ts", transport}, {"clip.vob", testmedia::ClipRecipe::dvd()},
    };
    // One window serves all cases; each browse opens a new source in place of the last.
    TfrmMain& window = harness.Start();
    for (const auto& [fileName, recipe] : cases) {
        const std::string name = fileName;
        const std::string clip = harness.Files.file(name);
        ASSERT_EQ(testmedia::makeClip(clip, recipe), "") << name;
        std::vector<std::string> allVideo;
        // The filter uses the "description|patterns|description|patterns" form. The text after the
        // first '|' up to the next one is the first group's pattern list, split at ';'. For
        // example, "All video|*.mp4;*.mkv|..." gives "*.mp4" and "*.mkv".
        SetFileDialogRunner([&](TFileDialog& dialog) {
            const std::string first = dialog.Filter.substr(dialog.Filter.find('|') + 1);
            std::stringstream patterns(first.substr(0, first.find('|')));
            for (std::string pattern; std::getline(patterns, pattern, ';');)
                allVideo.push_back(pattern);
            // Returning true accepts the dialog with this clip, as if a user had chosen it.
            dialog.FileName = clip;
            return true;
        });
        MainWindowHarness::Click(window.btnBrowseInputFile);
        // Cleared at once, because the runner refers to locals of this loop pass.
        SetFileDialogRunner(nullptr);
        EXPECT_EQ(window.txtInputFile->Text(), clip) << "the engine opens " << name;
        // Each pattern becomes a regular expression that ignores case, so "*.MKV" would also match
        // "clip.mkv".
        EXPECT_TRUE(std::any_of(allVideo.begin(), allVideo.end(), [&](const std::string& pattern) {
            return QRegularExpression(QRegularExpression::wildcardToRegularExpression(QString::fromStdString(pattern)),
                                      QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromStdString(name))
                .hasMatch();
        })) << name << " is not among \"All video files\"";
    }
    EXPECT_TRUE(harness.Questions.empty());
}

TEST(MainWindow, ADroppedFileOpensAndItsFolderIsRemembered)
{
    MainWindowHarness harness;
    const std::string first = makeClip(harness.Files, "first.mp4");
    const std::string second = makeClip(harness.Files, "second.mp4");
    TfrmMain& window = harness.Start();

    // Only the first dropped name counts; a folder opens nothing.
    PostMessage(window.txtInputFile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({harness.Files.path()})),
                0);
    MainWindowHarness::Pump(50);
    EXPECT_EQ(window.txtInputFile->Text(), "Choose a video file with Browse... or drop it here");

    // "second" is listed first, so it is the one that must open.
    PostMessage(window.txtInputFile->Handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({second, first})), 0);
    // Opening finishes inside the event loop, so the check polls for up to five seconds.
    ASSERT_TRUE(MainWindowHarness::PumpUntil([&] { return window.txtInputFile->Text() == second; }, 5000));
    // The remembered folder keeps a trailing slash.
    EXPECT_EQ(window.OutputName.RememberedSourceFolder, harness.Files.path() + "/");
    EXPECT_TRUE(harness.Questions.empty());
}

TEST(MainWindow, AFileThatCannotBeOpenedIsReportedAndResets)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    const std::string small = harness.Files.write("small.avi", std::string(1024, 'x'));
    TfrmMain& window = harness.Start({clip});
    ASSERT_EQ(window.txtInputFile->Text(), clip);

    // A failing open after a good one takes the whole window back to its empty state, not just the
    // source box.
    window.OpenSourceFile(small, true);
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_EQ(harness.Questions[0].kind, mtError);
    EXPECT_TRUE(harness.Questions[0].text.starts_with("Cannot open:\n/")) << harness.Questions[0].text;
    EXPECT_TRUE(harness.Questions[0].text.ends_with(
        "/small.avi\nIt is not a video that Reelform can read, or it is damaged or incomplete."))
        << harness.Questions[0].text;
    EXPECT_EQ(window.txtInputFile->Text(), "Choose a video file with Browse... or drop it here");
    EXPECT_EQ(window.txtOutputFile->Text(), "");
    EXPECT_FALSE(window.btnBrowseOutputFile->Enabled());
}

TEST(MainWindow, F1ShowsHelpFromAnyControl)
{
    MainWindowHarness harness;
    // A help viewer that only notes what it was asked to show.
    const std::string marker = harness.Files.file("viewer-called");
    const std::string viewer =
        harness.Files.write("bin/xchm", "#!/bin/sh\necho \"$@\" > '" + marker + "'\nexec sleep 30\n");
    ::chmod(viewer.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", (harness.Files.file("bin") + ":" + savedPath).c_str(), 1);

    const std::optional<std::string> arguments = argumentsOfTheHelpProgram(harness.Start(), marker, savedPath);
    ASSERT_TRUE(arguments.has_value());
    // The viewer is given the help file's full path inside the build's data folder.
    EXPECT_EQ(*arguments, apptest::BuildDataFolder() + "Reelform.chm");
}

TEST(MainWindow, WithoutAHelpFileViewerF1OpensTheHelpPagesInTheBrowser)
{
    MainWindowHarness harness;
    // The desktop's opener alone, as on a desktop without a CHM viewer; it notes its argument.
    const std::string marker = harness.Files.file("opener-called");
    const std::string opener = harness.Files.write("bin/xdg-open", "#!/bin/sh\necho \"$@\" > '" + marker + "'\n");
    ::chmod(opener.c_str(), 0755);
    const char* oldPath = std::getenv("PATH");
    // PATH is the bin folder alone, so no CHM viewer can be found and only xdg-open is there.
    const std::string savedPath = oldPath ? oldPath : "";
    ::setenv("PATH", harness.Files.file("bin").c_str(), 1);

    const std::optional<std::string> arguments = argumentsOfTheHelpProgram(harness.Start(), marker, savedPath);
    ASSERT_TRUE(arguments.has_value());
    // Without a viewer, help falls back to the HTML index page, and the page's stylesheet sits
    // beside it.
    EXPECT_EQ(*arguments, apptest::BuildDataFolder() + "help/index.html");
    EXPECT_TRUE(std::filesystem::exists(apptest::BuildDataFolder() + "help/help.css"));
}

TEST(MainWindow, AnEmptyProfileSetLeavesTheBoxEmptyAndSafe)
{
    MainWindowHarness harness;
    testsupport::TempDir install;
    // The profile set is read from this file under AppPath; an empty profileset element gives no
    // profiles at all.
    install.write("AppLocalized.dll", "<profileset ver=\"1\"></profileset>");
    harness.SetMachineString("AppPath", install.path() + "/");
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    TfrmMain& window = harness.Start({clip});

    // Not even the editor entry is added, and the box is disabled.
    EXPECT_EQ(window.cmbFormatProfile->Items()->Count(), 0);
    EXPECT_FALSE(window.cmbFormatProfile->Enabled());
    EXPECT_EQ(window.txtInputFile->Text(), clip);
    // A click on the empty box must leave no profile chosen.
    window.cmbFormatProfileClick(window.cmbFormatProfile);
    EXPECT_EQ(window.SelectedProfile(), nullptr);

    // Starting with no profile is refused with a warning instead of a conversion.
    harness.ClickStart();
    ASSERT_EQ(harness.Questions.size(), 1u);
    EXPECT_EQ(harness.Questions[0].kind, mtWarning);
    EXPECT_NE(harness.Questions[0].text.find("There is no output profile"), std::string::npos);
}

TEST(MainWindow, TheSavedProfileSetIsReadAtStart)
{
    MainWindowHarness harness;
    // The shipped set is copied to the user's profile file, and its first profile is renamed
    // there, so entry 1 shows which file start-up read.
    const std::string saved = harness.UserDataFolder() + "profiles/swfprofiles.xml";
    std::filesystem::create_directories(harness.UserDataFolder() + "profiles");
    std::filesystem::copy_file(apptest::BuildDataFolder() + "AppLocalized.dll", saved);
    std::string text;
    {
        std::ifstream in(saved);
        // Reads the whole file into one string.
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string shippedName = "Flash Video - small (320 x 240)";
    text.replace(text.find(shippedName), shippedName.size(), "My own small profile");
    // Truncating makes the file hold only the edited text.
    std::ofstream(saved, std::ios::trunc) << text;

    TfrmMain& window = harness.Start();
    EXPECT_EQ((*window.cmbFormatProfile->Items())[1], "My own small profile");
}

TEST(MainWindow, TheWebPageOptionMovesTheOutputIntoItsFolder)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    TfrmMain& window = harness.Start({clip});
    const std::string plain = window.txtOutputFile->Text();
    ASSERT_TRUE(plain.ends_with("/clip_NEW.flv"));
    // Player templates and looping stay off until the web page option is on.
    EXPECT_FALSE(window.cmbPlayerTemplates->Enabled());
    EXPECT_FALSE(window.chLoopVideo->Enabled());

    window.chCreateHTML->SetChecked(true);
    // The web page option puts a folder named after the source stem before the file, as in
    // "/clip/clip_NEW.flv".
    EXPECT_TRUE(window.txtOutputFile->Text().ends_with("/clip/clip_NEW.flv")) << window.txtOutputFile->Text();
    EXPECT_TRUE(window.cmbPlayerTemplates->Enabled());
    EXPECT_TRUE(window.chLoopVideo->Enabled());
    EXPECT_GE(window.cmbPlayerTemplates->ItemIndex(), 0);

    window.chCreateHTML->SetChecked(false);
    // Turning it off again gives back exactly the earlier output path.
    EXPECT_EQ(window.txtOutputFile->Text(), plain);
    // Stop writes the settings. Reading with a default of true proves that false was really stored
    // under "BuldHTML".
    harness.Stop();
    EXPECT_FALSE(KZMRegistry(HKEY_CURRENT_USER, KZM_PROGRAM_KEY).ReadBool("BuldHTML", true));
}

namespace {

// The window as it paints itself, and where each of its controls lies.
struct Drawing {
    // The painted window, compared pixel by pixel.
    QImage picture;
    // One rectangle per control, in component order, so two drawings compare element by element.
    std::vector<TRect> places;
};

Drawing drawingOf(TfrmMain& window)
{
    // Pending layout and paint events are handled first, so the picture shows the settled window.
    MainWindowHarness::Pump(50);
    TBitmap whole(window.Width(), window.Height());
    window.PaintTo(whole.Canvas(), 0, 0);
    // A copy of the surface, so the picture outlives the bitmap it came from.
    Drawing drawing{whole.Surface()->copy(), {}};
    for (int i = 0; i < window.ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(window.Components(i)))
            drawing.places.push_back(control->BoundsRect());
    return drawing;
}

} // namespace

TEST(MainWindow, AnySkinSwitchesLeaveTheWindowAsAFreshStartDrawsIt)
{
    // Reference drawings, one per skin, each from its own fresh start.
    std::vector<Drawing> fresh;
    for (int skin = 0; skin < 11; ++skin) {
        MainWindowHarness harness;
        harness.SetMachineInteger("CurSkin", skin);
        fresh.push_back(drawingOf(harness.Start()));
    }
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    // Two rounds also cover the switch from the last skin back to the first and switches to skins
    // already seen.
    for (int round = 0; round < 2; ++round)
        for (int skin = 0; skin < 11; ++skin) {
            window.ViewMenu()->actions()[skin]->trigger();
            const Drawing now = drawingOf(window);
            const std::string where = SkinData->GlobalSkinData.SkinName() + " in round " + std::to_string(round);
            EXPECT_TRUE(window.SkinForm->SkinsFrame()) << where;
            EXPECT_EQ(now.places, fresh[static_cast<std::size_t>(skin)].places) << where;
            // A mismatch is saved as a PNG named by the skin index in the artifact folder, for
            // inspection.
            if (now.picture != fresh[static_cast<std::size_t>(skin)].picture) {
                ADD_FAILURE() << where << " is drawn otherwise than at a fresh start";
                std::filesystem::create_directories(REELFORM_ARTIFACT_DIR);
                now.picture.save(QString::fromStdString(std::string(REELFORM_ARTIFACT_DIR) + "/skin-switch-" +
                                                        std::to_string(skin) + ".png"));
            }
            // The About box's panel finds its entry in every stored skin.
            EXPECT_NE(FormAbout->Panel->SkinEntry(), nullptr) << where;
        }
}

TEST(MainWindow, TheChosenWatermarkPositionStaysDown)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    // Checking the watermark option makes the position button usable.
    window.chAddImage->SetChecked(true);
    // The face beside the arrow.
    const auto face = [](TspSkinButton* button) {
        TBitmap look;
        button->PaintToBitmap(&look);
        return look.Canvas()->Pixel(4, button->Height() / 2);
    };
    // Each pass expects the position clicked in the pass before; the first expects the start
    // position 8. The clicks go 8 to 0, 0 to 4, then 4 again.
    for (const int chosen : {8, 0, 4}) {
        MainWindowHarness::Click(window.btnImagePosition);
        ASSERT_TRUE(window.pnlImagePosition->Visible());
        const TColor downLook = face(window.btnPositions[static_cast<std::size_t>(chosen)]);
        for (int item = 0; item < 9; ++item) {
            TspSkinButton* button = window.btnPositions[static_cast<std::size_t>(item)];
            EXPECT_EQ(button->Down(), item == chosen) << item;
            // Only the chosen button paints its face in the down colour.
            EXPECT_EQ(face(button) == downLook, item == chosen) << item;
        }
        // The next choice.
        MainWindowHarness::Click(window.btnPositions[static_cast<std::size_t>(chosen == 8 ? 0 : 4)]);
        // Choosing a position closes the panel.
        EXPECT_FALSE(window.pnlImagePosition->Visible());
    }
}

TEST(MainWindow, ThePlayButtonShowsThePlaybackState)
{
    MainWindowHarness harness;
    // A three-second clip, so that playback lasts while the button is painted.
    const std::string clip = makeClip(harness.Files, "clip.mp4", 3.0);
    TfrmMain& window = harness.Start({clip});
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    const auto look = [&] {
        TBitmap picture;
        preview.btnPlay->PaintToBitmap(&picture);
        return picture.Surface()->copy();
    };
    // A dark picture in the middle of the button, and no caption needed.
    const auto marked = [](const QImage& picture) {
        // Scans the middle half in both directions for a pixel with lightness under 80 on Qt's 0
        // to 255 scale.
        for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
            for (int x = picture.width() / 4; x < picture.width() * 3 / 4; ++x)
                if (QColor(picture.pixel(x, y)).lightness() < 80)
                    return true;
        return false;
    };
    const QImage paused = look();
    EXPECT_TRUE(marked(paused));
    preview.TogglePlay();
    ASSERT_TRUE(preview.IsPlaying());
    const QImage playing = look();
    EXPECT_TRUE(marked(playing));
    // The playing and paused looks differ, and toggling back gives the exact paused picture again.
    EXPECT_NE(playing, paused);
    preview.TogglePlay();
    EXPECT_EQ(look(), paused);
}

TEST(MainWindow, ATemplateDressedTrimBarDrawsItsThumbAndRange)
{
    MainWindowHarness harness;
    // These settings turn the web page option on at start, with template 0 chosen.
    harness.SetUserInteger("BuldHTML", 1);
    harness.SetUserInteger("LastHtmlSkin", 0);
    const std::string clip = makeClip(harness.Files, "clip.mp4", 3.0);
    TfrmMain& window = harness.Start({clip});
    TSimplePlayerFrame& preview = *window.SimplePlayerFrame;
    TKZMMultyTrim& bar = *preview.tbPlayTime;
    const auto look = [&] {
        TBitmap picture;
        bar.PaintToBitmap(&picture);
        return picture.Surface()->copy();
    };
    int templates = 0;
    for (int entry = 0; entry < window.cmbPlayerTemplates->Items()->Count(); ++entry) {
        window.SetItemIndexSilently(window.cmbPlayerTemplates, entry, true);
        // Entries without a template are skipped; only template entries dress the preview.
        if (!window.PageChoice().SelectedTemplate())
            continue;
        ++templates;
        const std::string name = window.PageChoice().SelectedTemplate()->Name;
        ASSERT_TRUE(preview.Skinned()) << name;
        ASSERT_EQ(bar.Selections.GetCount(), 1);
        // The single selection is first set to cover the whole bar, so the thumb moves inside the
        // range.
        ASSERT_TRUE(bar.Selections.GetSelection(0)->SetRange(0, bar.MaxValue()));
        bar.SetValue(0);
        const QImage start = look();
        bar.SetValue(bar.MaxValue() / 2);
        const QImage middle = look();
        EXPECT_NE(middle, start) << name << ": the thumb moved";
        // Shrinking the range to the first quarter must change the drawing again.
        ASSERT_TRUE(bar.Selections.GetSelection(0)->SetRange(0, bar.MaxValue() / 4));
        EXPECT_NE(look(), middle) << name << ": the range shrank";
    }
    // Exactly three entries carry a template.
    EXPECT_EQ(templates, 3);
}

TEST(MainWindow, TheSourceAndProfileHintsShowUnderThePointer)
{
    MainWindowHarness harness;
    const std::string clip = makeClip(harness.Files, "clip.mp4");
    TfrmMain& window = harness.Start({clip});
    const std::pair<TControl*, const char*> boxes[] = {{window.txtInputFile, "Duration: 0:00:01.000"},
                                                       {window.cmbFormatProfile, "Video: Sorenson"}};
    for (const auto& [box, part] : boxes) {
        // Closes any hint left over from the previous box, so the wait below sees a new one.
        Application->CancelHint();
        // The pointer comes to rest over the box: the window system tells the widget under it.
        const TPoint centre = box->ClientToScreen(TPoint(box->Width() / 2, box->Height() / 2));
        SetCursorPos(centre.x, centre.y);
        const QPointF global(centre.x, centre.y);
        QWidget* under = QApplication::widgetAt(global.toPoint());
        ASSERT_NE(under, nullptr) << part;
        // The move is given in the local coordinates of the widget under the pointer, as the
        // window system would deliver it.
        QMouseEvent move(QEvent::MouseMove, under->mapFromGlobal(global), global, Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(under, &move);
        // The hint window may not exist yet, so it is checked before Showing is asked.
        const auto shown = [] { return Application->HintWindow() && Application->HintWindow()->Showing(); };
        ASSERT_TRUE(MainWindowHarness::PumpUntil(shown, 3000)) << part;
        EXPECT_NE(Application->HintWindow()->Caption().find(part), std::string::npos)
            << Application->HintWindow()->Caption();
    }
    Application->CancelHint();
}

TEST(MainWindow, TheProfileHintIsOffWhileTheProfileListIsOpen)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    TspSkinComboBox* box = window.cmbFormatProfile;
    ASSERT_TRUE(box->ShowHint());
    // A click on the box drops its list.
    const QPoint centre(box->Width() / 2, box->Height() / 2);
    QWidget* widget = WidgetOf(box);
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
    ASSERT_TRUE(box->DroppedDown());
    // The hint is off while the list is open.
    EXPECT_FALSE(box->ShowHint());
    // Escape closes it without a choice.
    const std::string chosen = (*box->Items())[box->ItemIndex()];
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape goes to the drop-down menu, the widget that has the keys while it is open.
    QApplication::sendEvent(box->DropDownMenu(), &escape);
    ASSERT_TRUE(MainWindowHarness::PumpUntil([box] { return !box->DroppedDown(); }, 2000));
    // Closing the list turns the hint back on.
    EXPECT_TRUE(box->ShowHint());
    EXPECT_EQ((*box->Items())[box->ItemIndex()], chosen);
}
