/*
 * Shows the main window's open and save dialogs. Execute hands the filled-in TFileDialog to the
 * runner installed by SetFileDialogRunner. With no runner, it builds a modal QFileDialog from the
 * same fields. Either way the chosen path comes back in FileName, and FileDialogNameFilters turns
 * the "Description|patterns" filter into Qt name filters.
 */
#include "app/FileDialogs.h"

#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"

#include <QFileDialog>

#include <algorithm>
#include <sstream>

namespace {

TFileDialogRunner& runner()
{
    // Built at first use and empty until SetFileDialogRunner installs a runner; an empty runner
    // tests false in Execute.
    static TFileDialogRunner instance;
    return instance;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    for (std::string part; std::getline(stream, part, separator);)
        parts.push_back(part);
    return parts;
}

QWidget* dialogParent()
{
    TCustomForm* form = Screen->ActiveForm() ? Screen->ActiveForm() : Application->MainForm();
    // The active form, else the main form, parents the dialog once it has a window; otherwise the
    // dialog shows without a parent.
    return form && form->HandleAllocated() ? WidgetOf(form) : nullptr;
}

bool showDesktopDialog(TFileDialog& setup)
{
    const std::vector<std::string> filters = FileDialogNameFilters(setup.Filter);
    QStringList nameFilters;
    for (const std::string& filter : filters)
        nameFilters << QString::fromStdString(filter);
    QFileDialog dialog(dialogParent(), QString::fromStdString(setup.Title), QString::fromStdString(setup.InitialDir));
    dialog.setAcceptMode(setup.Kind == TFileDialog::fdSave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.Kind == TFileDialog::fdSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(nameFilters);
    if (!nameFilters.isEmpty())
        dialog.selectNameFilter(nameFilters[std::clamp(setup.FilterIndex - 1, 0, int(nameFilters.size()) - 1)]);
    if (!setup.DefaultExt.empty())
        dialog.setDefaultSuffix(QString::fromStdString(setup.DefaultExt).remove(0, setup.DefaultExt[0] == '.'));
    if (!setup.FileName.empty())
        dialog.selectFile(QString::fromStdString(setup.FileName));
    const TNestedWait wait;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    setup.FileName = dialog.selectedFiles().front().toStdString();
    return true;
}

} // namespace

bool TFileDialog::Execute()
{
    const bool chosen = runner() ? runner()(*this) : showDesktopDialog(*this);
    // A runner that reports success but leaves FileName empty still counts as cancelled.
    return chosen && !FileName.empty();
}

void SetFileDialogRunner(TFileDialogRunner newRunner) { runner() = std::move(newRunner); }

std::vector<std::string> FileDialogNameFilters(const std::string& filter)
{
    const std::vector<std::string> parts = split(filter, '|');
    std::vector<std::string> filters;
    // Parts go in description/pattern pairs, and a trailing description without patterns is
    // dropped. "Video|*.flv;*.mp4" gives "Video (*.flv *.mp4)".
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string patterns = parts[i + 1];
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        filters.push_back(parts[i] + " (" + patterns + ")");
    }
    return filters;
}
