/*
 * Shows modal message boxes of the window system for a kind of message and a set of button bits.
 * The bits are mapped through a fixed table to standard buttons, or to a button with its own
 * caption, and the clicked button is mapped back to its modal result. The box is parented to the
 * active form's window when that form is showing. Its escape button is chosen from the buttons
 * present.
 */
#include "platform/vcl/Dialogs.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <map>

namespace {

// One row per standard button bit: the window system's button, or a caption for a button with no
// standard counterpart, and the modal result answered when it is pressed.
struct ButtonKind {
    TMsgDlgBtn bit;
    QMessageBox::StandardButton standard; // NoButton: a button of our own caption
    const char* caption;
    TModalResult result;
};

// The standard set in the order the box offers them to the window system's layout.
const ButtonKind kButtons[] = {
    {mbYes, QMessageBox::Yes, nullptr, mrYes},
    {mbNo, QMessageBox::No, nullptr, mrNo},
    {mbOK, QMessageBox::Ok, nullptr, mrOk},
    {mbCancel, QMessageBox::Cancel, nullptr, mrCancel},
    {mbAbort, QMessageBox::Abort, nullptr, mrAbort},
    {mbRetry, QMessageBox::Retry, nullptr, mrRetry},
    {mbIgnore, QMessageBox::Ignore, nullptr, mrIgnore},
    {mbAll, QMessageBox::NoButton, "All", mrAll},
    {mbNoToAll, QMessageBox::NoToAll, nullptr, mrNoToAll},
    {mbYesToAll, QMessageBox::YesToAll, nullptr, mrYesToAll},
    {mbHelp, QMessageBox::Help, nullptr, 11},
};

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtInformation: return QMessageBox::Information;
    case mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::NoIcon;
    }
}

// The default branch covers mtCustom, which ShowMessage passes, so a plain message carries the
// application's title.
std::string captionOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return "Warning";
    case mtError: return "Error";
    case mtInformation: return "Information";
    case mtConfirmation: return "Confirm";
    default: return Application->Title;
    }
}

// The active form's window, when one shows: the box is its dialog.
QWidget* ownerWindow()
{
    TCustomForm* active = Screen->ActiveForm();
    // With no active form, or one not showing, the box has no parent and stands alone.
    return active && active->Showing() ? active->Widget() : nullptr;
}

} // namespace

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    // On the heap: the box is a child of the owner's window and dies with it.
    QPointer<QMessageBox> box = new QMessageBox(iconOf(type), ToQString(captionOf(type)), ToQString(text),
                                                QMessageBox::NoButton, ownerWindow());
    // Only bits of the table count here, so a set holding just extended bits (mbSave and on) still
    // falls back to OK alone.
    bool any = false;
    for (const ButtonKind& kind : kButtons)
        any = any || buttons.Contains(kind.bit);
    if (!any)
        buttons = TMsgDlgButtons{mbOK};
    std::map<QAbstractButton*, TModalResult> results;
    QAbstractButton* cancel = nullptr;
    QAbstractButton* no = nullptr;
    for (const ButtonKind& kind : kButtons) {
        if (!buttons.Contains(kind.bit))
            continue;
        // mbAll has no standard button, so its row adds a button with its own caption in the
        // accept role.
        QAbstractButton* button = kind.standard != QMessageBox::NoButton
                                      ? box->addButton(kind.standard)
                                      : box->addButton(QString::fromLatin1(kind.caption), QMessageBox::AcceptRole);
        // The map ties each added button back to its modal result, so the clicked button can be
        // looked up after exec returns.
        results[button] = kind.result;
        if (kind.bit == mbCancel)
            cancel = button;
        else if (kind.bit == mbNo)
            no = button;
    }
    // Without Cancel, No or a single button the window system picks (Abort).
    if (QAbstractButton* escape = cancel ? cancel : no ? no : results.size() == 1 ? results.begin()->first : nullptr)
        box->setEscapeButton(escape);
    {
        const TNestedWait wait;
        box->exec();
    }
    // The QPointer goes null when the box is destroyed while exec runs, for example with its
    // parent window; that case answers mrCancel without touching the box.
    if (!box)
        return mrCancel;
    const auto pressed = results.find(box->clickedButton());
    // A clicked button that is not in the map answers mrCancel.
    const TModalResult result = pressed == results.end() ? mrCancel : pressed->second;
    delete box.data();
    return result;
}

void ShowMessage(const std::string& text) { MessageDlg(text, mtCustom, TMsgDlgButtons{mbOK}, 0); }
