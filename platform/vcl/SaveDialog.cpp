/*
 * Runs the save-file dialog and writes the chosen path back into the TSaveDialog. Execute calls
 * the runner kept in a function-local static if one is set, and shows the Qt file dialog
 * otherwise. On cancel, or when the result is empty, it puts back the name it was given.
 */
#include "platform/vcl/SaveDialog.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QFileDialog>

namespace {

TSaveDialogRunner& runner()
{
    static TSaveDialogRunner instance;
    return instance;
}

QWidget* dialogParent()
{
    // The parent is the active form, or else the main form, and only if its handle exists.
    // Otherwise the dialog opens without a parent.
    TCustomForm* form = Screen->ActiveForm() ? Screen->ActiveForm() : Application->MainForm();
    return form && form->HandleAllocated() ? WidgetOf(form) : nullptr;
}

bool showDesktopDialog(TSaveDialog& setup)
{
    QFileDialog dialog(dialogParent(), ToQString(setup.Title), ToQString(setup.InitialDir));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!setup.FileName.empty())
        dialog.selectFile(ToQString(setup.FileName));
    const TNestedWait wait;
    // exec blocks until the dialog closes. Cancelling, or closing with no selection, gives false.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    setup.FileName = FromQString(dialog.selectedFiles().front());
    return true;
}

} // namespace

TSaveDialog::TSaveDialog(TComponent* owner) : TComponent(owner) {}

bool TSaveDialog::Execute()
{
    const std::string proposed = FileName;
    const bool chosen = runner() ? runner()(*this) : showDesktopDialog(*this);
    // A runner that reports success but leaves FileName empty is treated as a cancel.
    if (chosen && !FileName.empty())
        return true;
    FileName = proposed;
    return false;
}

void SetSaveDialogRunner(TSaveDialogRunner newRunner) { runner() = std::move(newRunner); }
