#pragma once
// The columns of a stack view's report: the column objects, the header strip they draw
// into the view, the pointer's hot and pressed column, resizing a column by dragging
// the divider at its right edge, the header's hint and the sort settings. Every change
// goes back to the view, which lays out again or repaints.
#include "platform/vcl/Classes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"
#include "ucp/UcpCollection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class UcpColumns;
class UcpDrawDescriptor;
class UcpLayoutSkinPainter;
class UcpStackView;
class TspSkinData;

// One column's property changed; the index is -1 for a column without a model.
class UcpColumnChangeEventDesc : public UcpEventDescription {
public:
    enum UcpChangeKind { ckWidth = 0, ckVisibility = 1, ckCaption = 2, ckAlignment = 3, ckMargin = 4 };
    UcpColumnChangeEventDesc(int index, UcpChangeKind kind) : Index(index), Kind(kind) {}
    int Index;
    UcpChangeKind Kind;
};

// (-1, i) a column was put at i, (i, -1) the column at i was removed, (i, j) moved.
class UcpColumnsChangeEventDesc : public UcpEventDescription {
public:
    UcpColumnsChangeEventDesc(int oldIndex, int newIndex) : OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

class UcpColumn : public TObject {
public:
    UcpColumn() = default;
    explicit UcpColumn(std::string caption) : caption_(std::move(caption)) {}
    // A column freed while a model lists it leaves that model first.
    ~UcpColumn() override;
    UcpColumn(const UcpColumn&) = delete;
    UcpColumn& operator=(const UcpColumn&) = delete;

    virtual int GetIndex() const;
    // Widens the column to the new model's minimum.
    virtual void SetOwner(UcpColumns* owner);
    // Ignored below 1; raised to the model's minimum width.
    virtual void SetWidth(int width);
    virtual void SetCaption(const std::string& caption);
    virtual void SetAlignment(TAlignment alignment);
    virtual void SetMargin(int margin);
    virtual void SetVisible(bool visible);
    virtual void ColumnChanged(UcpEventDescription* description);
    // One of the column's texts, its caption or a row's cell, in the canvas's font and colour:
    // set in the box as the column aligns it (the margin from the aligned edge, none when
    // centred), vertically centred, shortened to fit and clipped to the box. Header and rows
    // share it, so a column's texts line up with its caption.
    void DrawAlignedText(TCanvas* canvas, const TRect& box, const std::string& text) const;

    UcpColumns* GetOwner() const { return owner_; }
    int GetWidth() const { return width_; }
    const std::string& GetCaption() const { return caption_; }
    TAlignment GetAlignment() const { return alignment_; }
    int GetMargin() const { return margin_; }
    bool GetVisible() const { return visible_; }

    int Tag = 0;
    std::string TagText;

private:
    friend class UcpColumns;
    void changed(UcpColumnChangeEventDesc::UcpChangeKind kind);
    UcpColumns* owner_ = nullptr;
    int width_ = 50;
    std::string caption_;
    TAlignment alignment_ = taLeftJustify;
    int margin_ = 0;
    bool visible_ = true;
};

using UcpColumnTrackEvent =
    std::function<void(TObject* sender, int columnIndex, int columnWidth, TSectionTrackState state)>;
using UcpColumnClickEvent = std::function<void(TObject* sender, int columnIndex)>;

class UcpColumns : public TPersistent {
public:
    explicit UcpColumns(UcpStackView* view);
    // Frees the painter and the list; columns still listed lose their model link.
    ~UcpColumns() override;
    UcpColumns(const UcpColumns&) = delete;
    UcpColumns& operator=(const UcpColumns&) = delete;

    // ---- the list
    // The new index, -1 for no column.
    int Add(UcpColumn* column);
    void Insert(int index, UcpColumn* column);
    // The removed column loses its model link (or is freed with AllowColumnsDestroying).
    void Delete(int index);
    void Clear();
    void Move(int current, int target);
    virtual int IndexOf(const UcpColumn* column) const;
    virtual UcpColumn* GetItem(int index) const;
    virtual int GetCount() const { return static_cast<int>(columns_.size()); }
    int FindFirstVisibleColumnIndex() const;
    int FindNextVisibleColumnIndex(int index) const;
    int FindPrevVisibleColumnIndex(int index) const;
    // The widths of the visible columns before the index (0 out of range), saturated.
    virtual int GetColumnPosition(int index) const;
    // The widths of all visible columns, saturated.
    int GetVisibleColumnsWidth() const;

    // ---- the header strip
    void SetHeaderArea(const TRect& area) { headerArea_ = area; }
    const TRect& GetHeaderArea() const { return headerArea_; }
    // Edges included.
    virtual bool PointInHeaderArea(int x, int y) const;
    // The visible column under the point in the header strip, -1 for none.
    virtual int GetColumnAt(int x, int y) const;
    virtual bool GetIsColumnTracking() const { return trackingColumn_ != -1; }
    virtual void DrawHeader(UcpDrawDescriptor* descriptor);
    virtual void DrawHeaderCaption(UcpDrawDescriptor* descriptor, int index);

    // ---- settings
    void SetMinColumnWidth(int width);
    void SetForwardSort(bool forward);
    void SetSortedColumn(int index);
    void SetAllowColumnResize(bool allow) { allowColumnResize_ = allow; }
    void SetDeviderInterval(int interval) { deviderInterval_ = interval; }
    void SetSkinData(TspSkinData* skinData);
    void SetSkinDataName(const std::string& name);
    void ChangeSkinData();

    int GetMinColumnWidth() const { return minColumnWidth_; }
    bool GetForwardSort() const { return forwardSort_; }
    int GetSortedColumn() const { return sortedColumn_; }
    bool GetAllowColumnResize() const { return allowColumnResize_; }
    int GetDeviderInterval() const { return deviderInterval_; }
    int GetPressedColumn() const { return pressedColumn_; }
    int GetHotColumn() const { return hotColumn_; }
    int GetDividerColumn() const { return dividerColumn_; }
    int GetTrackingColumn() const { return trackingColumn_; }
    int GetTrackStartX() const { return trackStartX_; }
    int GetTrackStartWidth() const { return trackStartWidth_; }
    TCursor GetSavedCursor() const { return savedCursor_; }
    UcpStackView* GetView() const { return view_; }
    UcpLayoutSkinPainter* GetPainter() const { return painter_.get(); }

    // ---- notifications and input (view client coordinates)
    virtual void ColumnChanged(UcpEventDescription* description);
    virtual void ColumnsChanged(UcpEventDescription* description);
    virtual void SetCapture();
    virtual void ReleaseCapture();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseDblClick(TMouseButton, TShiftState, int, int) {}
    virtual void MouseEnter(int, int) {}
    virtual void MouseLeave();
    virtual std::string GetHintText(int x, int y) const;
    virtual void DoShowHint(int x, int y);

    bool AllowColumnsDestroying = false;
    UcpColumnTrackEvent OnColumnTrack;
    UcpColumnClickEvent OnClick;

private:
    friend class UcpColumn;
    // Takes the column out of the list, freeing it when asked; reports the removal.
    void remove(int index, bool destroy);
    // Where the first visible column starts in view client coordinates: with the rows.
    long long rowsLeft() const;
    // The right edge of a visible column in view client coordinates.
    long long rightEdge(int index) const;
    void updateDivider(int x);
    void switchResizeCursor(bool on);
    void invalidateView();
    bool skinned() const;
    void drawSkinnedHeader(UcpDrawDescriptor* descriptor);
    void drawPlainHeader(UcpDrawDescriptor* descriptor);
    std::string headerElement(bool hot, bool pressed, bool enabled) const;

    UcpStackView* view_;
    std::vector<UcpColumn*> columns_;
    std::unique_ptr<UcpLayoutSkinPainter> painter_;
    TRect headerArea_;
    bool forwardSort_ = true;
    int sortedColumn_ = -1;
    bool allowColumnResize_ = true;
    int deviderInterval_ = 7;
    int minColumnWidth_ = 10;
    int pressedColumn_ = -1;
    int trackStartX_ = 0;
    int hotColumn_ = -1;
    int dividerColumn_ = -1;
    int trackingColumn_ = -1;
    int trackStartWidth_ = 0;
    TCursor savedCursor_ = crDefault;
};
