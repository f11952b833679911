/*
 * A skinned tree view with header columns (sections), two owned scroll bars, an in-place edit box,
 * a hint window and an optional embedded control. Node changes come back in through nodesChanged,
 * changeNodeExpanded, changeNodeSelected and nodeDeleting, which update the scroll range and raise
 * the public events. Event handlers may delete nodes, so the code holds TKZMNodeWatch objects and
 * checks Get() again after each handler, treating null as a node that is gone. Bulk expansion sets
 * batching_ so that ChangeScrollSize runs once at the end. ChangeScrollSize decides which bars
 * show from the content height and the sum of the section widths.
 */
#include "controls/lists/ExtTreeView.h"

#include "controls/lists/TreeViewSkinData.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SystemInfo.h"

#include <algorithm>

namespace {

using Node = TKZMExtTreeViewNode;

// The height is always stored negative, whatever its sign: 12 and -12 both give -12.
void setFont(TFont& font, const std::string& name, TFontStyles style, int height, TColor color)
{
    font.SetName(name);
    font.SetStyle(style);
    font.SetHeight(-std::abs(height));
    font.SetColor(color);
}

} // namespace

TKZMExtTreeView::TKZMExtTreeView(TComponent* owner)
    : TspSkinCustomControl(owner), TKZMHeaderSections(this), nodes_(std::make_unique<TKZMExtTreeViewNodes>(this))
{
    SetBounds(0, 0, 200, 200);
    DoubleBuffered = true;
    TControlStyle style = TControlStyle() << csCaptureMouse << csClickEvents << csOpaque << csDoubleClicks;
    // csAcceptsControls only at run time, so the designer cannot drop controls into the view.
    if (!ComponentState().Contains(csDesigning))
        style << csAcceptsControls;
    SetControlStyle(style);
    setFont(itemFont_, "Arial", {}, 12, clBlack);
    setFont(rootFont_, "Arial", {}, 12, clBlack);
    // lastPress_ starts at the time of the current message rather than at zero.
    lastPress_ = GetMessageTime();

    vScroll_ = new TspSkinScrollBar(this);
    vScroll_->SetKind(sbVertical);
    vScroll_->SetSkinDataName("vscrollbar");
    const int barWidth = GetSystemMetrics(SM_CYVSCROLL);
    vScroll_->SetBounds(Width() - barWidth, 0, barWidth, Height());
    vScroll_->SetParams(0, 0, 100);
    // One arrow click scrolls one row; ChangeScrollSize sets this again whenever the vertical bar
    // shows.
    vScroll_->SmallChange = itemHeight_;
    vScroll_->LargeChange = 100;
    hScroll_ = new TspSkinScrollBar(this);
    hScroll_->SetKind(sbHorizontal);
    hScroll_->SetSkinDataName("hscrollbar");
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    hScroll_->SetBounds(0, Height() - barHeight, Width(), barHeight);
    hScroll_->SetParams(0, 0, 100);
    hScroll_->SmallChange = 10;
    hScroll_->LargeChange = 100;
    // Both bars stay hidden until ChangeScrollSize shows them. Any change of position repaints,
    // and a mouse press on a bar calls CancelEditing.
    for (TspSkinScrollBar* bar : {vScroll_, hScroll_}) {
        bar->SetVisible(false);
        bar->SetParent(this);
        bar->OnChange = [this](TObject*) { Invalidate(); };
        bar->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { CancelEditing(); };
    }

    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    timer_->OnTimer = [this](TObject*) { timerTick(); };

    edit_ = new TspSkinEdit(this);
    edit_->SetVisible(false);
    edit_->SetParent(this);
    // The edit box's own window procedure is kept so EditWndProc can pass messages on, and so the
    // destructor can put it back.
    editProc_ = edit_->WindowProc;
    edit_->WindowProc = [this](TMessage& m) { EditWndProc(m); };
    edit_->OnKeyPress = [this](TObject*, char32_t& key) { editKeyPress(key); };
    // Losing focus calls CancelEditing.
    edit_->OnExit = [this](TObject*) { CancelEditing(); };
    hintWindow_ = new TspSkinHintWindow(this);

    imagesLink_.OnChange = [this](TObject*) { Invalidate(); };
    // One section spanning the whole width; DeleteSection and ClearSections never remove the last
    // one.
    sections_.push_back({Width(), "", taLeftJustify, -1});
    SetSkinDataName("KZMExtTreeView");
}

TKZMExtTreeView::~TKZMExtTreeView()
{
    // The embedded control is handed to the view's parent and hidden, so it no longer sits inside
    // the view being destroyed.
    Destroying();
    if (images_)
        images_->UnRegisterChanges(&imagesLink_);
    if (control_) {
        control_->Hide();
        control_->SetParent(Parent());
        control_ = nullptr;
    }
    timer_->SetEnabled(false);
    timer_->OnTimer = nullptr;
    // The owned parts outlive this part of the view: they no longer call into it.
    edit_->WindowProc = editProc_;
    edit_->OnKeyPress = nullptr;
    edit_->OnExit = nullptr;
    for (TspSkinScrollBar* bar : {vScroll_, hScroll_}) {
        bar->OnChange = nullptr;
        bar->OnMouseDown = nullptr;
    }
    // The nodes are freed last, after every handler that calls back into the view has been
    // unhooked.
    nodes_.reset();
}

void TKZMExtTreeView::SetSkinData(TspSkinData* skinData)
{
    // The skin reaches the owned parts before the base control gets it.
    vScroll_->SetSkinData(skinData);
    hScroll_->SetSkinData(skinData);
    edit_->SetSkinData(skinData);
    hintWindow_->SetSkinData(skinData);
    TspSkinCustomControl::SetSkinData(skinData);
}

void TKZMExtTreeView::CreateWnd()
{
    TspSkinCustomControl::CreateWnd();
    edit_->SetUseSkinSize(false);
    // In design mode the edit box and both bars are moved 30 pixels off the top or left, so they
    // stay out of sight.
    if (ComponentState().Contains(csDesigning)) {
        edit_->SetBounds(0, -30, edit_->Width(), edit_->Height());
        vScroll_->SetLeft(-30);
        hScroll_->SetTop(-30);
    }
    ResizeComponent();
}

void TKZMExtTreeView::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomControl::Notification(component, operation);
    // Only removals matter; each freed reference is cleared, so nothing keeps pointing at a
    // destroyed component.
    if (operation != opRemove)
        return;
    if (component == control_) {
        control_ = nullptr;
        controlRegionSet_ = false;
        ChangeScrollSize();
        Invalidate();
    }
    if (component == images_) {
        images_ = nullptr;
        Invalidate();
    }
    if (component == headerImages_) {
        headerImages_ = nullptr;
        Invalidate();
    }
}

// ---------------------------------------------------------------- properties

void TKZMExtTreeView::SetControl(TWinControl* control)
{
    // The view itself is refused as its own embedded control.
    if (control == control_ || control == this)
        return;
    // The previous control is returned to the view's parent, hidden, and no longer reported.
    if (control_) {
        control_->RemoveFreeNotification(this);
        control_->SetParent(Parent());
        control_->Hide();
    }
    control_ = control;
    controlRegionSet_ = false;
    if (control_) {
        // An embedded control forces single selection, and SetMultiSelect(true) is refused while
        // one is set.
        SetMultiSelect(false);
        control_->FreeNotification(this);
        control_->SetParent(this);
        // The control fills the width left of the vertical bar and keeps its own height.
        control_->SetBounds(0, 0, Width() - (vScroll_->Visible() ? vScroll_->Width() : 0), control_->Height());
        control_->Hide();
    }
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::SetHeaderHeight(int height)
{
    // The header never gets shorter than the header images plus 2. With 16-pixel images, a request
    // of 10 gives 18.
    height = std::max(height, 0);
    if (headerImages_)
        height = std::max(height, headerImages_->Height() + 2);
    if (height == headerHeight_)
        return;
    headerHeight_ = height;
    ResizeComponent();
}

void TKZMExtTreeView::SetHeaderImages(TCustomImageList* images)
{
    if (images == headerImages_)
        return;
    if (headerImages_)
        headerImages_->RemoveFreeNotification(this);
    headerImages_ = images;
    if (headerImages_) {
        headerImages_->FreeNotification(this);
        // A new image list only grows the header; a taller header stays as it is.
        if (headerHeight_ < headerImages_->Height() + 2) {
            headerHeight_ = headerImages_->Height() + 2;
            ResizeComponent();
        }
    }
    Invalidate();
}

void TKZMExtTreeView::SetImages(TCustomImageList* images)
{
    if (images == images_)
        return;
    if (images_) {
        images_->UnRegisterChanges(&imagesLink_);
        images_->RemoveFreeNotification(this);
    }
    images_ = images;
    if (images_) {
        images_->RegisterChanges(&imagesLink_);
        images_->FreeNotification(this);
    }
    Invalidate();
}

void TKZMExtTreeView::SetIndent(int indent)
{
    // Values below 1 are ignored, and so are values below 1 in SetItemHeight.
    if (indent < 1 || indent == indent_)
        return;
    indent_ = indent;
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::SetItemHeight(int height)
{
    if (height < 1 || height == itemHeight_)
        return;
    itemHeight_ = height;
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::SetMinSectionWidth(int width)
{
    // Values below 5 are ignored. Narrower sections are widened: with a minimum of 40, a 30-wide
    // section becomes 40, and wider ones stay.
    if (width < 5 || width == minSectionWidth_)
        return;
    minSectionWidth_ = width;
    for (TKZMHeaderSection& s : sections_)
        s.Width = std::max(s.Width, width);
    Invalidate();
}

void TKZMExtTreeView::SetMultiSelect(bool multiSelect)
{
    // Checked before the equality test, so multi-select can never be turned on while a control is
    // embedded.
    if (multiSelect && control_)
        return;
    if (multiSelect == multiSelect_)
        return;
    multiSelect_ = multiSelect;
    // Turning multi-select off keeps only the first shown selected node.
    if (!multiSelect_)
        ClearSelection(true);
}

void TKZMExtTreeView::SetReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    // Switching to read-only calls CancelEditing at once.
    if (readOnly_)
        CancelEditing();
}

void TKZMExtTreeView::SetShowCheckBoxes(bool show)
{
    if (show == showCheckBoxes_)
        return;
    showCheckBoxes_ = show;
    Invalidate();
}

void TKZMExtTreeView::SetShowGrid(bool show)
{
    if (show == showGrid_)
        return;
    showGrid_ = show;
    Invalidate();
}

void TKZMExtTreeView::SetShowHeader(bool show)
{
    if (show == showHeader_)
        return;
    showHeader_ = show;
    ResizeComponent();
}

void TKZMExtTreeView::SetShowLineFirstLevel(bool show)
{
    if (show == showLineFirstLevel_)
        return;
    showLineFirstLevel_ = show;
    Invalidate();
}

void TKZMExtTreeView::SetShowLines(bool show)
{
    if (show == showLines_)
        return;
    showLines_ = show;
    Invalidate();
}

// The edit length and the edit's skin name live in the edit box itself; the view keeps no copy.
int TKZMExtTreeView::EditMaxLength() const { return edit_->MaxLength(); }

void TKZMExtTreeView::SetEditMaxLength(int length) { edit_->SetMaxLength(length); }

std::string TKZMExtTreeView::SkinDataNameEdit() const { return edit_->SkinDataName(); }

void TKZMExtTreeView::SetSkinDataNameEdit(const std::string& name) { edit_->SetSkinDataName(name); }

void TKZMExtTreeView::SetSortedColumn(int column)
{
    // A column outside the sections is ignored silently.
    if (column >= 0 && column < GetSectionsCount())
        sortedColumn_ = column;
}

void TKZMExtTreeView::SetUseSkinRootFont(bool use)
{
    if (use == useSkinRootFont_)
        return;
    useSkinRootFont_ = use;
    Invalidate();
}

void TKZMExtTreeView::SetShowHScroll(bool show)
{
    if (show == showHScroll_)
        return;
    showHScroll_ = show;
    ChangeScrollSize();
    Invalidate();
}

// ---------------------------------------------------------------- columns

void TKZMExtTreeView::SetSectionWidth(int index, int width)
{
    // The width is clamped to the minimum: with a minimum of 20, a request of 5 gives 20.
    setSectionWidth(index, std::max(width, minSectionWidth_));
}

void TKZMExtTreeView::AddSection(const std::string& text)
{
    // A new section starts at the minimum width, left-justified, with image -1.
    sections_.push_back({minSectionWidth_, text, taLeftJustify, -1});
    Invalidate();
}

void TKZMExtTreeView::DeleteSection()
{
    // The last section cannot be deleted. The sorted column is pulled back: with 3 sections and
    // column 2 sorted, a delete leaves column 1.
    if (sections_.size() < 2)
        return;
    sections_.pop_back();
    sortedColumn_ = std::min(sortedColumn_, GetSectionsCount() - 1);
    Invalidate();
}

void TKZMExtTreeView::ClearSections()
{
    if (sections_.size() < 2)
        return;
    // Clearing leaves the first section at the full control width and sorts by it.
    sections_.resize(1);
    sections_[0].Width = Width();
    sortedColumn_ = 0;
    Invalidate();
}

// ---------------------------------------------------------------- nodes

void TKZMExtTreeView::nodesChanged()
{
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::nodeDeleting(TKZMExtTreeViewNode* node)
{
    if (edited_.Get() == node) {
        // Text typed for a node that is gone goes nowhere.
        edited_ = {};
        if (edit_->Visible())
            edit_->Hide();
    }
    // The hot and drop-target nodes are kept as absolute indexes, so they are compared while this
    // node still has its index.
    if (node->GetAbsoluteIndex() == hotNode_)
        hotNode_ = -1;
    if (node->GetAbsoluteIndex() == dropTarget_)
        dropTarget_ = -1;
}

bool TKZMExtTreeView::EnableChildrens() const
{
    // True as soon as one node has children.
    for (const Node* n = nodes_->GetFirstNode(); n; n = n->GetNext())
        if (n->GetHasChildren())
            return true;
    return false;
}

// All watches are taken before the first handler call. Each node is then checked again, because a
// handler may delete later nodes, and the handler itself is checked again, because a handler may
// clear it.
void TKZMExtTreeView::announceStates(const std::vector<TKZMExtTreeViewNode*>& changed)
{
    if (!OnChangeStateNotify || changed.empty())
        return;
    std::vector<TKZMNodeWatch> watches;
    watches.reserve(changed.size());
    for (Node* n : changed)
        watches.emplace_back(n);
    for (const TKZMNodeWatch& w : watches)
        if (Node* n = w.Get(); n && OnChangeStateNotify)
            OnChangeStateNotify(this, n);
}

bool TKZMExtTreeView::raiseExpansion(TKZMExtTreeViewNode* node, bool expanding)
{
    // Allowed unless the handler sets allow to false.
    bool allow = true;
    if (expanding && OnExpanding)
        OnExpanding(this, node, allow);
    else if (!expanding && OnCollapsing)
        OnCollapsing(this, node, allow);
    return allow;
}

void TKZMExtTreeView::changeNodeExpanded(TKZMExtTreeViewNode* node, bool expanded)
{
    // No change means no events and no veto.
    if (node->expanded_ == expanded)
        return;
    const TKZMNodeWatch watch(node);
    // A veto, or a handler that deleted the node, leaves the state unchanged and raises no
    // after-event.
    if (!raiseExpansion(node, expanded) || !watch.Get())
        return;
    node->expanded_ = expanded;
    shapeChanged();
    // Inside a batch the recompute is left to expandNodes; a node without children changes no
    // height.
    if (node->GetHasChildren() && !batching_) {
        ChangeScrollSize();
        Invalidate();
    }
    const TKZMTreeNodeEvent& after = expanded ? OnExpanded : OnCollapsed;
    if (after)
        after(this, node);
}

void TKZMExtTreeView::FullExpand() { setAllExpanded(true); }

void TKZMExtTreeView::FullCollapse() { setAllExpanded(false); }

void TKZMExtTreeView::setAllExpanded(bool expanded)
{
    // Watches over every node in flat_, so handlers that delete nodes during the bulk change are
    // survived.
    std::vector<TKZMNodeWatch> watches;
    watches.reserve(static_cast<std::size_t>(nodes_->GetItemsCount()));
    for (Node* n : nodes_->flat_)
        watches.emplace_back(n);
    expandNodes(watches, expanded);
}

void TKZMExtTreeView::expandNodes(const std::vector<TKZMNodeWatch>& nodes, bool expanded)
{
    // The range is computed once at the end, not once per node.
    const bool outer = !batching_;
    batching_ = true;
    for (const TKZMNodeWatch& w : nodes)
        if (Node* n = w.Get())
            n->SetExpanded(expanded);
    // A nested call leaves the batch flag and the single recompute to the outermost call.
    if (!outer)
        return;
    batching_ = false;
    ChangeScrollSize();
    Invalidate();
}

// ---------------------------------------------------------------- selection

void TKZMExtTreeView::changeNodeSelected(TKZMExtTreeViewNode* node, bool selected)
{
    const TKZMNodeWatch watch(node);
    // In single-select mode the other selected nodes are cleared first, each with its own
    // OnChangeSelected. The target is then checked again, since those handlers may have deleted
    // it.
    if (!multiSelect_ && selected) {
        std::vector<TKZMNodeWatch> others;
        for (Node* n : nodes_->flat_)
            if (n->selected_ && n != node)
                others.emplace_back(n);
        for (const TKZMNodeWatch& w : others) {
            Node* n = w.Get();
            if (!n || !n->selected_)
                continue;
            n->selected_ = false;
            selectionChangedRows();
            if (OnChangeSelected)
                OnChangeSelected(this, n);
        }
        if (!watch.Get())
            return;
    }
    node->selected_ = selected;
    selectionChangedRows();
    if (OnChangeSelected)
        OnChangeSelected(this, node);
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::deselectAll()
{
    std::vector<TKZMNodeWatch> selected;
    for (Node* n : nodes_->flat_)
        if (n->selected_)
            selected.emplace_back(n);
    for (const TKZMNodeWatch& w : selected) {
        Node* n = w.Get();
        if (!n || !n->selected_)
            continue;
        // Hidden nodes too: a cleared selection does not come back on expanding.
        n->selected_ = false;
        selectionChangedRows();
        if (OnChangeSelected)
            OnChangeSelected(this, n);
    }
    ChangeScrollSize();
    Invalidate();
}

void TKZMExtTreeView::SetSelected(TKZMExtTreeViewNode* node)
{
    if (node)
        node->SetSelected(true);
    else
        deselectAll();
}

// Only nodes reached through NextShown count, so a selected node under a collapsed parent is
// skipped. Index 1 means the second shown selected node.
TKZMExtTreeViewNode* TKZMExtTreeView::GetSelectedNodes(int index) const
{
    if (index < 0)
        return nullptr;
    for (Node* n = nodes_->GetFirstNode(); n; n = Node::NextShown(n))
        if (n->selected_ && index-- == 0)
            return n;
    return nullptr;
}

int TKZMExtTreeView::GetSelectionCount() const
{
    int count = 0;
    for (const Node* n = nodes_->GetFirstNode(); n; n = Node::NextShown(n))
        count += n->selected_ ? 1 : 0;
    return count;
}

TKZMExtTreeViewNode* TKZMExtTreeView::GetSelections(std::vector<TKZMExtTreeViewNode*>* list) const
{
    if (!list)
        return nullptr;
    list->clear();
    for (Node* n = nodes_->GetFirstNode(); n; n = Node::NextShown(n))
        if (n->selected_)
            list->push_back(n);
    // The list is cleared first; the result is its first node, or null when nothing shown is
    // selected.
    return list->empty() ? nullptr : list->front();
}

void TKZMExtTreeView::Select(TKZMExtTreeViewNode* node)
{
    // Hidden or already selected nodes are left alone.
    if (!node || node->selected_ || !node->GetVisible())
        return;
    node->SetSelected(true);
    Invalidate();
}

void TKZMExtTreeView::Deselect(TKZMExtTreeViewNode* node)
{
    if (!node || !node->selected_)
        return;
    node->SetSelected(false);
    Invalidate();
}

void TKZMExtTreeView::ClearSelection(bool keepFirst)
{
    std::vector<Node*> selected;
    GetSelections(&selected);
    std::vector<TKZMNodeWatch> watches;
    for (Node* n : selected)
        watches.emplace_back(n);
    // Nodes are cleared from the last one back. With 3 selected and keepFirst, the third and then
    // the second are cleared, and the first stays.
    const std::size_t stop = keepFirst ? 1 : 0;
    for (std::size_t i = watches.size(); i > stop; --i)
        if (Node* n = watches[i - 1].Get())
            n->SetSelected(false);
    Invalidate();
}

// ---------------------------------------------------------------- visibility and sorting

void TKZMExtTreeView::SetVisibleNode(TKZMExtTreeViewNode* node)
{
    if (!node)
        return;
    const TKZMNodeWatch watch(node);
    // The ancestors are collected upward, reversed and expanded from the root down in one batch.
    // The node is then checked again, since the expansion handlers may delete it.
    if (!node->GetVisible()) {
        std::vector<TKZMNodeWatch> ancestors;
        for (Node* a = node->parent_; a; a = a->parent_)
            ancestors.emplace_back(a);
        std::reverse(ancestors.begin(), ancestors.end());
        expandNodes(ancestors, true);
        if (!watch.Get())
            return;
    }
    // With no vertical bar everything fits, so no scrolling is needed.
    if (!vScroll_->Visible())
        return;
    const int top = GetItemPosition(node);
    // The top is relative to the client area, and adding it puts the node on the top row. At
    // position 200 with the node at -40, the new position is 160.
    if (top < 0 || top + RowHeight(node) > GetClientHeight())
        vScroll_->SetPosition(vScroll_->Position() + top);
}

int TKZMExtTreeView::defaultCompare(TKZMExtTreeViewNode* a, TKZMExtTreeViewNode* b)
{
    // Nodes with different parents compare equal.
    if (a->parent_ != b->parent_)
        return 0;
    if (OnCompare) {
        int compare = 0;
        OnCompare(this, a, b, compare);
        return compare;
    }
    std::string first, second;
    // A column above 0 compares sub-item column-1, and a missing sub-item counts as empty. When
    // both texts are empty, the node texts decide.
    if (sortedColumn_ > 0) {
        const auto subText = [this](const Node* n) {
            const TKZMExtTreeSubItem* item = n->subItems_->GetSubItem(sortedColumn_ - 1);
            return item ? item->Text() : std::string();
        };
        first = subText(a);
        second = subText(b);
    }
    if (sortedColumn_ == 0 || (first.empty() && second.empty())) {
        // Only ASCII A to Z are lowered.
        const auto lower = [](std::string s) {
            for (char& c : s)
                if (c >= 'A' && c <= 'Z')
                    c = static_cast<char>(c - 'A' + 'a');
            return s;
        };
        first = lower(a->text_);
        second = lower(b->text_);
    }
    // Byte by byte as unsigned characters.
    const int order = first.compare(second);
    // Any sign of the result is brought to -1, 0 or 1.
    return order < 0 ? -1 : order == 0 ? 0 : 1;
}

bool TKZMExtTreeView::sortLevel(TKZMExtTreeViewNode* node, bool ascending, TKZMTreeNodeCompare compare,
                                std::vector<TKZMExtTreeViewNode*>& next)
{
    std::vector<Node*> children;
    for (Node* c = node ? node->firstChild_ : nodes_->GetFirstNode(); c; c = c->next_)
        children.push_back(c);
    if (children.empty())
        return true;
    // The deletion counter is taken before sorting. Once a comparison handler deletes anything,
    // the comparator only answers false, and the relinking below is skipped.
    const std::uint64_t deletions = nodes_->Deletions();
    // A merge sort stays inside the list even when a caller's comparison is inconsistent.
    std::stable_sort(children.begin(), children.end(), [&](Node* a, Node* b) {
        if (nodes_->Deletions() != deletions)
            return false;
        return (compare ? compare(a, b) : defaultCompare(a, b)) < 0;
    });
    if (nodes_->Deletions() != deletions)
        return false; // a comparison handler deleted nodes: the collected ones may be gone
    // Descending is the stable ascending order reversed, so equal nodes also come out in reverse
    // order.
    if (!ascending)
        std::reverse(children.begin(), children.end());
    shapeChanged();
    // References to the link slots, so the root level and a node's children are relinked by the
    // same code.
    Node*& first = node ? node->firstChild_ : nodes_->firstRoot_;
    Node*& last = node ? node->lastChild_ : nodes_->lastRoot_;
    first = children.front();
    last = children.back();
    // The prev and next links are rebuilt from the sorted order, and nodes with children are
    // queued for their own level.
    for (std::size_t i = 0; i < children.size(); ++i) {
        children[i]->prev_ = i > 0 ? children[i - 1] : nullptr;
        children[i]->next_ = i + 1 < children.size() ? children[i + 1] : nullptr;
        if (children[i]->firstChild_)
            next.push_back(children[i]);
    }
    return true;
}

// The queue is used as a stack, so the last parent queued is sorted next. Sorting stops at the
// first level that saw a deletion, but the view is still repainted.
void TKZMExtTreeView::SortChildrens(TKZMExtTreeViewNode* node, bool ascending, TKZMTreeNodeCompare compare)
{
    // Level by level, every level with the caller's comparison.
    std::vector<Node*> pending;
    bool intact = sortLevel(node, ascending, compare, pending);
    while (intact && !pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        intact = sortLevel(n, ascending, compare, pending);
    }
    Invalidate();
}

void TKZMExtTreeView::Sort(bool ascending, TKZMTreeNodeCompare compare)
{
    SortChildrens(nullptr, ascending, compare);
    Repaint();
}

// ---------------------------------------------------------------- scroll range and layout

void TKZMExtTreeView::ChangeScrollSize()
{
    // Two passes. The horizontal bar is decided from the width with the vertical bar's old state.
    // The vertical bar is then decided from the height left after the header and the horizontal
    // bar.
    const int contentHeight = GetHeight();
    const bool vWasVisible = vScroll_->Visible();
    int available = Width() - (vWasVisible ? vScroll_->Width() : 0);
    // With a width of 300, a visible 17-pixel vertical bar and sections 290 wide, 283 < 290, so
    // the horizontal bar shows.
    const bool hShow = showHScroll_ && available < GetSectionsWidth();
    if (hShow != hScroll_->Visible()) {
        hScroll_->SetPosition(0);
        hScroll_->SetVisible(hShow);
    }
    const int client = Height() - HeaderShown() - (hShow ? hScroll_->Height() : 0);
    const bool vShow = client < contentHeight;
    available = Width() - (vShow ? vScroll_->Width() : 0);
    if (vShow != vWasVisible) {
        vScroll_->SetPosition(0);
        vScroll_->SetVisible(vShow);
        // The embedded control is resized only when the vertical bar appears or disappears.
        if (control_)
            control_->SetWidth(available);
    }
    // With both bars shown, each stops short of the other.
    if (vShow && hShow) {
        vScroll_->SetHeight(Height() - hScroll_->Height());
        hScroll_->SetWidth(available);
    } else {
        vScroll_->SetHeight(Height());
        hScroll_->SetWidth(Width());
    }
    if (hShow) {
        hScroll_->SetParams(hScroll_->Position(), 0, GetSectionsWidth());
        hScroll_->SetPageSize(available);
    }
    if (vShow) {
        vScroll_->SetParams(vScroll_->Position(), 0, contentHeight);
        vScroll_->SetPageSize(client);
        vScroll_->SmallChange = itemHeight_;
        // A page click moves a twentieth of the content: 2000 pixels of content give 100.
        vScroll_->LargeChange = contentHeight / 20;
    }
}

void TKZMExtTreeView::ResizeComponent()
{
    // In design mode the bars keep their parked places, and no range is computed.
    if (!ComponentState().Contains(csDesigning)) {
        vScroll_->SetBounds(Width() - vScroll_->Width(), 0, vScroll_->Width(), Height());
        hScroll_->SetBounds(0, Height() - hScroll_->Height(), Width(), hScroll_->Height());
        ChangeScrollSize();
    }
    if (control_)
        control_->SetWidth(Width() - (vScroll_->Visible() ? vScroll_->Width() : 0));
    Invalidate();
}
