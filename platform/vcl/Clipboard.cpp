/*
 * Maps the text clipboard onto the Qt application's clipboard. When no application object exists,
 * every operation does nothing or answers false or an empty string.
 */
#include "platform/vcl/Clipboard.h"

#include "platform/vcl/QtInterop.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Null until a QGuiApplication exists, so each caller checks before use.
QClipboard* desktopClipboard() { return QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr; }

} // namespace

bool TClipboard::HasFormat(unsigned format) const
{
    QClipboard* clipboard = desktopClipboard();
    // Only the two text format numbers are recognised; any other format answers false.
    if (!clipboard || (format != CF_TEXT && format != CF_UNICODETEXT))
        return false;
    const QMimeData* data = clipboard->mimeData();
    return data && data->hasText();
}

std::string TClipboard::AsText() const
{
    QClipboard* clipboard = desktopClipboard();
    return clipboard ? FromQString(clipboard->text()) : std::string();
}

void TClipboard::SetAsText(const std::string& text)
{
    if (QClipboard* clipboard = desktopClipboard())
        clipboard->setText(ToQString(text));
}

void TClipboard::Clear()
{
    if (QClipboard* clipboard = desktopClipboard())
        clipboard->clear();
}

TClipboard* Clipboard()
{
    static TClipboard clipboard;
    return &clipboard;
}
