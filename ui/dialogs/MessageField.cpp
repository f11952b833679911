/*
 * Shows a message as read-only rich text in a Qt text browser inside the control's window, with
 * the links found by FindMessageLinks underlined and clickable. SetMessage cleans the text,
 * rebuilds the document and gives each link its index in links_ as its href. A click maps that
 * index back to the link's text for OnLinkClick. The dialog measures through ContentHeight,
 * SingleLine and LineWidth, each of which lays out a clone of the document at the control's width,
 * so the view itself is untouched.
 */
#include "ui/dialogs/MessageField.h"

#include "platform/vcl/QtInterop.h"
#include "ui/dialogs/MessageLinks.h"

#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>
#include <memory>

namespace {

// Line breaks become "\n"; other control characters are left out (tabs stay).
QString cleaned(const std::string& text)
{
    const QString in = ToQString(text);
    QString out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        // Kept: LF, tab and printable characters. Dropped: the other C0 controls, DEL (0x7F) and
        // the C1 range 0x80 to 0x9F.
        const char16_t c = in.at(i).unicode();
        // Example: "a\r\nb\rc" becomes "a\nb\nc"; a CR-LF pair makes one line break, not two.
        if (c == u'\r') {
            out += u'\n';
            if (i + 1 < in.size() && in.at(i + 1) == u'\n')
                ++i;
        } else if (c == u'\n' || c == u'\t' || (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F))) {
            out += QChar(c);
        }
    }
    return out;
}

// Breaking a line inside a word is only tried after the word failed to fit, which costs
// time in proportion to the word's length for every line: a text with a word longer
// than this is broken anywhere instead.
constexpr qsizetype kLongestWrappedWord = 256;

qsizetype longestWord(const QString& text)
{
    qsizetype longest = 0, run = 0;
    for (const QChar c : text) {
        // Any whitespace resets the run. Example: "ab  cdef" gives 4.
        run = c.isSpace() ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return longest;
}

// The document laid out at a width, apart from the one the view shows.
std::unique_ptr<QTextDocument> laidOut(const QTextDocument* document, int width)
{
    // The clone is laid out rather than the shown document, so measuring never changes the view's
    // width or scroll. The width is at least 1.
    std::unique_ptr<QTextDocument> copy(document->clone());
    copy->setTextWidth(std::max(width, 1));
    copy->size(); // lays the whole document out
    return copy;
}

} // namespace

struct TMessageField::Holder {
    // QPointer turns null when the browser is destroyed, so Browser() then returns null and the
    // callers that check it do nothing.
    QPointer<QTextBrowser> browser;
};

TMessageField::TMessageField(TComponent* owner) : TCustomControl(owner), holder_(std::make_unique<Holder>())
{
    SetBounds(0, 0, 235, 57);
}

TMessageField::~TMessageField() = default;

QTextBrowser* TMessageField::Browser() const { return holder_->browser.data(); }

void TMessageField::CreateWnd()
{
    TCustomControl::CreateWnd();
    // The browser is made only once; a later call keeps the existing one.
    if (Browser())
        return;
    auto* browser = new QTextBrowser(Widget());
    browser->setFrameShape(QFrame::NoFrame);
    browser->setFocusPolicy(Qt::NoFocus); // the read-only text never holds the caret
    // The browser does not follow clicks itself; anchorClicked alone reports them.
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);
    browser->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    browser->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    browser->document()->setDocumentMargin(0);
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [this](const QUrl& url) {
        CallFromEventLoop(this, [&] {
            bool number = false;
            // The href is the link's index. An href that is not a number in range, or a click with
            // no handler set, is ignored.
            const int index = url.toString().toInt(&number);
            if (number && index >= 0 && index < static_cast<int>(links_.size()) && OnLinkClick)
                OnLinkClick(links_[static_cast<std::size_t>(index)]);
        });
    });
    holder_->browser = browser;
    applyLook();
    browser->show();
}

void TMessageField::applyLook()
{
    QTextBrowser* browser = Browser();
    if (!browser)
        return;
    browser->setGeometry(ToQRect(ClientRect()));
    const QFont font = ToQFont(*Font());
    browser->setFont(font);
    browser->document()->setDefaultFont(font);
    // The font or size may have changed, so the cached height is stale; -1 matches no width.
    measuredWidth_ = -1;
    // The link colour is not set here; SetMessage puts it on each link's own format.
    browser->setStyleSheet(QStringLiteral("QTextBrowser { border: none; background: %1; color: %2; }")
                               .arg(ToQColor(back_).name(), ToQColor(text_).name()));
}

void TMessageField::SetColors(TColor back, TColor text, TColor link)
{
    back_ = back;
    text_ = text;
    link_ = link;
    // The background and text colours take effect now, but the link colour only from the next
    // SetMessage.
    SetColor(back);
    applyLook();
}

void TMessageField::SetMessage(const std::string& text)
{
    // HandleNeeded makes the window exist, and CreateWnd makes the browser with it, before the
    // browser is used.
    HandleNeeded();
    QTextBrowser* browser = Browser();
    const QString clean = cleaned(text);
    const std::string shown = clean.toStdString();
    // A word longer than 256 characters makes the whole text break anywhere.
    browser->setWordWrapMode(longestWord(clean) > kLongestWrappedWord ? QTextOption::WrapAnywhere
                                                                      : QTextOption::WrapAtWordBoundaryOrAnywhere);
    links_.clear();
    measuredWidth_ = -1;
    QTextDocument* document = browser->document();
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat plain;
    QTextCharFormat link;
    link.setAnchor(true);
    link.setFontUnderline(true);
    link.setForeground(ToQColor(link_));
    std::size_t at = 0;
    for (const TMessageLink& found : FindMessageLinks(shown)) {
        cursor.insertText(ToQString(shown.substr(at, found.start - at)), plain);
        // found.start and found.length are offsets into shown, so the plain pieces are cut from it
        // too. Example: two links get the hrefs "0" and "1", their indices in links_.
        link.setAnchorHref(QString::number(links_.size()));
        links_.push_back(shown.substr(found.start, found.length));
        cursor.insertText(ToQString(links_.back()), link);
        at = found.start + found.length;
    }
    cursor.insertText(ToQString(shown.substr(at)), plain);
    // Starts the view at the top of the new text.
    browser->verticalScrollBar()->setValue(0);
}

std::string TMessageField::ShownText() const
{
    return Browser() ? FromQString(Browser()->document()->toPlainText()) : std::string();
}

int TMessageField::ContentHeight() const
{
    if (!Browser())
        return 0;
    // Laying out a long text takes a while, and the dialog asks often while it grows.
    if (measuredWidth_ != Width()) {
        // Rounded up: a height of 57.3 counts as 58, so a text is never measured a pixel short.
        measuredHeight_ = static_cast<int>(std::ceil(laidOut(Browser()->document(), Width())->size().height()));
        measuredWidth_ = Width();
    }
    return measuredHeight_;
}

bool TMessageField::SingleLine() const
{
    // More than one block means a hard line break, so it answers false without any layout.
    if (!Browser() || Browser()->document()->blockCount() != 1)
        return false;
    const auto document = laidOut(Browser()->document(), Width());
    const QTextBlock block = document->firstBlock();
    return document->blockCount() == 1 && block.layout() && block.layout()->lineCount() == 1;
}

int TMessageField::LineWidth() const
{
    if (!SingleLine())
        return 0;
    const auto document = laidOut(Browser()->document(), Width());
    // The natural width of the only line, rounded up.
    return static_cast<int>(std::ceil(document->firstBlock().layout()->lineAt(0).naturalTextWidth()));
}

void TMessageField::Dispatch(TMessage& message)
{
    // The base class handles the message first. A size or font change then reapplies geometry and
    // font and resets the cached height.
    TCustomControl::Dispatch(message);
    switch (message.Msg) {
    case WM_SIZE:
    case CM_FONTCHANGED: applyLook(); break;
    case CM_ENABLEDCHANGED:
        if (Browser())
            Browser()->setEnabled(Enabled());
        break;
    default: break;
    }
}
