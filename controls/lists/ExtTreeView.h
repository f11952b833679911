#pragma once
// TKZMExtTreeView: a skinned, owner-drawn tree with columns. Column 0 holds the tree
// (indentation, expand buttons, lines, optional tri-state check boxes, an image and the
// node text); every further column shows one sub-item of the node. A header names the
// columns and resizes them; the selected node can carry an embedded control shown in
// place of its row; nodes are edited in place, sorted by any column, dragged, and show
// their whole text in a hint when it is clipped.
//
// The model (nodes, columns, selection, checks, sorting, scroll range) is in
// ExtTreeView.cpp, the geometry and painting in ExtTreeViewPaint.cpp, the mouse,
// keyboard, editing, dragging and hints in ExtTreeViewInput.cpp.
#include "controls/lists/ExtTreeViewNodes.h"
#include "controls/lists/HeaderSections.h"
#include "platform/skin/SkinControls.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ImgList.h"

#include <optional>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TBitmap;
class TspSkinScrollBar;
class TspSkinEdit;
class TspSkinHintWindow;
class TspDataSkinStdControl;
class TKZMExtTreeViewSkinData;
class TTimer;

using TKZMTreeNodeCompare = int (*)(TKZMExtTreeViewNode* node1, TKZMExtTreeViewNode* node2);
using TKZMTreeNodeEvent = std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node)>;
using TKZMTreeChangeStateEvent =
    std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node, TKZMCheckState NewState, bool& AllowChange)>;
using TKZMTreeCompareEvent =
    std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node1, TKZMExtTreeViewNode* Node2, int& Compare)>;
using TKZMTreeExpansionEvent = std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node, bool& AllowExpansion)>;
using TKZMTreeCustomDrawItemEvent =
    std::function<void(TObject* Sender, TCanvas* Canvas, TKZMExtTreeViewNode* Item, const TRect& ItemRect)>;
using TKZMTreeCustomDrawEvent = std::function<void(TObject* Sender, TCanvas* Canvas)>;
using TKZMTreeEditingEvent =
    std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node, bool& AllowEdit, std::string& EditText)>;
using TKZMTreeEditedEvent = std::function<void(TObject* Sender, TKZMExtTreeViewNode* Node, std::string& Text)>;
using TKZMTreeMessageEvent = std::function<void(TObject* Sender, TMessage& Msg)>;
// Drag events with the node under the pointer (none over empty rows); x and y are client
// coordinates.
using TKZMTreeDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State,
                                                 TKZMExtTreeViewNode* Node, bool& Accept)>;
using TKZMTreeDragDropEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TKZMExtTreeViewNode* Node)>;
using TKZMTreeEndDragEvent =
    std::function<void(TObject* Sender, TObject* Target, int X, int Y, TKZMExtTreeViewNode* Node)>;

class TKZMExtTreeView : public TspSkinCustomControl, public TKZMHeaderSections {
public:
    explicit TKZMExtTreeView(TComponent* owner);
    ~TKZMExtTreeView() override;

    TKZMExtTreeViewNodes* Nodes() const { return nodes_.get(); }
    // Also gives the skin to the scroll bars and the edit box.
    void SetSkinData(TspSkinData* skinData);

    // ---- published properties
    bool AutoExpand = false;
    // dmAutomatic starts a drag once a press on a row has moved more than 3 pixels; the
    // press itself still selects (the class library's own automatic drag stays off).
    TDragMode DragMode() const { return treeDragMode_; }
    void SetDragMode(TDragMode mode) { treeDragMode_ = mode; }
    TWinControl* Control() const { return control_; }
    void SetControl(TWinControl* control);
    int EditMaxLength() const;
    void SetEditMaxLength(int length);
    int HeaderHeight() const { return headerHeight_; }
    void SetHeaderHeight(int height);
    TCustomImageList* HeaderImages() const { return headerImages_; }
    void SetHeaderImages(TCustomImageList* images);
    TCustomImageList* Images() const { return images_; }
    void SetImages(TCustomImageList* images);
    int Indent() const { return indent_; }
    void SetIndent(int indent);
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);
    int MinSectionWidth() const { return minSectionWidth_; }
    void SetMinSectionWidth(int width);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool multiSelect);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly);
    bool ShowCheckBoxes() const { return showCheckBoxes_; }
    void SetShowCheckBoxes(bool show);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool show);
    bool ShowHeader() const { return showHeader_; }
    void SetShowHeader(bool show);
    bool ShowLineFirstLevel() const { return showLineFirstLevel_; }
    void SetShowLineFirstLevel(bool show);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool show);
    std::string SkinDataNameEdit() const;
    void SetSkinDataNameEdit(const std::string& name);
    int SortedColumn() const { return sortedColumn_; }
    void SetSortedColumn(int column);
    bool UseSkinRootFont() const { return useSkinRootFont_; }
    void SetUseSkinRootFont(bool use);
    bool ShowHScroll() const { return showHScroll_; }
    void SetShowHScroll(bool show);

    // ---- events
    TKZMTreeNodeEvent OnChangeSelected;
    TKZMTreeChangeStateEvent OnChangeState;
    TKZMTreeNodeEvent OnChangeStateNotify;
    TKZMTreeCompareEvent OnCompare;
    TKZMTreeExpansionEvent OnCollapsing;
    TKZMTreeExpansionEvent OnExpanding;
    TKZMTreeNodeEvent OnCollapsed;
    TKZMTreeNodeEvent OnExpanded;
    TKZMTreeCustomDrawItemEvent OnCustomDrawItem;
    TKZMTreeCustomDrawEvent OnCustomDrawAfterItems;
    TKZMTreeEditingEvent OnEditing;
    TKZMTreeEditedEvent OnEdited;
    TKZMTreeMessageEvent OnWMChar;
    TKZMTreeDragOverEvent OnDragOver;
    TKZMTreeDragDropEvent OnDragDrop;
    TKZMTreeEndDragEvent OnEndDrag;

    // ---- columns (the rest in TKZMHeaderSections)
    // Never narrower than MinSectionWidth().
    void SetSectionWidth(int index, int width);
    void AddSection(const std::string& text);
    void DeleteSection();
    void ClearSections();

    // ---- selection
    TKZMExtTreeViewNode* GetSelected() const { return GetSelectedNodes(0); }
    // Selects the node; none deselects every node, hidden ones too.
    void SetSelected(TKZMExtTreeViewNode* node);
    TKZMExtTreeViewNode* GetSelectedNodes(int index) const;
    int GetSelectionCount() const;
    // Fills the list with the selected nodes in display order; the first, or none.
    TKZMExtTreeViewNode* GetSelections(std::vector<TKZMExtTreeViewNode*>* list) const;
    void Select(TKZMExtTreeViewNode* node);
    void Deselect(TKZMExtTreeViewNode* node);
    void ClearSelection(bool keepFirst);

    // ---- tree
    void SetVisibleNode(TKZMExtTreeViewNode* node);
    void FullExpand();
    void FullCollapse();
    // Sorts every level with the comparison (the default one for none).
    void Sort(bool ascending, TKZMTreeNodeCompare compare);
    void SortChildrens(TKZMExtTreeViewNode* node, bool ascending, TKZMTreeNodeCompare compare);
    void ChangeScrollSize();
    void ResizeComponent();
    bool EnableChildrens() const;

    // ---- in-place editing
    void StartEditing(TKZMExtTreeViewNode* node);
    // Commits the edit box's text to the node being edited.
    void EndEditing();
    // Hides the edit box without storing anything.
    void CancelEditing();
    bool Editing() const;
    TspSkinEdit* EditBox() const { return edit_; }

    // ---- geometry (rows-area coordinates unless said otherwise)
    int GetItemOffSet(const TKZMExtTreeViewNode* node, int kind) const;
    int GetItemPosition(const TKZMExtTreeViewNode* node) const;
    int GetHeight() const;
    int GetClientHeight() const;
    TRect GetItemsDisplayRect() const;
    TKZMExtTreeViewNode* GetFirstVisibleNode() const;
    TKZMExtTreeViewNode* GetItemAt(int x, int y) const;
    int GetColumn(int x) const;
    TRect GetExpandRect(const TKZMExtTreeViewNode* node) const;
    TRect GetCheckRect(const TKZMExtTreeViewNode* node) const;
    // 0 expand button, 1 check box, 2 image, 3 text, 4 nowhere.
    unsigned char GetHitTestInfo(int x, int y, const TKZMExtTreeViewNode* node);
    int RowHeight(const TKZMExtTreeViewNode* node) const;
    int HeaderShown() const { return showHeader_ ? headerHeight_ : 0; }
    int HorizontalOffset() const;
    TspSkinScrollBar* VScrollBar() const { return vScroll_; }
    // The band of the embedded control left visible, none while it is whole.
    std::optional<TRect> ControlRegion() const { return controlRegion_; }
    TspSkinScrollBar* HScrollBar() const { return hScroll_; }

    // ---- painting
    void DrawImageFromList(bool header, int index, TBitmap* bitmap, const TRect& source, int x, int y);
    void DrawHeader(TBitmap* bitmap);
    void DrawItem(TBitmap* bitmap, TKZMExtTreeViewNode* node, const TRect& rect, bool odd);
    void DrawItems(TBitmap* bitmap);

    // ---- interaction state
    int HotColumn() const { return hotColumn_; }
    int HotNode() const { return hotNode_; }
    int DropTarget() const { return dropTarget_; }
    const std::string& HintText() const { return hintText_; }
    bool HintShowing() const { return hintShown_; }
    TspSkinHintWindow* HintWindow() const { return hintWindow_; }

    // The colours in use (the skin's once one was applied).
    struct Colors {
        TColor Item = clWhite, ItemSecond = 0xE9E9E9, ItemActive = clInactiveCaptionText, Grid = 0x808080,
               LevelDraw = 0x808080, Transparent = 0xFF00FF, ActiveFont = clBlue, SelectedFont = clBlack,
               DisabledFont = clBtnShadow;
    };
    const Colors& ItemColors() const { return colors_; }

protected:
    bool AcceptsEntry(const TspDataSkinControl* entry) const override;
    void ChangeSkinData() override;
    void CreateControlDefaultImage(TBitmap* bitmap) override { DrawItems(bitmap); }
    void CreateControlSkinImage(TBitmap* bitmap) override { DrawItems(bitmap); }
    void CreateWnd() override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Click() override;
    void MouseWheelHandler(TMessage& message) override;
    void DragOver(TObject* source, int x, int y, TDragState state, bool& accept) override;
    void DragDrop(TObject* source, int x, int y) override;
    void DoEndDrag(TObject* target, int x, int y) override;
    // The edit box's window procedure while the tree owns it.
    virtual void EditWndProc(TMessage& message);

private:
    friend class TKZMExtTreeViewNode;
    friend class TKZMExtTreeViewNodes;

    // The rows shown, top to bottom, with their tops (one more: the content height),
    // rebuilt when the tree's shape, an expansion, the selection or a row height changed.
    struct ShownRows {
        std::uint64_t shape = ~std::uint64_t(0);
        int itemHeight = 0;
        const TWinControl* control = nullptr;
        int controlHeight = 0;
        std::uint64_t stamp = 0;
        std::vector<TKZMExtTreeViewNode*> nodes;
        std::vector<int> tops;
    };
    const ShownRows& shownRows() const;
    void shapeChanged() { ++shape_; }
    // A selected row is taller only while a control is embedded.
    void selectionChangedRows()
    {
        if (control_)
            shapeChanged();
    }

    // ---- model helpers (ExtTreeView.cpp)
    void changeNodeSelected(TKZMExtTreeViewNode* node, bool selected);
    void changeNodeExpanded(TKZMExtTreeViewNode* node, bool expanded);
    void announceStates(const std::vector<TKZMExtTreeViewNode*>& changed);
    void nodeDeleting(TKZMExtTreeViewNode* node);
    void nodesChanged();
    int defaultCompare(TKZMExtTreeViewNode* a, TKZMExtTreeViewNode* b);
    // Sorts one level; false when a comparison handler deleted nodes on the way.
    bool sortLevel(TKZMExtTreeViewNode* node, bool ascending, TKZMTreeNodeCompare compare,
                   std::vector<TKZMExtTreeViewNode*>& next);
    void setAllExpanded(bool expanded);
    // Sets Expanded on each node still there, the scroll range computed once at the end.
    void expandNodes(const std::vector<TKZMNodeWatch>& nodes, bool expanded);
    void deselectAll();
    bool raiseExpansion(TKZMExtTreeViewNode* node, bool expanding);

    // ---- geometry and painting helpers (ExtTreeViewPaint.cpp)
    const TKZMExtTreeViewSkinData* treeEntry() const;
    const TspDataSkinStdControl* headerEntry() const;
    const TspDataSkinStdControl* checkEntry() const;
    void setNodeFont(TCanvas* canvas, const TKZMExtTreeViewNode* node) const;
    bool showsImage(const TKZMExtTreeViewNode* node, bool highlighted) const;
    int nodeImageIndex(const TKZMExtTreeViewNode* node, bool highlighted) const;
    bool highlighted(const TKZMExtTreeViewNode* node) const;
    bool reservesExpandColumn() const;
    // The vertical scroll position when the rows do not fit, else 0.
    int scrollOffset() const;
    // The first row drawn: the one at the top of the rows area, its top and display index.
    TKZMExtTreeViewNode* firstRow(int& top, int& index) const;
    TRect checkPicture(const TKZMExtTreeViewNode* node, bool forDrawing) const;
    TRect partRect(const TRect& picture, int x, int column0) const;
    TCanvas* measureCanvas();
    int textWidthOf(const TKZMExtTreeViewNode* node, const std::string& text);
    void drawPicturePart(TCanvas* canvas, TBitmap* picture, const TRect& source, int x, int y, int width);
    void drawExpandButton(TCanvas* canvas, const TKZMExtTreeViewNode* node, const TRect& row, int column0);
    // ground: the row's colour, against which a plain box is drawn.
    void drawCheckBox(TCanvas* canvas, const TKZMExtTreeViewNode* node, const TRect& row, int column0, TColor ground);
    void drawSubItems(TBitmap* bitmap, const TKZMExtTreeViewNode* node, const TRect& row, int textY, bool lit);
    void drawTreeLines(TCanvas* canvas, const TKZMExtTreeViewNode* node, const TRect& row, int column0);
    // Places the embedded control at its row and cuts it to the rows area.
    void showControlBand(const TRect& area, int y);
    // Limits the embedded control to the band (in its own coordinates); none removes it.
    void setControlRegion(const std::optional<TRect>& band);

    // ---- interaction helpers (ExtTreeViewInput.cpp)
    void editKeyPress(char32_t& key);
    void selectionGesture(TKZMExtTreeViewNode* node, TShiftState shift);
    void changeCheckState(TKZMExtTreeViewNode* node);
    void toggleNode(TKZMExtTreeViewNode* node);
    void scrollRowIntoView(TKZMExtTreeViewNode* node);
    void moveVScroll(int delta);
    bool keyDown(WORD key, TShiftState shift);
    void arrowKey(WORD key, TShiftState shift);
    // Shift+Up/Down: grows or shrinks the selected block; the node it changed.
    TKZMExtTreeViewNode* extendBlock(bool down);
    void doubleClick();
    void fitColumn(int column);
    void findHint(TKZMExtTreeViewNode* node, int x, int rowTop);
    void setTimerMode(int mode);
    void timerTick();
    void hideHint();
    void showHintWindow();
    void updateSplitCursor();

    std::unique_ptr<TKZMExtTreeViewNodes> nodes_;
    TspSkinScrollBar* vScroll_ = nullptr;
    TspSkinScrollBar* hScroll_ = nullptr;
    TspSkinEdit* edit_ = nullptr;
    TWndMethod editProc_;
    TspSkinHintWindow* hintWindow_ = nullptr;
    TTimer* timer_ = nullptr;
    TChangeLink imagesLink_;
    TWinControl* control_ = nullptr;
    bool controlRegionSet_ = false;
    // The band last given to the control as its window region (none: the whole control).
    std::optional<TRect> controlRegion_;
    std::unique_ptr<TBitmap> measure_;
    TCustomImageList* images_ = nullptr;
    TCustomImageList* headerImages_ = nullptr;

    int headerHeight_ = 17;
    int indent_ = 19;
    int itemHeight_ = 16;
    int minSectionWidth_ = 10;
    bool multiSelect_ = false;
    bool readOnly_ = true;
    bool showCheckBoxes_ = false;
    bool showGrid_ = false;
    bool showHeader_ = true;
    bool showLineFirstLevel_ = true;
    bool showLines_ = true;
    int sortedColumn_ = 0;
    bool useSkinRootFont_ = false;
    bool showHScroll_ = true;

    // Skin state.
    Colors colors_;
    TFont itemFont_;
    TFont rootFont_;
    bool hasHeaderEntry_ = false;
    bool hasCheckEntry_ = false;
    int checkWidth_ = 11, checkHeight_ = 11;
    int expandSize_ = 9;
    static constexpr int kMargin = 3;

    bool anyChildren_ = false;
    std::uint64_t shape_ = 0;
    mutable ShownRows shown_;
    // Set while many nodes change at once: the scroll range waits for the end.
    bool batching_ = false;
    // Interaction state.
    bool splitCursorSet_ = false;
    TCursor savedCursor_ = crDefault;
    int hotNode_ = -1, dropTarget_ = -1;
    bool pressed_ = false;
    TPoint mouseDown_, mouseUp_{-1, -1};
    // Message time of the last press below the header.
    DWORD lastPress_ = 0;
    bool editPending_ = false;
    TKZMNodeWatch anchor_;
    TKZMNodeWatch edited_;
    std::string hintText_;
    TPoint hintPoint_;
    int hintColumn_ = -1;
    int hintNode_ = -1;
    bool hintArmed_ = false;
    bool hintShown_ = false;
    int timerMode_ = 0;
    bool inMove_ = false;
    TDragMode treeDragMode_ = dmManual;
};
