/*
 * Checks how message text becomes links and which links may open. FindMessageLinks gives each
 * link's start and length, IsOpenableLink decides, and OpenMessageLink hands accepted links to the
 * opener set with SetLinkOpener. RecordingOpener swaps in a recorder for a test's lifetime, and
 * clickLink sends a real mouse press and release onto the n-th anchor of a shown dialog's field.
 */
#include "ui/dialogs/MessageDlg.h"
#include "ui/dialogs/MessageField.h"
#include "ui/dialogs/MessageLinks.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> linksOf(const std::string& text)
{
    std::vector<std::string> found;
    for (const TMessageLink& link : FindMessageLinks(text))
        found.push_back(text.substr(link.start, link.length));
    return found;
}

// Records what would be opened, and restores the desktop's opener.
struct RecordingOpener {
    std::vector<std::string> opened;
    RecordingOpener()
    {
        // The recorder keeps every URL it gets and answers true.
        SetLinkOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~RecordingOpener() { SetLinkOpener(nullptr); }
};

// Clicks the middle of the n-th link of the field, as the user does.
void clickLink(TMessageField& field, int n)
{
    QTextBrowser* browser = field.Browser();
    QTextDocument* document = browser->document();
    // Anchor fragments are counted in document order across blocks, from 0.
    int seen = -1;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isAnchor() || ++seen != n)
                continue;
            // Aims at the fragment's middle character, e.g. 45 for one at 40 of length 10: block
            // box plus that character's x on its line, and half the line height below the line's
            // top.
            const int middle = fragment.position() + fragment.length() / 2;
            const QRectF box = document->documentLayout()->blockBoundingRect(block);
            const QTextLine line = block.layout()->lineForTextPosition(middle - block.position());
            const QPointF at(box.left() + line.cursorToX(middle - block.position()),
                             box.top() + line.y() + line.height() / 2);
            // Subtracting the scroll values turns document coordinates into viewport ones.
            const QPoint local =
                at.toPoint() - QPoint(browser->horizontalScrollBar()->value(), browser->verticalScrollBar()->value());
            QWidget* viewport = browser->viewport();
            const QPointF global = viewport->mapToGlobal(QPointF(local));
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(local), global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            // Sent to the viewport, where the browser takes its mouse input.
            QApplication::sendEvent(viewport, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(local), global, Qt::LeftButton, Qt::NoButton,
                                Qt::NoModifier);
            QApplication::sendEvent(viewport, &release);
            return;
        }
    // Reached when the field has fewer than n + 1 anchors.
    FAIL() << "no link " << n;
}

} // namespace

TEST(MessageLinks, WhatTheFieldMarks)
{
    struct Case {
        std::string text;
        std::vector<std::string> links;
    };
    // Trailing punctuation, quotes and angle brackets stay outside; http, https, ftp, file, mailto
    // and www are marked in any case; a bare scheme, an unknown one or one glued to a word is not;
    // a non-ASCII letter ends the link.
    const Case cases[] = {
        {"See https://example.com/a?b=1, then reply.", {"https://example.com/a?b=1"}},
        {"(http://example.org/page).", {"http://example.org/page"}},
        {"Mail mailto:support@example.com or www.example.com!", {"mailto:support@example.com", "www.example.com"}},
        {"Saved to file:///home/me/video.flv and ftp://host/x", {"file:///home/me/video.flv", "ftp://host/x"}},
        {"HTTPS://EXAMPLE.COM", {"HTTPS://EXAMPLE.COM"}},
        {"profile:1 and http:// alone and xhttp://no", {}},
        {"url \"https://a.example/q\" quoted <https://b.example>", {"https://a.example/q", "https://b.example"}},
        {"Größe: https://example.com/ä", {"https://example.com/"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linksOf(c.text), c.links) << c.text;
}

TEST(MessageLinks, OnlyWebAndMailAddressesOpen)
{
    // Only http or https with a host and mailto with an address open, in any case; file, ftp and
    // www links, though marked in text, do not, nor a URL with a space.
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/a?b=1", true},
        {"http://example.org", true},
        {"HTTP://EXAMPLE.ORG/X", true},
        {"mailto:support@example.com", true},
        {"mailto:", false},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"ftp://host/x", false},
        {"www.example.com", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"https://exa mple.com", false},
        {"news:comp.lang", false},
    };
    RecordingOpener opener;
    std::vector<std::string> expected;
    for (const auto& [link, openable] : cases) {
        EXPECT_EQ(IsOpenableLink(link), openable) << link;
        EXPECT_EQ(OpenMessageLink(link), openable) << link;
        if (openable)
            expected.push_back(link);
    }
    EXPECT_EQ(opener.opened, expected);
}

TEST(MessageLinks, ClickingALinkInTheDialogOpensItAndTheDialogStays)
{
    RecordingOpener opener;
    TFormMessageDlg dialog(nullptr);
    // The file link is listed but its click opens nothing; the other two reach the opener, and the
    // dialog stays open with no modal result.
    dialog.SetMessageText("Read file:///etc/passwd first,\nthen https://example.com/help and mailto:me@example.com");
    dialog.SetDialogKind(mtInformation);
    dialog.CreateStandardButtons({mbOK});
    dialog.Show();
    Application->ProcessMessages();
    ASSERT_EQ(dialog.edMsg->Links(),
              (std::vector<std::string>{"file:///etc/passwd", "https://example.com/help", "mailto:me@example.com"}));
    for (int n = 0; n < 3; ++n)
        clickLink(*dialog.edMsg, n);
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/help", "mailto:me@example.com"}));
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    dialog.Hide();
}
