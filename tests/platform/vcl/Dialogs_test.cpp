// The class library's own message boxes, answered by clicks and keys.
#include "platform/vcl/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the box; once it shows, the action is done on it. A box the action leaves open
// is closed so that a failing test cannot hang.
int answered(const std::function<void(QMessageBox&)>& action, const std::function<int()>& show)
{
    // acted stays false if no message box became modal, and the check after show then fails.
    bool acted = false;
    // A zero-delay timer runs only once show has entered the box's modal loop, so by then the box
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        acted = true;
        action(*box);
        // A box still open is closed with result 0 on a later turn of the loop, so a test whose
        // action did not close it still returns.
        if (box->isVisible())
            QTimer::singleShot(0, box, [box] { box->done(0); });
    });
    const int result = show();
    EXPECT_TRUE(acted);
    return result;
}

// The box's buttons' texts as the window system shows them.
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    // Mnemonic ampersands are dropped and the list is sorted, so comparisons depend on neither the
    // platform's button order nor its shortcut marks.
    for (QAbstractButton* button : box.buttons())
        texts << button->text().remove('&');
    texts.sort();
    return texts;
}

void pressEscape(QMessageBox& box)
{
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes straight to the box, as if typed while the box has focus.
    QApplication::sendEvent(&box, &escape);
}

} // namespace

TEST(MessageBoxTest, EachButtonAnswersItsModalResult)
{
    const struct {
        TMsgDlgBtn bit;
        QMessageBox::StandardButton standard;
        int result;
    } cases[] = {
        {mbYes, QMessageBox::Yes, mrYes},
        {mbNo, QMessageBox::No, mrNo},
        {mbOK, QMessageBox::Ok, mrOk},
        {mbCancel, QMessageBox::Cancel, mrCancel},
        {mbAbort, QMessageBox::Abort, mrAbort},
        {mbRetry, QMessageBox::Retry, mrRetry},
        {mbIgnore, QMessageBox::Ignore, mrIgnore},
        {mbNoToAll, QMessageBox::NoToAll, mrNoToAll},
        {mbYesToAll, QMessageBox::YesToAll, mrYesToAll},
        {mbHelp, QMessageBox::Help, 11},
    };
    // mbAll has no row in the table because it is found by its text below rather than through a
    // standard button.
    const TMsgDlgButtons all{mbYes,    mbNo,  mbOK,      mbCancel,   mbAbort, mbRetry,
                             mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp};
    for (const auto& c : cases) {
        // Each round shows the box with every button and clicks one by its standard button id.
        const int result = answered([&](QMessageBox& box) { box.button(c.standard)->click(); },
                                    [&] { return MessageDlg("Pick one", mtConfirmation, all, 0); });
        EXPECT_EQ(result, c.result) << c.result;
    }
    const int allResult = answered(
        [](QMessageBox& box) {
            for (QAbstractButton* button : box.buttons())
                if (button->text() == "All")
                    button->click();
        },
        [&] { return MessageDlg("Pick one", mtConfirmation, all, 0); });
    EXPECT_EQ(allResult, mrAll);
}

TEST(MessageBoxTest, ShowsTheTextWithTheCaptionAndIconOfItsKind)
{
    const struct {
        TMsgDlgType type;
        const char* caption;
        QMessageBox::Icon icon;
    } cases[] = {{mtWarning, "Warning", QMessageBox::Warning},
                 {mtError, "Error", QMessageBox::Critical},
                 {mtInformation, "Information", QMessageBox::Information},
                 {mtConfirmation, "Confirm", QMessageBox::Question},
                 {mtCustom, "Boxes", QMessageBox::NoIcon}};
    // mtCustom has no caption of its own and takes the application title.
    Application->Title = "Boxes";
    for (const auto& c : cases) {
        answered(
            [&](QMessageBox& box) {
                EXPECT_EQ(box.windowTitle().toStdString(), c.caption);
                EXPECT_EQ(box.icon(), c.icon);
                EXPECT_EQ(box.text().toStdString(), "Line one\nline two");
                box.button(QMessageBox::Ok)->click();
            },
            [&] { return MessageDlg("Line one\nline two", c.type, TMsgDlgButtons{mbOK}, 0); });
    }
}

TEST(MessageBoxTest, OnlyStandardButtonsAreShownAndNoneMeansOK)
{
    answered(
        [](QMessageBox& box) {
            EXPECT_EQ(buttonTexts(box), QStringList({"No", "Yes"}));
            box.button(QMessageBox::Yes)->click();
        },
        [] {
            // mbSave and mbOpenFolder are expected not to appear, leaving only Yes and No.
            return MessageDlg("?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbSave, mbOpenFolder}, 0);
        });
    // A set with no button that can be shown gets a lone OK, which answers mrOk.
    const int result = answered(
        [](QMessageBox& box) {
            EXPECT_EQ(buttonTexts(box), QStringList({"OK"}));
            box.button(QMessageBox::Ok)->click();
        },
        [] { return MessageDlg("?", mtWarning, TMsgDlgButtons{mbSaveAs}, 0); });
    EXPECT_EQ(result, mrOk);
}

TEST(MessageBoxTest, EscapePressesCancelElseNoElseTheOnlyButton)
{
    const struct {
        TMsgDlgButtons buttons;
        int result;
    } cases[] = {{TMsgDlgButtons{mbYes, mbNo, mbCancel}, mrCancel},
                 {TMsgDlgButtons{mbYes, mbNo}, mrNo},
                 {TMsgDlgButtons{mbOK}, mrOk}};
    for (const auto& c : cases)
        EXPECT_EQ(answered(pressEscape, [&] { return MessageDlg("?", mtConfirmation, c.buttons, 0); }), c.result);
}

TEST(MessageBoxTest, ShowMessageHasTheTitleAndOneButton)
{
    Application->Title = "Boxes";
    answered(
        [](QMessageBox& box) {
            EXPECT_EQ(box.windowTitle().toStdString(), "Boxes");
            EXPECT_EQ(box.text().toStdString(), "Image not open");
            EXPECT_EQ(buttonTexts(box), QStringList({"OK"}));
            box.button(QMessageBox::Ok)->click();
        },
        [] {
            // ShowMessage returns nothing, so the lambda returns 0 to fit the helper's signature.
            ShowMessage("Image not open");
            return 0;
        });
}
