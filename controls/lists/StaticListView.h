#pragma once
// A skinned list view that paints every item itself: the item's picture (drawn by the
// item, so descendants can show rendered previews) in its icon cell and the caption
// under it in icon view or beside it in the small-icon, list and report views (the report
// view adds the sub-items in their columns), in the skin's selection colours. The base of the dynamic, video-compose and text list views.
#include "platform/skin/SkinListView.h"

#include <memory>

class TChangeLink;
class TStaticListView;

class TStaticListItem : public TListItem {
public:
    using TListItem::TListItem;
    // Draws the item's picture with its top-left corner in the rectangle: picture
    // ImageIndex of LargeImages in icon view, of SmallImages otherwise.
    virtual void DrawIcon(TCanvas* canvas, const TRect& rect);

protected:
    TStaticListView* StaticView() const;
};

class TStaticListView : public TspSkinCustomListView {
public:
    explicit TStaticListView(TComponent* owner);
    ~TStaticListView() override;

    // Captions are drawn (on at first).
    bool ShowCaption = true;
    // An unselected item's picture gets a one-pixel frame in icon view (off at first).
    bool IconBorder() const { return iconBorder_; }
    void SetIconBorder(bool border);
    void SetLargeImages(TCustomImageList* images) override;
    void SetSmallImages(TCustomImageList* images) override;

    virtual TListItem* GetItem(int index);
    int GetCount() override;

protected:
    // An image list was assigned or changed its pictures; nothing here.
    virtual void LargeImagesChange(TObject* sender);
    virtual void SmallImagesChange(TObject* sender);

    TListItem* CreateListItem() override;
    bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) override;
    bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage) override;
    bool CustomDrawSubItem(TListItem* item, int subItem, TCustomDrawState state, TCustomDrawStage stage) override;

private:
    struct Look {
        bool selectionShown;
        TColor selectionBrush;
    };
    Look lookOf(TListItem* item);
    TColor unfocusedSelectionBrush() const;
    void drawIconItem(TCanvas* canvas, TStaticListItem* item, const Look& look, TRect icon, const TRect& label);
    void drawCaptionLines(TCanvas* canvas, TListItem* item, const TRect& label);
    // True when it painted a highlight across the whole row.
    bool drawRowItem(TCanvas* canvas, TStaticListItem* item, const Look& look, const TRect& bounds, const TRect& icon,
                     TRect label);
    void drawSubItems(TCanvas* canvas, TListItem* item, const TRect& bounds, TColor color);
    // A report with whole-row selection highlights the row across every column.
    bool highlightsWholeRow() const { return ViewStyle() == vsReport && RowSelect(); }
    void swapImages(TCustomImageList* images, bool large);

    bool iconBorder_ = false;
    std::unique_ptr<TChangeLink> largeLink_, smallLink_;
};
