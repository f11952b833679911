/*
 * Drives the modal message dialog from outside: a test starts KZMMessageDlg or KZMMessageDlgEx,
 * and whileShown queues a timer that fires inside the modal loop, finds the visible dialog with
 * shownDialog and runs an action on it. Actions click buttons, press keys or tick the countdown by
 * hand, and the call's return value is the modal result. Layout tests instead build
 * TFormMessageDlg directly and call SetMessageText, SetDialogKind and the button creators without
 * showing it.
 */
#include "platform/lang/LanguageFile.h"
#include "platform/lang/SiLang.h"
#include "platform/skin/SkinStdControls.h"
#include "ui/LanguageDataModule.h"
#include "ui/dialogs/DialogPictures.h"
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/MessageField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Action = std::function<void(TFormMessageDlg&)>;

// First visible message dialog among the screen's forms, or nullptr.
TFormMessageDlg* shownDialog()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* dialog = dynamic_cast<TFormMessageDlg*>(Screen->Forms(i)); dialog && dialog->Visible())
            return dialog;
    return nullptr;
}

// Runs the modal call; the action is done on the dialog once it shows. A dialog the
// action leaves open is closed with Escape so that a failing test cannot hang.
template <class Call>
int whileShown(Action action, Call call)
{
    bool acted = false;
    // A zero-delay timer fires only once the event loop runs, here inside the modal call below, so
    // the dialog is up by then; with no dialog visible it does nothing and acted stays false.
    QTimer::singleShot(0, [&] {
        TFormMessageDlg* dialog = shownDialog();
        if (!dialog)
            return;
        acted = true;
        WidgetOf(dialog)->activateWindow(); // as a desktop activates a new window
        // Lets activation and focus settle before the action reads focus or sends keys.
        QApplication::processEvents();
        action(*dialog);
        // If the action left the dialog open without a result, e.g. because an ASSERT in it
        // returned early, a second timer sets result -1 on whatever dialog is still shown, so
        // call() returns.
        if (shownDialog() == dialog && dialog->ModalResult() == mrNone)
            QTimer::singleShot(0, [] {
                if (TFormMessageDlg* left = shownDialog())
                    left->SetModalResult(-1);
            });
    });
    const int result = call();
    EXPECT_TRUE(acted);
    return result;
}

void click(TControl* control)
{
    // A press then release at client point (3, 3), packed by MAKELPARAM.
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

void pressKey(TFormMessageDlg& dialog, int qtKey)
{
    // Keys go to the focused widget when it is in the dialog's window, so Enter and Space reach
    // the focused button; otherwise to the dialog. Only the press is sent.
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != WidgetOf(&dialog))
        target = WidgetOf(&dialog);
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

std::vector<std::string> captions(const TFormMessageDlg& dialog)
{
    std::vector<std::string> texts;
    for (TspSkinButton* button : dialog.Buttons())
        texts.push_back(button->Caption());
    return texts;
}

struct ButtonCase {
    TMsgDlgBtn bit;
    const char* caption;
    int result;
};

} // namespace

TEST(MessageDlg, EveryStandardButtonAnswersItsResult)
{
    // The 11 standard buttons, each shown alone; this set captions Retry as "Retry...", the
    // extended set as "Retry".
    const ButtonCase cases[] = {
        {mbOK, "OK", 1},       {mbYes, "Yes", 6},           {mbYesToAll, "Yes to all", 10},
        {mbNo, "No", 7},       {mbNoToAll, "No to all", 9}, {mbCancel, "Cancel", 2},
        {mbAbort, "Abort", 3}, {mbRetry, "Retry...", 4},    {mbIgnore, "Ignore", 5},
        {mbHelp, "Help", 11},  {mbAll, "All", 8},
    };
    for (const ButtonCase& c : cases) {
        std::string caption;
        const int result = whileShown(
            [&](TFormMessageDlg& d) {
                ASSERT_EQ(d.Buttons().size(), 1u);
                caption = d.Buttons()[0]->Caption();
                click(d.Buttons()[0]);
            },
            [&] { return KZMMessageDlg("Question", mtConfirmation, TMsgDlgButtons{c.bit}); });
        EXPECT_EQ(result, c.result) << c.caption;
        EXPECT_EQ(caption, c.caption);
    }
}

TEST(MessageDlg, ExtendedButtonsInTheirOrderThenTheCustomOnes)
{
    // The 17 standard and extended buttons in their laid-out order; Save through Open folder
    // answer 12 to 17.
    const ButtonCase order[] = {
        {mbOK, "OK", 1},
        {mbYes, "Yes", 6},
        {mbYesToAll, "Yes to all", 10},
        {mbNo, "No", 7},
        {mbNoToAll, "No to all", 9},
        {mbSave, "Save", 12},
        {mbSaveAll, "Save all", 13},
        {mbSaveAs, "Save as...", 14},
        {mbNotSave, "Not save", 15},
        {mbOpen, "Open", 16},
        {mbOpenFolder, "Open folder", 17},
        {mbAbort, "Abort", 3},
        {mbRetry, "Retry", 4},
        {mbIgnore, "Ignore", 5},
        {mbHelp, "Help", 11},
        {mbAll, "All", 8},
        {mbCancel, "Cancel", 2},
    };
    TMsgDlgButtons all;
    std::vector<std::string> expected;
    for (const ButtonCase& c : order) {
        all << c.bit;
        expected.push_back(c.caption);
    }
    expected.push_back("Open the page");
    expected.push_back("Continue");
    for (std::size_t pressed = 0; pressed < expected.size(); ++pressed) {
        tagTKZMMsgDlgParams params;
        params.CustomButtons.Add("Open the page");
        params.CustomButtons.Add("Continue");
        std::vector<std::string> shown;
        const int result = whileShown(
            [&](TFormMessageDlg& d) {
                shown = captions(d);
                click(d.Buttons().at(pressed));
            },
            [&] { return KZMMessageDlgEx("Done", mtInformation, all, &params); });
        EXPECT_EQ(shown, expected);
        // Custom buttons answer from 20: pressed 17 is the first, 20 + (17 - 17) = 20, and pressed
        // 18 gives 21.
        EXPECT_EQ(result, pressed < std::size(order) ? order[pressed].result : 20 + int(pressed - std::size(order)));
    }
}

TEST(MessageDlg, UnknownBitsShowNothing)
{
    std::size_t standard = 0, extended = 0;
    // ~0 sets every bit, and the standard call shows just its 11 buttons; 0xFFFF shifted by 17
    // sets only bits 17 to 32, which the extended call ignores. Neither action closes the dialog,
    // so whileShown's second timer does.
    whileShown([&](TFormMessageDlg& d) { standard = d.Buttons().size(); },
               [] { return KZMMessageDlg("x", mtWarning, TMsgDlgButtons::FromBits(~0ull)); });
    whileShown([&](TFormMessageDlg& d) { extended = d.Buttons().size(); },
               [] { return KZMMessageDlgEx("x", mtWarning, TMsgDlgButtons::FromBits(0xFFFFull << 17), nullptr); });
    EXPECT_EQ(standard, 11u); // the extended bits mean nothing to the standard set
    EXPECT_EQ(extended, 0u);
}

TEST(MessageDlg, KeysAndClosing)
{
    struct Case {
        const char* what;
        TMsgDlgButtons buttons;
        int defaultButton;
        Action action;
        int result;
    };
    // Escape, with or without buttons, and both ways of closing answer 2, the Cancel result, even
    // with no Cancel button; Enter and Space press the button DefaultButton focused, index 1 being
    // No (7) and 0 Yes (6).
    const Case cases[] = {
        {"Escape without Cancel", {mbYes, mbNo}, 0, [](TFormMessageDlg& d) { pressKey(d, Qt::Key_Escape); }, 2},
        {"Escape without buttons", {}, 0, [](TFormMessageDlg& d) { pressKey(d, Qt::Key_Escape); }, 2},
        {"Enter on the focused button", {mbYes, mbNo}, 1, [](TFormMessageDlg& d) { pressKey(d, Qt::Key_Return); }, 7},
        {"Space on the focused button", {mbYes, mbNo}, 0, [](TFormMessageDlg& d) { pressKey(d, Qt::Key_Space); }, 6},
        {"closing the window", {mbYes, mbNo}, 0, [](TFormMessageDlg& d) { d.Close(); }, 2},
        {"the window system's close", {mbOK}, 0, [](TFormMessageDlg& d) { SendMessage(d.Handle(), WM_CLOSE); }, 2},
    };
    for (const Case& c : cases) {
        tagTKZMMsgDlgParams params;
        params.DefaultButton = c.defaultButton;
        const int result =
            whileShown(c.action, [&] { return KZMMessageDlgEx("Sure?", mtConfirmation, c.buttons, &params); });
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(MessageDlg, DefaultButtonOutOfRangeFocusesTheFirst)
{
    // Index -1 and 3 fall outside the three buttons and focus the first; 1 and 2 focus themselves.
    for (const auto& [index, focused] : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {2, 2}, {1, 1}}) {
        tagTKZMMsgDlgParams params;
        params.DefaultButton = index;
        int shown = -2;
        whileShown(
            [&](TFormMessageDlg& d) {
                const auto& b = d.Buttons();
                // Index of the focus button in Buttons(): 3 if absent, and -2 stays if the action
                // never runs.
                shown = static_cast<int>(std::find(b.begin(), b.end(), d.FocusButton()) - b.begin());
                EXPECT_TRUE(d.FocusButton()->Focused());
                click(d.FocusButton());
            },
            [&] {
                return KZMMessageDlgEx("?", mtConfirmation, TMsgDlgButtons{mbYes, mbNo, mbCancel}, &params);
            });
        EXPECT_EQ(shown, focused) << index;
    }
}

TEST(MessageDlg, CountdownInTheCaptionEndsWithTwo)
{
    tagTKZMMsgDlgParams params;
    // AutoClose with a timeout of 3 starts a 1000 ms timer and puts the remaining seconds in the
    // caption.
    params.AutoClose = true;
    params.Timeout = 3;
    std::vector<std::string> seen;
    const int result = whileShown(
        [&](TFormMessageDlg& d) {
            EXPECT_TRUE(d.Timer->Enabled());
            EXPECT_EQ(d.Timer->Interval(), 1000u);
            seen.push_back(d.Caption());
            // Each direct TimerTimer call is one tick: the caption counts 3, 2, 1, the third tick
            // drops the count, stops the timer and closes the dialog with 2.
            for (int second = 0; second < 3; ++second) { // the clock: the timer's ticks
                d.TimerTimer(d.Timer);
                seen.push_back(d.Caption());
            }
            EXPECT_FALSE(d.Timer->Enabled());
        },
        [&] { return KZMMessageDlgEx("Closing soon", mtWarning, TMsgDlgButtons{mbOK}, &params); });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen, (std::vector<std::string>{"Warning (3)", "Warning (2)", "Warning (1)", "Warning"}));
}

TEST(MessageDlg, NoCountdownForTimeoutsOfZeroOrLess)
{
    // Zero and negative timeouts leave the timer off and the caption plain.
    for (int timeout : {0, -5}) {
        tagTKZMMsgDlgParams params;
        params.AutoClose = true;
        params.Timeout = timeout;
        std::string caption;
        bool running = true;
        const int result = whileShown(
            [&](TFormMessageDlg& d) {
                caption = d.Caption();
                running = d.Timer->Enabled();
                click(d.Buttons()[0]);
            },
            [&] { return KZMMessageDlgEx("x", mtError, TMsgDlgButtons{mbOK}, &params); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(caption, "Error");
        EXPECT_FALSE(running);
    }
}

TEST(MessageDlg, CheckBoxStateComesBack)
{
    {
        tagTKZMMsgDlgParams params;
        // Unchecked at first with the default caption; one click checks it, and the call writes
        // the state back into params.Checked.
        params.ShowCheckBox = true;
        std::string caption;
        whileShown(
            [&](TFormMessageDlg& d) {
                caption = d.chbCheck->Caption();
                click(d.chbCheck);
                click(d.Buttons()[0]);
            },
            [&] { return KZMMessageDlgEx("x", mtInformation, TMsgDlgButtons{mbOK}, &params); });
        EXPECT_TRUE(params.Checked);
        EXPECT_EQ(caption, "Don't show this message again");
    }
    {
        tagTKZMMsgDlgParams params;
        params.ShowCheckBox = true;
        // A preset state and caption show as given; the action leaves the box alone and the
        // fallback timer closes, so Checked stays true.
        params.Checked = true;
        params.CheckBoxCaption = "Remember";
        std::string caption;
        whileShown([&](TFormMessageDlg& d) { caption = d.chbCheck->Caption(); },
                   [&] { return KZMMessageDlgEx("x", mtInformation, TMsgDlgButtons{mbOK}, &params); });
        EXPECT_TRUE(params.Checked);
        EXPECT_EQ(caption, "Remember");
    }
    {
        tagTKZMMsgDlgParams params;
        params.Checked = true; // not shown: comes back false
        whileShown([](TFormMessageDlg&) {}, [&] { return KZMMessageDlgEx("x", 2, TMsgDlgButtons{mbOK}, &params); });
        EXPECT_FALSE(params.Checked);
    }
}

TEST(MessageDlg, KindsGiveIconAndCaption)
{
    Application->Title = "Brightmill Reelform";
    const char* const captionsByKind[] = {"Warning", "Error", "Information", "Confirmation"};
    // Kinds 0 to 3 each show their own icon and caption; -1, 4 and 5 show none, take the
    // application title and are stored as 4.
    for (int kind = -1; kind <= 5; ++kind) {
        TFormMessageDlg d(nullptr);
        d.SetMessageText("Some text");
        d.SetDialogKind(kind);
        const bool known = kind >= 0 && kind <= 3;
        EXPECT_EQ(d.Caption(), known ? captionsByKind[kind] : "Brightmill Reelform") << kind;
        const TDialogImage* icons[] = {d.imgWarning, d.imgError, d.imgInformation, d.imgConfirmation};
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(icons[i]->Visible(), i == kind) << kind;
        if (known) {
            // With an icon the text starts at x = 64 and the icon is centred: on a panel 100 high
            // its top is (100 - 48) / 2 = 26. Without one the field keeps 14 free on each side.
            EXPECT_EQ(d.edMsg->Left(), 64);
            EXPECT_EQ(icons[kind]->Top(), (d.pnlMain->Height() - 48) / 2);
        } else {
            EXPECT_EQ(d.DialogKind(), 4);
            EXPECT_EQ(d.edMsg->Left(), 14);
            EXPECT_EQ(d.edMsg->Width(), d.pnlMain->Width() - 28);
        }
    }
}

TEST(MessageDlg, ButtonRowIsCentred)
{
    TFormMessageDlg d(nullptr);
    d.SetMessageText("x");
    d.CreateStandardButtons({mbYes, mbNo, mbCancel});
    // Buttons 80 wide on a stride of 87: three need 7 + 261 = 268, so on a panel 400 wide the
    // first sits at (400 - 268) / 2 + 7 = 73, the next at 160. Tops are (42 - 23) / 2 = 9.
    const int total = 7 + 87 * 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.Buttons()[i]->Left(), (d.pnlBtns->Width() - total) / 2 + 87 * i + 7);
        EXPECT_EQ(d.Buttons()[i]->Top(), (42 - 23) / 2);
        EXPECT_EQ(d.Buttons()[i]->Width(), 80);
    }
    TFormMessageDlg many(nullptr);
    tagTKZMMsgDlgParams params;
    // 0x1FFFF sets 17 bits; the panel must take the row of 7 + 87 * 17 = 1486 unless the work area
    // less the form's frame is narrower.
    many.CreateExtendedButtons(TMsgDlgButtons::FromBits(0x1FFFF), params.CustomButtons, 0);
    EXPECT_GE(many.pnlBtns->Width(),
              std::min(7 + 87 * 17, Screen->WorkAreaWidth() - (many.Width() - many.pnlBtns->Width())));
}

TEST(MessageDlg, LongButtonCaptionsWidenTheirButtons)
{
    // The finished conversion's three choices in some of the program's languages.
    const std::vector<std::vector<std::string>> rows = {
        {"Show in folder", "Continue", "Open web page"},
        {"Показать в папке", "Продолжить", "Открыть веб-страницу"},
        {"Afficher dans le dossier", "Continuer", "Ouvrir la page web"},
        {"Megjelenítés a mappában", "Tovább", "Weboldal megnyitása"},
    };
    // In every language each button is at least 8 wider than its text and as high, follows the
    // previous one without overlap and ends inside the panel.
    for (const auto& captions : rows) {
        TFormMessageDlg d(nullptr);
        d.SetMessageText("x");
        tagTKZMMsgDlgParams params;
        for (const std::string& caption : captions)
            params.CustomButtons.Add(caption);
        d.CreateExtendedButtons({}, params.CustomButtons, 0);
        ASSERT_EQ(d.Buttons().size(), captions.size());
        int left = 0;
        for (const TspSkinButton* button : d.Buttons()) {
            const TSize text = button->CaptionExtent();
            EXPECT_GE(button->Width(), text.cx + 8) << button->Caption();
            EXPECT_GE(button->Height(), text.cy) << button->Caption();
            EXPECT_GT(button->Left(), left) << button->Caption() << " overlaps the one before";
            EXPECT_LE(button->BoundsRect().right, d.pnlBtns->Width()) << button->Caption();
            left = button->BoundsRect().right;
        }
    }
}

TEST(MessageDlg, OneLineFitsTheDialogWithinItsLimits)
{
    TFormMessageDlg shortLine(nullptr);
    shortLine.SetMessageText("Done.");
    // 280 by 140 is the least size, kept for a short line.
    EXPECT_EQ(shortLine.Width(), 280);
    EXPECT_EQ(shortLine.Height(), 140);

    // A line a little narrower than the field narrows the dialog by what is left over.
    TFormMessageDlg probe(nullptr);
    std::string line = "A line";
    // Adds a word at a time until the line is at least 205 wide, still on one line.
    for (probe.edMsg->SetMessage(line); probe.edMsg->LineWidth() < 205; probe.edMsg->SetMessage(line))
        line += " word";
    ASSERT_TRUE(probe.edMsg->SingleLine());
    // Space the field has left beyond the line and 7 more: a client width of 300 with a line of
    // 210 gives d = 83, and the dialog narrows from its designed width by exactly d.
    const int d = probe.edMsg->ClientWidth() - probe.edMsg->LineWidth() - 7;
    TFormMessageDlg designed(nullptr);
    const int width = designed.Width();
    designed.SetMessageText(line);
    EXPECT_GT(designed.Width(), 280);
    EXPECT_EQ(designed.Width(), width - d);
    EXPECT_EQ(designed.Height(), 140);
    EXPECT_TRUE(designed.edMsg->SingleLine());
}

TEST(MessageDlg, LongMessagesScrollInsideTheLargestDialog)
{
    std::string text;
    for (int i = 0; text.size() < 100000; ++i)
        text += "Line " + std::to_string(i) + " of a very long report\r\n";
    TFormMessageDlg d(nullptr);
    d.SetMessageText(text);
    d.SetDialogKind(mtError);
    d.CreateStandardButtons({mbOK});
    // The dialog grows to at most 640 by 480 or the work area if smaller, but stays taller than
    // 140.
    EXPECT_LE(d.Width(), std::min(640, Screen->WorkAreaWidth()));
    EXPECT_LE(d.Height(), std::min(480, Screen->WorkAreaHeight()));
    EXPECT_GT(d.Height(), 140);
    // The field stays inside the panel and scrolls.
    EXPECT_GE(d.edMsg->Top(), 0);
    EXPECT_LE(d.edMsg->Top() + d.edMsg->Height(), d.pnlMain->Height());
    EXPECT_GT(d.edMsg->ContentHeight(), d.edMsg->Height());
    // The scroll range is checked only after the dialog is shown and events are processed.
    d.Show();
    Application->ProcessMessages();
    EXPECT_GT(d.edMsg->Browser()->verticalScrollBar()->maximum(), 0);
    d.Hide();

    TFormMessageDlg word(nullptr); // one word of 100,000 letters wraps anywhere
    word.SetMessageText(std::string(100000, 'w'));
    EXPECT_LE(word.Height(), 480);
}

TEST(MessageDlg, TheFinishedDialogShowsItsLinesWithoutScrolling)
{
    // The main window's dialog after a conversion with the web page, in the shipped texts.
    const auto file = lang::ReadLanguageFile(std::string(REELFORM_SOURCE_DIR) + "/data/reelform.sil");
    ASSERT_TRUE(file);
    const auto& texts = file->forms.at("TfrmMain").strings;
    const struct {
        const char* language;
        int column;
    } languages[] = {{"English", 0}, {"German", 2}, {"Spanish", 4}, {"Italian", 5}};
    for (const auto& l : languages)
        for (const char* firstLine : {"IDS_15", "IDS_16"}) {
            const auto text = [&](const char* key) { return texts.at(key)[static_cast<std::size_t>(l.column)]; };
            tagTKZMMsgDlgParams params;
            for (const char* key : {"BtnOpenHtml", "BtnFindTarget", "BtnContinue"})
                params.CustomButtons.Add(text(key));
            // A first line, a blank line and two more lines with three custom buttons and no
            // standard ones must fit the field without a scroll bar; the action then closes with
            // mrCancel itself.
            const std::string message = text(firstLine) + "\n\n" + text("IDS_17") + "\n" + text("MsgFindTarget");
            whileShown(
                [&](TFormMessageDlg& d) {
                    QTextBrowser* browser = d.edMsg->Browser();
                    EXPECT_FALSE(browser->verticalScrollBar()->isVisible()) << l.language << " " << firstLine;
                    EXPECT_EQ(browser->verticalScrollBar()->maximum(), 0) << l.language << " " << firstLine;
                    EXPECT_GE(d.edMsg->Height(), d.edMsg->ContentHeight()) << l.language << " " << firstLine;
                    EXPECT_GE(d.edMsg->Top(), 0);
                    EXPECT_LE(d.edMsg->Top() + d.edMsg->Height(), d.pnlMain->Height());
                    d.SetModalResult(mrCancel);
                },
                [&] { return KZMMessageDlgEx(message, mtInformation, TMsgDlgButtons{}, &params); });
        }
}

TEST(MessageDlg, ControlCharactersAndRightToLeftText)
{
    TFormMessageDlg d(nullptr);
    // The length 18 keeps the embedded NUL. By the expected text, NUL, the other control bytes and
    // the two bytes after DEL are dropped, CR LF and a lone CR each become LF, the tab and the
    // text after the escape byte stay, and the last, invalid byte comes out as three bytes.
    d.SetMessageText(std::string("a\0b\x01\x1b[31mc\r\nd\re\tf\x7f", 18) + "\xC2\x85" + "\xff");
    EXPECT_EQ(d.edMsg->ShownText(), "ab[31mc\nd\ne\tf\xEF\xBF\xBD");
    TFormMessageDlg rtl(nullptr);
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"; // two Hebrew words
    rtl.SetMessageText(hebrew);
    EXPECT_EQ(rtl.edMsg->ShownText(), hebrew);
    EXPECT_TRUE(rtl.edMsg->SingleLine());
}

TEST(MessageDlg, BuiltInTextsHaveJapaneseInTheSeventhColumn)
{
    TFormMessageDlg d(nullptr);
    // Without a dispatcher the seventh language is the list's own built-in column; switching to 3
    // also changes the check box caption.
    d.siLang1->SetActiveLanguage(7);
    EXPECT_EQ(d.siLang1->GetTextOrDefault("IDS_2"), "はい");
    d.siLang1->SetActiveLanguage(3);
    EXPECT_EQ(d.siLang1->GetTextOrDefault("IDS_36"), "Bestätigung");
    EXPECT_EQ(d.chbCheck->Caption(), "Diese Meldung nicht mehr anzeigen");
}
