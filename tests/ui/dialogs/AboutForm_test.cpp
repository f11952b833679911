#include "platform/lang/SiLang.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/support/TempDir.h"
#include "ui/DocumentView.h"
#include "ui/LanguageDataModule.h"
#include "ui/dialogs/AboutForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A small three-line RTF document, enough for the view to load and scroll.
const char* const kDocument = "{\\rtf1{\\fonttbl{\\f0 Arial;}}First line\\par Second line\\par Third line\\par }";

struct About {
    testsupport::TempDir dir;
    TFormAbout form{nullptr};
    std::string credits() const { return dir.file("About.rtf"); }
    std::string licence() const { return dir.file("EULA.rtf"); }
};

} // namespace

TEST(AboutForm, CaptionAndCopyrightFromTheVersionBlock)
{
    About a;
    a.form.Show();
    EXPECT_EQ(a.form.Caption(), "About Reelform");
    EXPECT_EQ(a.form.labCopyright->Caption(), "Copyright (C) 2026 Brightmill. Version 1.0.0.0");
    // Centred: the left edge is half the client width minus half the label's width.
    EXPECT_EQ(a.form.labCopyright->Left(), a.form.ClientWidth() / 2 - a.form.labCopyright->Width() / 2);
    a.form.Hide();
}

TEST(AboutForm, ALanguageChangeRebuildsTheTexts)
{
    About a;
    TsiLangDispatcher dispatcher(nullptr, BuiltInLanguageNames());
    a.form.Lang->SetLangDispatcher(&dispatcher);
    a.form.Show();
    dispatcher.SetActiveLanguage(3);
    EXPECT_EQ(a.form.Caption(), "Über Reelform");
    EXPECT_EQ(a.form.labCopyright->Caption(), "Copyright (C) 2026 Brightmill. Version 1.0.0.0");
    EXPECT_EQ(a.form.btnClose->Caption(), "Schließen");
    dispatcher.SetActiveLanguage(2);
    EXPECT_EQ(a.form.labCopyright->Caption(), "Copyright (C) 2026 Brightmill. Версия 1.0.0.0");
    a.form.Hide();
    // Detached before the dispatcher, which was declared after the form, is destroyed.
    a.form.Lang->SetLangDispatcher(nullptr);
}

TEST(AboutForm, DocumentsThatExistAreKept)
{
    About a;
    a.dir.write("About.rtf", kDocument);
    // A missing file is dropped, so the licence stays empty; a later call with a missing credits
    // file keeps the earlier credits.
    a.form.SetDocuments(a.credits(), a.dir.file("missing.rtf"));
    EXPECT_EQ(a.form.CreditsDocument(), a.credits());
    EXPECT_EQ(a.form.LicenceDocument(), "");
    a.form.SetDocuments(a.dir.file("gone.rtf"), "");
    EXPECT_EQ(a.form.CreditsDocument(), a.credits());
}

TEST(AboutForm, WhichDocumentScrollsWhenShown)
{
    struct Case {
        bool credits, licence;
    };
    for (const Case c : {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
        About a;
        if (c.credits)
            a.dir.write("About.rtf", kDocument);
        if (c.licence)
            a.dir.write("EULA.rtf", kDocument);
        a.form.SetDocuments(a.credits(), a.licence());
        a.form.Show();
        TKZMDocumentView* view = a.form.KZMDocumentView;
        EXPECT_EQ(a.form.btnCredits->Enabled(), c.credits);
        EXPECT_EQ(a.form.btnLicense->Enabled(), c.licence);
        EXPECT_EQ(view->Enabled(), c.credits || c.licence);
        EXPECT_EQ(view->Running(), c.credits || c.licence);
        if (c.credits || c.licence) {
            // The credits are shown first when both documents exist.
            EXPECT_EQ(view->FileName, c.credits ? a.credits() : a.licence());
        }
        a.form.Hide();
    }
}

TEST(AboutForm, ButtonsSwitchTheDocument)
{
    About a;
    a.dir.write("About.rtf", kDocument);
    a.dir.write("EULA.rtf", "{\\rtf1 License\\par }");
    a.form.SetDocuments(a.credits(), a.licence());
    a.form.Show();
    TKZMDocumentView* view = a.form.KZMDocumentView;
    // Advances the scroll 40 ticks, so the switch can be seen to reset the offset.
    for (int i = 0; i < 40; ++i)
        view->TimerEvent(nullptr);
    a.form.btnLicense->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    a.form.btnLicense->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
    EXPECT_EQ(view->FileName, a.licence());
    EXPECT_TRUE(view->Running());
    // The newly chosen document restarts at minus the view's height.
    EXPECT_EQ(view->ScrollOffset(), -view->Height());

    view->Pause(); // paused by hand, then the other document is chosen: it loads and runs
    a.form.btnCreditsClick(a.form.btnCredits);
    EXPECT_EQ(view->FileName, a.credits());
    EXPECT_TRUE(view->Running());
    EXPECT_EQ(view->ScrollOffset(), -view->Height());
    a.form.Hide();
}

TEST(AboutForm, ClosingStopsTheViewAndTheNextShowingStartsAfresh)
{
    About a;
    a.dir.write("About.rtf", kDocument);
    a.form.SetDocuments(a.credits(), "");
    TKZMDocumentView* view = a.form.KZMDocumentView;
    // The single shot runs once ShowModal's event loop is up; Escape then closes the box with
    // mrCancel.
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 40; ++i)
            view->TimerEvent(nullptr);
        // A press on the text pauses it; the box is closed before the button is released.
        view->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
        EXPECT_FALSE(view->Running());
        WidgetOf(&a.form)->activateWindow();
        QApplication::processEvents();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : WidgetOf(&a.form), &escape);
    });
    EXPECT_EQ(a.form.ShowModal(), mrCancel);
    EXPECT_FALSE(view->Running());
    // The button is released only after the box has closed; the next showing must still start
    // running from the top.
    view->Perform(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));

    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(view->Running());
        EXPECT_EQ(view->ScrollOffset(), -view->Height());
        a.form.Close();
    });
    a.form.ShowModal();
}

TEST(AboutForm, WheelAnywhereOverTheBoxChangesTheSpeed)
{
    About a;
    a.dir.write("About.rtf", kDocument);
    a.form.SetDocuments(a.credits(), "");
    a.form.Show();
    TKZMDocumentView* view = a.form.KZMDocumentView;
    // The default speed is 37, and each downward wheel notch lowers it by one.
    EXPECT_EQ(view->ScrollSpeed(), 37);
    a.form.Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    EXPECT_EQ(view->ScrollSpeed(), 36);
    view->Perform(WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0); // over the view: one step, not two
    EXPECT_EQ(view->ScrollSpeed(), 35);
    a.form.Hide();
}
