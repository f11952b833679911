// Screenshots of the message dialog and the About box in two stored skins, taken on a
// real X server (Xvfb). The outer test runs this program again under xvfb-run with the
// disabled inner test switched on; the pictures stay in the build's test artefacts.
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "tests/support/SettingsTestSupport.h"
#include "tests/support/XServerRun.h"
#include "ui/DocumentView.h"
#include "ui/SkinDataModule.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/MessageField.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::string kArtifacts = REELFORM_ARTIFACT_DIR;
const std::string kData = std::string(REELFORM_SOURCE_DIR) + "/data/";

void pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the X server shows of the form's window.
QImage screenshot(TCustomForm& form)
{
    form.Show();
    form.Repaint();
    pump(300);
    QWidget* window = WidgetOf(&form);
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TColor shown(const QImage& shot, const TPoint& at) { return FromPixel(shot.pixel(at.x, at.y)); }

// The point of the control in its form's window.
TPoint inForm(TControl* control, int x, int y)
{
    TPoint p{x, y};
    for (TControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent())
        p = {p.x + c->Left(), p.y + c->Top()};
    return p;
}

// The control's own skinned look at a point of it.
TColor painted(TspSkinControl* control, int x, int y)
{
    TBitmap look;
    control->PaintToBitmap(&look);
    return look.Canvas()->Pixel(x, y);
}

// The skinned window frame at a point of the caption band, as the skin's "form" entry draws it.
TColor framePixel(TspSkinData& skin, TCustomForm& form, const TPoint& at)
{
    const auto* entry = skin.FindControl<TspDataSkinPanelControl>("form");
    TBitmap frame(form.Width(), form.Height());
    EXPECT_TRUE(entry && DrawEntryPicture(&skin, *entry, entry->SkinRect, &frame, {0, 0, form.Width(), form.Height()}));
    return frame.Canvas()->Pixel(at.x, at.y);
}

void save(const QImage& shot, const std::string& name)
{
    std::filesystem::create_directories(kArtifacts);
    EXPECT_TRUE(shot.save(QString::fromStdString(kArtifacts + "/" + name + ".png")));
}

struct Seen {
    TColor window, buttonPanel, caption;
};

Seen messageDialog(TspSkinData& skin, const std::string& skinName)
{
    TFormMessageDlg dialog(nullptr);
    dialog.SetMessageText("The file already exists. Replace it?\nSee https://www.example.com/help for details.");
    dialog.SetDialogKind(mtConfirmation);
    dialog.CreateStandardButtons({mbYes, mbNo, mbCancel});
    const QImage shot = screenshot(dialog);
    save(shot, "message-dialog-" + skinName);
    EXPECT_TRUE(dialog.DynamicSkinForm->SkinsFrame()) << skinName;
    EXPECT_NE(dialog.pnlBtns->SkinEntry(), nullptr);
    EXPECT_NE(dialog.Buttons()[0]->SkinEntry(), nullptr);

    const TPoint window = inForm(dialog.pnlMain, dialog.pnlMain->Width() - 4, 3);
    EXPECT_EQ(shown(shot, window), skin.SkinColors().Get("cWindow")) << skinName;
    const TPoint panel = inForm(dialog.pnlBtns, 3, dialog.pnlBtns->Height() / 2);
    EXPECT_EQ(shown(shot, panel), painted(dialog.pnlBtns, 3, dialog.pnlBtns->Height() / 2)) << skinName;
    TspSkinButton* yes = dialog.Buttons()[0];
    EXPECT_EQ(shown(shot, inForm(yes, 3, 11)), painted(yes, 3, 11)) << skinName;
    const TRect insets = dialog.DynamicSkinForm->FrameInsets();
    const TPoint caption{dialog.Width() - insets.right - 12, insets.top / 2};
    EXPECT_EQ(shown(shot, caption), framePixel(skin, dialog, caption)) << skinName;
    dialog.Hide();
    return {shown(shot, window), shown(shot, panel), shown(shot, caption)};
}

Seen aboutBox(TspSkinData& skin, const std::string& skinName)
{
    TFormAbout about(nullptr);
    about.SetDocuments(kData + "About.rtf", kData + "EULA.rtf");
    about.Show();
    about.KZMDocumentView->SetScrollOffset(-20); // the first lines in view
    about.KZMDocumentView->Show();
    const QImage shot = screenshot(about);
    save(shot, "about-box-" + skinName);
    EXPECT_TRUE(about.DynamicSkinForm->SkinsFrame()) << skinName;
    EXPECT_GT(about.KZMDocumentView->DocumentHeight(), 200);
    TspSkinButton* close = about.btnClose;
    EXPECT_EQ(shown(shot, inForm(close, 3, 11)), painted(close, 3, 11)) << skinName;
    const TRect insets = about.DynamicSkinForm->FrameInsets();
    const TPoint caption{about.Width() / 2 + 40, insets.top / 2};
    EXPECT_EQ(shown(shot, caption), framePixel(skin, about, caption)) << skinName;
    // Dark text over the document view's white background.
    int ink = 0;
    const TPoint view = inForm(about.KZMDocumentView, 0, 0);
    for (int y = view.y; y < view.y + about.KZMDocumentView->Height(); ++y)
        for (int x = view.x; x < view.x + about.KZMDocumentView->Width(); ++x)
            ink += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(ink, 100) << skinName;
    about.Hide();
    return {shown(shot, inForm(close, 3, 11)), shown(shot, inForm(close, 3, 11)), shown(shot, caption)};
}

} // namespace

TEST(DialogScreenshots, RenderedOnAnXServer)
{
    testsupport::RunOnXServer(QStringLiteral("DialogScreenshots.DISABLED_MessageDialogAndAboutBoxInTwoSkins"), 120000);
}

// Run by the test above, on the X server.
TEST(DialogScreenshots, DISABLED_MessageDialogAndAboutBoxInTwoSkins)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    settingstest::ScratchSettings settings;
    TSkinData skins(nullptr);
    std::vector<Seen> dialogs, abouts;
    for (const int index : {4, 0}) {
        skins.GlobalSkinData.SetCompressedSkinIndex(index);
        ASSERT_EQ(skins.GlobalSkinData.SkinIndex(), index);
        const std::string name = skins.GlobalSkinData.SkinName();
        dialogs.push_back(messageDialog(skins.GlobalSkinData, name));
        abouts.push_back(aboutBox(skins.GlobalSkinData, name));
    }
    // The two skins look different.
    EXPECT_NE(dialogs[0].caption, dialogs[1].caption);
    EXPECT_NE(dialogs[0].buttonPanel, dialogs[1].buttonPanel);
    EXPECT_NE(abouts[0].caption, abouts[1].caption);
}
