#pragma once
// A minimal concrete grouped view and an example item view, for the item-view
// framework's tests and benchmarks.
//
// UcpFixedRowsView lays the groups out top to bottom: each visible group is a header
// row followed, when expanded, by one row per item reference; rows span the visible
// width. UcpExampleItemView draws an item on "ItemViews.<prefix>.<states>Solid" with its
// caption, or a plain white (blue when selected) row without that element. In a stack
// view's report it draws one cell per visible column ("...<states>L", "C", "R"): the
// caption in the first, the sub-item texts in the others.
#include "ucp/UcpGroupedView.h"
#include "ucp/UcpItemView.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class UcpLayoutSkinPainter;
class UcpSkinPainter;
class UcpStackView;

class UcpFixedRowsView : public UcpGroupedView {
public:
    explicit UcpFixedRowsView(TComponent* owner, int rowHeight = 20, int headerHeight = 24);
    ~UcpFixedRowsView() override;

    UcpItem* GetItemAt(int x, int y, TRect* itemRect) override;
    TRect GetItemRect(int index) override;
    void MakeVisible(int index, bool focused) override;
    TRect ComputeBackgroundRect() override;
    TRect ComputeVisibleArea() override;
    TRect ComputeVisibleItemsRect() override;
    TSize ComputeItemsBound() override;
    void DrawItems(UcpDrawDescriptor* descriptor) override;
    UcpGroup* GetGroupAt(int x, int y, bool headerOnly, TRect& rect) override;
    void MakeVisibleGrouped(UcpGroupedItemInfo info, bool focused) override;
    UcpGroupedItemInfo GetItemAtGrouped(int x, int y, TRect* itemRect) override;
    TRect GetItemRectGrouped(UcpGroupedItemInfo info) override;
    int GetScrollIncrementSizeY(bool forward, int position) override;
    void AreaSelectionSelectItems() override;
    void UpdateItemsBound() override;

    int RowHeight() const { return rowHeight_; }
    int HeaderHeight() const { return headerHeight_; }
    // The header rectangle of a group in client coordinates (empty when hidden).
    TRect GetHeaderRect(int groupIndex);

private:
    struct Band {
        int group;
        long long top;
    };
    UcpGroups* groups() const;
    // Content rows of each visible group, recomputed with the geometry.
    void layOut();
    void drawRows(UcpDrawDescriptor* descriptor, const UcpGroup& group, int groupIndex, long long itemsTop,
                  long long first, long long last, const TRect& area);
    long long contentHeight() const;
    // Content position to client position and back.
    int toClientY(long long contentY) const;
    long long toContentY(int clientY) const;
    int rowHeight_;
    int headerHeight_;
    std::vector<Band> bands_;
    long long height_ = 0;
};

class UcpExampleItemView : public UcpItemView {
public:
    explicit UcpExampleItemView(TComponent* owner);
    ~UcpExampleItemView() override;

    void DrawItem(UcpItem* item, UcpDrawDescriptor* descriptor, UcpItemStateFlags states) override;
    void ChangeSkinData() override;
    std::string GetHintText(int x, int y) override;
    // The element an item in these states is drawn with.
    std::string ElementName(UcpItemStateFlags states) const;

    int DrawCount = 0;

private:
    UcpSkinPainter* painterFor(const std::string& name);
    // The stack view showing this item view as a report, or null.
    UcpStackView* reportView() const;
    void drawReportRow(UcpStackView* view, UcpItem* item, UcpDrawDescriptor* descriptor, UcpItemStateFlags states,
                       bool skinned);
    std::map<std::string, std::unique_ptr<UcpSkinPainter>> painters_;
    std::unique_ptr<UcpLayoutSkinPainter> cells_;
};
