/*
 * Keeps a tree of nodes as doubly linked sibling lists under parent pointers, plus a flat vector
 * that owns every node for indexed access and deletion. Node setters repaint through the view only
 * when the node is shown. Check states are tri-state: leaves store 0 or 1, and a node with
 * children derives 0, 1 or 2 from its leaves. Setting a check pushes the state down the subtree,
 * then recomputes the ancestors and announces the changed nodes. The collection links, places and
 * removes nodes, and watches let callers notice nodes deleted by view handlers partway through an
 * operation.
 */
#include "controls/lists/ExtTreeViewNodes.h"

#include "controls/lists/ExtTreeView.h"

#include <algorithm>

// ---------------------------------------------------------------- sub-items

void TKZMExtTreeSubItem::SetText(const std::string& text)
{
    // Each sub-item setter ignores an equal value, so changed() and the shared OnChange callback
    // run only on a real change.
    if (text == text_)
        return;
    text_ = text;
    changed();
}

void TKZMExtTreeSubItem::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    changed();
}

void TKZMExtTreeSubItem::SetSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    changed();
}

TKZMExtTreeSubItem* TKZMExtTreeSubItems::GetSubItem(int index) const
{
    // An out-of-range index yields nullptr instead of failing.
    return index >= 0 && index < Count() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

TKZMExtTreeSubItem* TKZMExtTreeSubItems::make(const std::string& text)
{
    auto item = std::make_unique<TKZMExtTreeSubItem>(text);
    // Giving the item the list's own callback makes edits to a single item report the same way as
    // edits to the list.
    item->OnChange = OnChange;
    return item.release();
}

TKZMExtTreeSubItem* TKZMExtTreeSubItems::Add(const std::string& text)
{
    TKZMExtTreeSubItem* item = make(text);
    items_.emplace_back(item);
    changed();
    return item;
}

void TKZMExtTreeSubItems::Insert(int index, const std::string& text)
{
    // Insert at Count() is rejected, so it never appends and never works on an empty list; Add is
    // the way to append.
    if (index < 0 || index >= Count())
        return;
    // The new item goes before the one at index: inserting at 1 into [a,b,c] gives [a,new,b,c].
    items_.emplace(items_.begin() + index, make(text));
    changed();
}

void TKZMExtTreeSubItems::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
    changed();
}

void TKZMExtTreeSubItems::ClearSubItems()
{
    items_.clear();
    changed();
}

// ---------------------------------------------------------------- node

namespace {

using Node = TKZMExtTreeViewNode;

// The last node shown inside the subtree of a shown node (the node itself when collapsed).
Node* lastShownIn(Node* node)
{
    // Descends only through expanded nodes, so the result is the bottom row the subtree actually
    // shows.
    while (node->Expanded() && node->GetLastChild())
        node = node->GetLastChild();
    return node;
}

// The depth-first predecessor, expansion aside.
Node* depthFirstPrev(const Node* node)
{
    // Goes to the deepest last descendant of the previous sibling whether or not anything is
    // expanded; with no previous sibling the parent comes before the node.
    if (Node* prev = node->GetPrevSibling()) {
        while (prev->GetLastChild())
            prev = prev->GetLastChild();
        return prev;
    }
    return node->Parent();
}

// Folds one child's state into what a scan of the children has seen.
void fold(TKZMCheckState state, bool& sawChecked, bool& sawUnchecked)
{
    // A mixed child (2) sets both flags, so one mixed child already makes the parent mixed.
    if (state == 1 || state == 2)
        sawChecked = true;
    if (state == 0 || state == 2)
        sawUnchecked = true;
}

} // namespace

TKZMExtTreeViewNode::TKZMExtTreeViewNode(TKZMExtTreeViewNodes* nodes, TKZMExtTreeView* view)
    : view_(view), nodes_(nodes), subItems_(std::make_unique<TKZMExtTreeSubItems>())
{
    // The lambda captures this; it stays valid because the node owns subItems_ and destroys it
    // with itself.
    subItems_->OnChange = [this] { repaintIfVisible(); };
}

TKZMExtTreeViewNode::~TKZMExtTreeViewNode() = default;

void TKZMExtTreeViewNode::repaintIfVisible() const
{
    // Visibility depends only on the ancestors being expanded, not on the node's own expansion.
    if (view_ && GetVisible())
        view_->Invalidate();
}

void TKZMExtTreeViewNode::SetText(const std::string& text)
{
    if (text == text_)
        return;
    text_ = text;
    repaintIfVisible();
}

void TKZMExtTreeViewNode::SetImageIndex(int index)
{
    if (index == imageIndex_)
        return;
    imageIndex_ = index;
    repaintIfVisible();
}

void TKZMExtTreeViewNode::SetSelectedIndex(int index)
{
    if (index == selectedIndex_)
        return;
    selectedIndex_ = index;
    // The selected image index is drawn only while the node is selected, so a repaint is needed
    // only then.
    if (selected_)
        repaintIfVisible();
}

void TKZMExtTreeViewNode::SetUseBGColor(bool use)
{
    if (use == useBGColor_)
        return;
    useBGColor_ = use;
    repaintIfVisible();
}

void TKZMExtTreeViewNode::SetBGColor(TColor color)
{
    if (color == bgColor_)
        return;
    bgColor_ = color;
    repaintIfVisible();
}

bool TKZMExtTreeViewNode::GetVisible() const
{
    // A root has no parent and is therefore always visible.
    for (const Node* p = parent_; p; p = p->parent_)
        if (!p->expanded_)
            return false;
    return true;
}

int TKZMExtTreeViewNode::GetIndex() const
{
    int index = 0;
    // Counts previous siblings, so the cost grows with the node's position.
    for (const Node* p = prev_; p; p = p->prev_)
        ++index;
    return index;
}

int TKZMExtTreeViewNode::GetCount() const
{
    int count = 0;
    for (const Node* c = firstChild_; c; c = c->next_)
        ++count;
    return count;
}

int TKZMExtTreeViewNode::GetLevel() const
{
    int level = 0;
    for (const Node* p = parent_; p; p = p->parent_)
        ++level;
    return level;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetChildItem(int index) const
{
    if (index < 0)
        return nullptr;
    Node* c = firstChild_;
    // An index past the last child runs c out to nullptr.
    for (; c && index > 0; --index)
        c = c->next_;
    return c;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetNextChild(const TKZMExtTreeViewNode* child) const
{
    // A child of some other parent gives nullptr instead of that parent's sibling.
    return child && child->parent_ == this ? child->next_ : nullptr;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetPrevChild(const TKZMExtTreeViewNode* child) const
{
    return child && child->parent_ == this ? child->prev_ : nullptr;
}

int TKZMExtTreeViewNode::IndexOf(const TKZMExtTreeViewNode* child) const
{
    return child && child->parent_ == this ? child->GetIndex() : -1;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetNext() const
{
    // Pre-order step that ignores expansion: the first child, else the next sibling of the nearest
    // ancestor, the node included, that has one.
    if (firstChild_)
        return firstChild_;
    for (const Node* n = this; n; n = n->parent_)
        if (n->next_)
            return n->next_;
    return nullptr;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetNextVisible() const
{
    // A visible node takes the cheap shown-order step; a hidden one walks pre-order until it
    // reaches a visible node, or nullptr.
    if (GetVisible())
        return NextShown(this);
    Node* n = GetNext();
    while (n && !n->GetVisible())
        n = n->GetNext();
    return n;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::NextShown(const TKZMExtTreeViewNode* node)
{
    // Children are entered only when the node is expanded and has some, matching the rows on
    // screen.
    if (node->expanded_ && node->firstChild_)
        return node->firstChild_;
    for (const Node* n = node; n; n = n->parent_)
        if (n->next_)
            return n->next_;
    return nullptr;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::PrevShown(const TKZMExtTreeViewNode* node)
{
    // The previous row is the last shown node inside the previous sibling, or the parent when
    // there is no previous sibling.
    return node->prev_ ? lastShownIn(node->prev_) : node->parent_;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetPrevVisible() const
{
    if (GetVisible())
        return PrevShown(this);
    // A hidden node steps back in expansion-blind order until it reaches a visible node.
    Node* n = depthFirstPrev(this);
    while (n && !n->GetVisible())
        n = depthFirstPrev(n);
    return n;
}

// GetPrev follows shown order, while GetNext ignores expansion.
TKZMExtTreeViewNode* TKZMExtTreeViewNode::GetPrev() const { return PrevShown(this); }

// ---- check states

std::vector<TKZMExtTreeViewNode*> TKZMExtTreeViewNode::storeStatesUpward(TKZMExtTreeViewNode* first)
{
    // Walks from first up to the root; each node with children is recomputed from its leaves,
    // reusing the state just found for the node below so that subtree is not scanned again. Leaves
    // keep their stored state. Returns the nodes whose stored state changed, lowest first; null
    // first gives an empty list.
    std::vector<Node*> changed;
    const Node* known = nullptr;
    TKZMCheckState knownState = 0;
    for (Node* a = first; a; a = a->parent_) {
        const TKZMCheckState s = a->firstChild_ ? a->stateWith(known, knownState) : a->checked_;
        if (s != a->checked_) {
            a->checked_ = s;
            changed.push_back(a);
        }
        known = a;
        knownState = s;
    }
    return changed;
}

// Nodes with children derive their state on each call; their stored checked_ holds only the last
// value stored by the setters.
TKZMCheckState TKZMExtTreeViewNode::GetState() const { return firstChild_ ? stateWith(nullptr, 0) : checked_; }

TKZMCheckState TKZMExtTreeViewNode::stateWith(const TKZMExtTreeViewNode* knownChild, TKZMCheckState knownState) const
{
    // A scan of a node's children, one frame per node with children on the way down.
    struct Frame {
        const Node* child;
        bool sawChecked = false, sawUnchecked = false;
    };
    // An explicit stack replaces recursion: a frame opens for each child that has children of its
    // own and folds its result into the frame above when done.
    std::vector<Frame> stack{{firstChild_}};
    for (;;) {
        Frame& f = stack.back();
        // A frame stops early once it has seen both checked and unchecked, since mixed cannot
        // change back. Children checked then unchecked give 2 after the second child.
        if (!f.child || (f.sawChecked && f.sawUnchecked)) {
            // No checked leaf at all gives 0.
            const TKZMCheckState s = f.sawChecked ? (f.sawUnchecked ? 2 : 1) : 0;
            stack.pop_back();
            if (stack.empty())
                return s;
            Frame& up = stack.back();
            fold(s, up.sawChecked, up.sawUnchecked);
            // Once the nested subtree is summarized, the frame above moves past it to that
            // subtree's next sibling.
            up.child = up.child->next_;
            continue;
        }
        const Node* c = f.child;
        // The child whose state the caller already knows is folded in without walking its subtree.
        if (c == knownChild) {
            fold(knownState, f.sawChecked, f.sawUnchecked);
            f.child = c->next_;
        } else if (c->firstChild_) {
            stack.push_back({c->firstChild_});
        } else {
            // A leaf counts as checked only when stored as checked.
            fold(c->checked_ == 1 ? 1 : 0, f.sawChecked, f.sawUnchecked);
            f.child = c->next_;
        }
    }
}

void TKZMExtTreeViewNode::storeSubtreeState(TKZMCheckState state, std::vector<TKZMExtTreeViewNode*>& changed)
{
    checked_ = state;
    // Each changed child is announced after its own subtree, as a recursive walk would.
    struct Frame {
        Node* node;
        Node* child;
    };
    std::vector<Frame> stack{{this, firstChild_}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (!f.child) {
            Node* done = f.node;
            stack.pop_back();
            if (!stack.empty()) {
                // The starting node's frame has nothing above it, so it is never added to changed.
                changed.push_back(done);
                stack.back().child = done->next_;
            }
            continue;
        }
        Node* c = f.child;
        // A child already in the target state is skipped together with its whole subtree.
        if (c->checked_ != state) {
            c->checked_ = state;
            stack.push_back({c, c->firstChild_});
        } else {
            f.child = c->next_;
        }
    }
}

void TKZMExtTreeViewNode::SetCheckChild(TKZMCheckState state)
{
    // Only 0 and 1 can be set; 2 is only derived. The comparison uses the stored checked_, not
    // GetState().
    if (state == checked_ || state > 1)
        return;
    std::vector<Node*> changed;
    // Unlike SetChecked, the ancestors are neither recomputed nor repainted here.
    storeSubtreeState(state, changed);
    if (view_)
        view_->announceStates(changed);
}

void TKZMExtTreeViewNode::SetChecked(TKZMCheckState state)
{
    if (state == checked_ || state > 1)
        return;
    std::vector<Node*> changed;
    storeSubtreeState(state, changed);
    // The ancestors are recomputed only after the subtree holds its new state, so their scans see
    // it; their changes are announced after the subtree's.
    const std::vector<Node*> ancestors = storeStatesUpward(parent_);
    changed.insert(changed.end(), ancestors.begin(), ancestors.end());
    TKZMExtTreeView* view = view_;
    if (!view)
        return;
    view->announceStates(changed);
    view->Invalidate();
}

// ---- expanding, selecting

void TKZMExtTreeViewNode::SetExpanded(bool expanded)
{
    // Expansion goes entirely through the view; a node without a view cannot change its expanded
    // state here.
    if (view_)
        view_->changeNodeExpanded(this, expanded);
}

void TKZMExtTreeViewNode::setExpandedSubtree(bool expanded)
{
    // Every descendant, parents before children, each with its events; a handler may
    // delete nodes on the way.
    std::vector<TKZMNodeWatch> watches;
    // Pre-order walk over parent pointers, climbing until a node with a next sibling; reaching
    // this ends the walk.
    for (Node* n = firstChild_; n && n != this;) {
        // Watches let expandNodes skip descendants that an expand or collapse handler deletes
        // before their turn.
        watches.emplace_back(n);
        if (n->firstChild_) {
            n = n->firstChild_;
            continue;
        }
        while (n != this && !n->next_)
            n = n->parent_;
        n = n != this ? n->next_ : nullptr;
    }
    view_->expandNodes(watches, expanded);
}

void TKZMExtTreeViewNode::Expand(bool recursive)
{
    // SetExpanded can run handlers that delete this node; a null Get() then skips the recursive
    // step.
    TKZMNodeWatch self(this);
    SetExpanded(true);
    if (recursive && self.Get())
        setExpandedSubtree(true);
}

void TKZMExtTreeViewNode::Collapse(bool recursive)
{
    TKZMNodeWatch self(this);
    SetExpanded(false);
    if (recursive && self.Get())
        setExpandedSubtree(false);
}

void TKZMExtTreeViewNode::SetSelected(bool selected)
{
    // Only a visible node with a view can change selection.
    if (selected == selected_ || !GetVisible() || !view_)
        return;
    view_->changeNodeSelected(this, selected);
}

void TKZMExtTreeViewNode::Delete() { nodes_->Delete(this); }

void TKZMExtTreeViewNode::DeleteChildren()
{
    if (!firstChild_)
        return;
    // The children are gathered first because removeSubtrees unlinks each one, which breaks the
    // next_ chain.
    std::vector<Node*> children;
    for (Node* c = firstChild_; c; c = c->next_)
        children.push_back(c);
    nodes_->removeSubtrees(children, this);
}

void TKZMExtTreeViewNode::MakeVisible()
{
    if (view_)
        view_->SetVisibleNode(this);
}

void TKZMExtTreeViewNode::EditText()
{
    if (view_ && !view_->ReadOnly())
        view_->StartEditing(this);
}

void TKZMExtTreeViewNode::MoveTo(TKZMExtTreeViewNode* destination, TNodeAttachMode mode)
{
    // Moves stay within one collection.
    if (!destination || destination->nodes_ != nodes_)
        return;
    // Rejects a destination that is this node or inside its subtree, which would make the tree a
    // cycle.
    for (const Node* a = destination; a; a = a->parent_)
        if (a == this)
            return;
    // Unlinking first means a naAddFirst position read from destination's parent can no longer be
    // this node.
    nodes_->unlink(this);
    switch (mode) {
    // naAdd appends the node after the last sibling of destination; a root destination appends it
    // to the roots.
    case naAdd: nodes_->link(this, destination->parent_, nullptr); break;
    case naAddFirst:
        nodes_->link(this, destination->parent_,
                     destination->parent_ ? destination->parent_->firstChild_ : nodes_->firstRoot_);
        break;
    case naAddChild: nodes_->link(this, destination, nullptr); break;
    case naAddChildFirst: nodes_->link(this, destination, destination->firstChild_); break;
    case naInsert: nodes_->link(this, destination->parent_, destination); break;
    }
    // Check states are not recomputed after a move.
    nodes_->changed();
}

// ---------------------------------------------------------------- watch

TKZMNodeWatch::TKZMNodeWatch(TKZMExtTreeViewNode* node)
    : node_(node), life_(node ? node->lifeGuard_.MakeToken() : TLifeToken())
{
}

// ---------------------------------------------------------------- collection

TKZMExtTreeViewNodes::TKZMExtTreeViewNodes(TKZMExtTreeView* view) : view_(view) {}

TKZMExtTreeViewNodes::~TKZMExtTreeViewNodes()
{
    // flat_ owns every node, so each node is deleted once here without walking the tree.
    for (Node* n : flat_)
        delete n;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::GetItem(int index) const
{
    return index >= 0 && index < GetItemsCount() ? flat_[static_cast<std::size_t>(index)] : nullptr;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::make(const std::string& text)
{
    // The node is unlinked and missing from flat_ until place() adds it.
    Node* node = new Node(this, view_);
    node->text_ = text;
    return node;
}

void TKZMExtTreeViewNodes::link(TKZMExtTreeViewNode* node, TKZMExtTreeViewNode* parent, TKZMExtTreeViewNode* before)
{
    // References to either the parent's child list ends or the root list ends let the same code
    // edit both.
    Node*& first = parent ? parent->firstChild_ : firstRoot_;
    Node*& last = parent ? parent->lastChild_ : lastRoot_;
    // The view is told before any pointer changes.
    if (view_)
        view_->shapeChanged();
    node->parent_ = parent;
    node->next_ = before;
    // With no before the node goes after last; with before=b in [a,b] the node takes a as prev,
    // giving [a,node,b].
    node->prev_ = before ? before->prev_ : last;
    if (node->prev_)
        node->prev_->next_ = node;
    else
        first = node;
    if (before)
        before->prev_ = node;
    else
        last = node;
}

void TKZMExtTreeViewNodes::unlink(TKZMExtTreeViewNode* node)
{
    if (view_)
        view_->shapeChanged();
    Node*& first = node->parent_ ? node->parent_->firstChild_ : firstRoot_;
    Node*& last = node->parent_ ? node->parent_->lastChild_ : lastRoot_;
    if (node->prev_)
        node->prev_->next_ = node->next_;
    else
        first = node->next_;
    if (node->next_)
        node->next_->prev_ = node->prev_;
    else
        last = node->prev_;
    // The detached node keeps its own children, so the whole subtree moves with it.
    node->prev_ = node->next_ = nullptr;
    node->parent_ = nullptr;
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::place(TKZMExtTreeViewNode* node, TKZMExtTreeViewNode* parent,
                                                 TKZMExtTreeViewNode* before, bool marksChildren)
{
    link(node, parent, before);
    // flatIndex_ is the node's position in flat_; removeSubtrees keeps it current when it
    // compacts.
    node->flatIndex_ = GetItemsCount();
    flat_.push_back(node);
    if (marksChildren && view_)
        view_->anyChildren_ = true;
    TKZMNodeWatch watch(node);
    // A new child copies its parent's stored state; SetChecked ignores 2 and may run handlers that
    // delete the node, so the watch's value is returned and can be nullptr.
    if (parent)
        node->SetChecked(parent->checked_);
    changed();
    return watch.Get();
}

void TKZMExtTreeViewNodes::changed()
{
    if (!updating_ && view_)
        view_->nodesChanged();
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::Add(TKZMExtTreeViewNode* sibling, const std::string& text)
{
    // A null sibling appends a new root.
    return place(make(text), sibling ? sibling->parent_ : nullptr, nullptr, false);
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::AddFirst(TKZMExtTreeViewNode* sibling, const std::string& text)
{
    Node* parent = sibling ? sibling->parent_ : nullptr;
    return place(make(text), parent, parent ? parent->firstChild_ : firstRoot_, false);
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::AddChild(TKZMExtTreeViewNode* parent, const std::string& text)
{
    // A null parent adds a root, yet the view's anyChildren_ is still set.
    return place(make(text), parent, nullptr, true);
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::AddChildFirst(TKZMExtTreeViewNode* parent, const std::string& text)
{
    return place(make(text), parent, parent ? parent->firstChild_ : firstRoot_, true);
}

TKZMExtTreeViewNode* TKZMExtTreeViewNodes::Insert(TKZMExtTreeViewNode* node, const std::string& text)
{
    // A null node inserts before the first root.
    return place(make(text), node ? node->parent_ : nullptr, node ? node : firstRoot_, false);
}

void TKZMExtTreeViewNodes::Delete(TKZMExtTreeViewNode* node)
{
    if (!node || node->nodes_ != this)
        return;
    Node* parent = node->parent_;
    removeSubtrees({node}, parent);
}

void TKZMExtTreeViewNodes::removeSubtrees(const std::vector<TKZMExtTreeViewNode*>& tops,
                                          TKZMExtTreeViewNode* formerParent)
{
    // All doomed nodes are unlinked and gathered before any is announced or freed, so the view
    // sees whole nodes and flat_ never holds a freed pointer.
    std::vector<Node*> doomed;
    for (Node* top : tops) {
        unlink(top);
        // The subtree, walked without recursion.
        for (Node* n = top; n;) {
            doomed.push_back(n);
            if (n->firstChild_) {
                n = n->firstChild_;
                continue;
            }
            while (n != top && !n->next_)
                n = n->parent_;
            n = n != top ? n->next_ : nullptr;
        }
    }
    for (Node* n : doomed) {
        if (view_)
            view_->nodeDeleting(n);
        // -1 marks a node for removal in the compaction below, which keeps survivors in their
        // order and renumbers them.
        n->flatIndex_ = -1;
    }
    std::size_t kept = 0;
    for (Node* n : flat_)
        if (n->flatIndex_ >= 0) {
            n->flatIndex_ = static_cast<int>(kept);
            flat_[kept++] = n;
        }
    flat_.resize(kept);
    ++deletions_;
    for (Node* n : doomed)
        delete n;
    // The former ancestors take the state their remaining children give, silently.
    Node::storeStatesUpward(formerParent);
    if (view_)
        view_->anyChildren_ = view_->EnableChildrens();
    changed();
}

void TKZMExtTreeViewNodes::Clear()
{
    // Every node is announced while all of them are still alive.
    for (Node* n : flat_)
        if (view_)
            view_->nodeDeleting(n);
    std::vector<Node*> doomed;
    // flat_ is emptied before the deletes, so nothing reached from the view during them finds
    // freed nodes there.
    doomed.swap(flat_);
    firstRoot_ = lastRoot_ = nullptr;
    ++deletions_;
    if (view_)
        view_->shapeChanged();
    for (Node* n : doomed)
        delete n;
    if (view_)
        view_->anyChildren_ = false;
    changed();
}

void TKZMExtTreeViewNodes::EndUpdate()
{
    // changed() is suppressed while updating_ is set; clearing the flag and reporting once sends
    // the accumulated change. There is no nesting count.
    updating_ = false;
    changed();
}
