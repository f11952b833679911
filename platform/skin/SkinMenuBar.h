#pragma once
// The skinned main menu bar: a row of captions painted from the "mainmenubar" entry
// (background skinrect, the item under the pointer or open in activeitemrect); each
// caption opens its Qt popup menu below it, in the skin's menu colours made readable
// (SkinPopupColors). An "&" in a caption marks its access key: Alt with that letter opens
// the item's menu from anywhere in the window, F10 opens the first one, and Left and Right
// in an open menu go on to the neighbouring item's.
#include "platform/skin/SkinStdControls.h"

#include <string>
#include <vector>

class QMenu;
class QShortcut;

class TspSkinMainMenuBar : public TspSkinStateControl {
public:
    explicit TspSkinMainMenuBar(TComponent* owner);

    // Appends a caption that opens the menu (not owned; it may be null); its index.
    int AddItem(const std::string& caption, QMenu* menu);
    int ItemCount() const { return static_cast<int>(items_.size()); }
    const std::string& ItemCaption(int index) const { return items_.at(static_cast<std::size_t>(index)).caption; }
    // The caption's rectangle in the bar.
    TRect ItemRect(int index) const;
    // The item under the pointer or open, -1 for none.
    int HotItem() const { return hot_; }
    // Opens the item's menu below it; from the keyboard with its first command chosen.
    void OpenItem(int index, bool fromKeyboard = false);

protected:
    void CreateWnd() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void Dispatch(TMessage& message) override;

private:
    struct Item {
        std::string caption;
        QMenu* menu;
    };
    int itemAt(int x, int y) const;
    void addAccessKey(int index);
    // Left or Right in an open menu: the neighbouring item's menu instead.
    void openNeighbour(int step);
    void drawItems(TBitmap* bitmap);
    std::vector<Item> items_;
    int hot_ = -1;
};
