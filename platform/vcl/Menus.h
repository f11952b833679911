#pragma once
// Pop-up menus: a tree of items with captions and click events, shown at a screen point.
// A control with a PopupMenu shows it on WM_CONTEXTMENU (the right button or the menu
// key) when its OnContextPopup leaves the message unhandled and AutoPopup is on.
#include "platform/vcl/Component.h"
#include "platform/vcl/Types.h"

#include <string>
#include <vector>

class QMenu;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // "-" makes a separator.
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption) { caption_ = caption; }
    bool Enabled = true;
    bool Checked = false;
    bool Visible = true;
    TNotifyEvent OnClick;

    // The sub-items; an item added is owned by this one.
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const;
    void Add(TMenuItem* item);
    // Frees the sub-item at the index (nothing outside the list).
    void Delete(int index);
    void Clear();
    TMenuItem* Parent() const { return parent_; }
    // Runs the item as a choice in its menu would (OnClick, when enabled).
    virtual void Click();

private:
    void Detach(TMenuItem* item);
    std::string caption_;
    std::vector<TMenuItem*> items_;
    TMenuItem* parent_ = nullptr;
};

class TPopupMenu : public TComponent {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    TMenuItem* Items() { return &items_; }
    // Shown by the controls that have it on WM_CONTEXTMENU.
    bool AutoPopup = true;
    // The control (or other component) the menu was last shown for.
    TComponent* PopupComponent = nullptr;
    // Where the menu was last shown (screen).
    TPoint PopupPoint() const { return popupPoint_; }
    // Shows the menu at the screen point and returns at once; a choice clicks its item
    // later. OnPopup runs first; the window holding the mouse loses its mouse mode.
    virtual void Popup(int x, int y);
    // Whether the menu shows now; CloseMenu closes it without a choice.
    bool Showing() const;
    void CloseMenu();
    TNotifyEvent OnPopup;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TMenuItem items_{nullptr};
    TPoint popupPoint_;
    QMenu* menu_ = nullptr; // the menu shown last, until it is closed
};
