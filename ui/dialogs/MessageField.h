#pragma once
// The message dialog's text: read-only, never focused, wrapped at the field's width,
// with the addresses in it marked as links (MessageLinks.h). A text longer than the
// field scrolls. Line breaks are kept; other control characters are left out.
#include "platform/vcl/Controls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTextBrowser;

class TMessageField : public TCustomControl {
public:
    explicit TMessageField(TComponent* owner);
    ~TMessageField() override;

    // Makes the field's window and shows the text in it.
    void SetMessage(const std::string& text);
    // The text as shown (line breaks as "\n").
    std::string ShownText() const;
    // The marked addresses, in order.
    const std::vector<std::string>& Links() const { return links_; }

    // Height of the whole text laid out at the field's width.
    int ContentHeight() const;
    // Whether the text is one line at the field's width, and that line's width.
    bool SingleLine() const;
    int LineWidth() const;

    // Background, text and link colours.
    void SetColors(TColor back, TColor text, TColor link);

    // A left click on a marked address.
    std::function<void(const std::string& link)> OnLinkClick;

    // The text view inside the field (made with the window), or null.
    QTextBrowser* Browser() const;

protected:
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;

private:
    struct Holder;
    void applyLook();
    std::unique_ptr<Holder> holder_;
    std::vector<std::string> links_;
    TColor back_ = clWindow;
    TColor text_ = clWindowText;
    TColor link_ = clBlue;
    // The last measured height and the width it was measured at (-1: none).
    mutable int measuredWidth_ = -1;
    mutable int measuredHeight_ = 0;
};
