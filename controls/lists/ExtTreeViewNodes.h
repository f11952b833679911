#pragma once
// The data of the extended tree view: sub-items, nodes and the node collection.
//
// The tree's shape lives in the node links (parent, first and last child, previous and
// next sibling). The collection also keeps every node in creation order (the flat list)
// and each node knows its place in it, so absolute indexes cost nothing and the last
// sibling is one link away. Deep trees are walked with loops, never with recursion.
#include "platform/vcl/Colors.h"
#include "platform/vcl/LifeGuard.h"
#include "platform/vcl/ListView.h" // TDisplayCode, shared with the list views
#include "platform/vcl/Types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKZMExtTreeView;
class TKZMExtTreeViewNodes;

// 0 unchecked, 1 checked, 2 grayed (children mixed).
using TKZMCheckState = unsigned char;
enum TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

class TKZMExtTreeSubItem {
public:
    explicit TKZMExtTreeSubItem(std::string text) : text_(std::move(text)) {}

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);

    // Called after every change; the list hands its own callback to its items.
    std::function<void()> OnChange;

private:
    void changed() const
    {
        if (OnChange)
            OnChange();
    }
    std::string text_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
};

// The texts of columns 1..n of one node.
class TKZMExtTreeSubItems {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // None outside 0..Count()-1.
    TKZMExtTreeSubItem* GetSubItem(int index) const;
    TKZMExtTreeSubItem* Add(const std::string& text);
    // Before position index, for 0 <= index < Count() only.
    void Insert(int index, const std::string& text);
    void Delete(int index);
    void ClearSubItems();

    std::function<void()> OnChange;

private:
    TKZMExtTreeSubItem* make(const std::string& text);
    void changed() const
    {
        if (OnChange)
            OnChange();
    }
    std::vector<std::unique_ptr<TKZMExtTreeSubItem>> items_;
};

class TKZMExtTreeViewNode {
public:
    ~TKZMExtTreeViewNode();
    TKZMExtTreeViewNode(const TKZMExtTreeViewNode&) = delete;
    TKZMExtTreeViewNode& operator=(const TKZMExtTreeViewNode&) = delete;

    TKZMExtTreeView* Owner() const { return view_; }
    TKZMExtTreeViewNodes* Nodes() const { return nodes_; }
    TKZMExtTreeViewNode* Parent() const { return parent_; }

    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    bool UseBGColor() const { return useBGColor_; }
    void SetUseBGColor(bool use);
    TColor BGColor() const { return bgColor_; }
    void SetBGColor(TColor color);
    TKZMCheckState Checked() const { return checked_; }
    // Checks or unchecks the node with its subtree and recomputes its ancestors; 2 is ignored.
    void SetChecked(TKZMCheckState state);
    // Checks or unchecks the subtree only; 2 is ignored.
    void SetCheckChild(TKZMCheckState state);
    bool Expanded() const { return expanded_; }
    void SetExpanded(bool expanded);
    bool Selected() const { return selected_; }
    void SetSelected(bool selected);
    TKZMExtTreeSubItems* SubItems() const { return subItems_.get(); }

    bool GetVisible() const;
    int GetIndex() const;
    int GetCount() const;
    bool GetHasChildren() const { return firstChild_ != nullptr; }
    int GetLevel() const;
    int GetAbsoluteIndex() const { return flatIndex_; }
    TKZMExtTreeViewNode* GetChildItem(int index) const;
    TKZMExtTreeViewNode* GetFirstChild() const { return firstChild_; }
    TKZMExtTreeViewNode* GetLastChild() const { return lastChild_; }
    TKZMExtTreeViewNode* GetNextSibling() const { return next_; }
    TKZMExtTreeViewNode* GetPrevSibling() const { return prev_; }
    TKZMExtTreeViewNode* GetNextChild(const TKZMExtTreeViewNode* child) const;
    TKZMExtTreeViewNode* GetPrevChild(const TKZMExtTreeViewNode* child) const;
    // Depth-first successor.
    TKZMExtTreeViewNode* GetNext() const;
    TKZMExtTreeViewNode* GetNextVisible() const;
    TKZMExtTreeViewNode* GetPrevVisible() const;
    // The node shown just before this visible one.
    TKZMExtTreeViewNode* GetPrev() const;
    // Display-order neighbours of a node that is shown (all its ancestors expanded).
    static TKZMExtTreeViewNode* NextShown(const TKZMExtTreeViewNode* node);
    static TKZMExtTreeViewNode* PrevShown(const TKZMExtTreeViewNode* node);
    bool IsFirstNode() const { return !parent_ && !prev_; }
    bool HasAsParent(const TKZMExtTreeViewNode* node) const { return node && parent_ == node; }
    int IndexOf(const TKZMExtTreeViewNode* child) const;

    void Expand(bool recursive);
    void Collapse(bool recursive);
    void Delete();
    void DeleteChildren();
    void MakeVisible();
    void EditText();
    void MoveTo(TKZMExtTreeViewNode* destination, TNodeAttachMode mode);
    TRect DisplayRect(TDisplayCode code) const;
    // The check state the children give: 0 none checked, 1 all checked, 2 mixed.
    TKZMCheckState GetState() const;

private:
    friend class TKZMExtTreeViewNodes;
    friend class TKZMExtTreeView;
    friend class TKZMNodeWatch;
    TKZMExtTreeViewNode(TKZMExtTreeViewNodes* nodes, TKZMExtTreeView* view);
    // GetState of a node with children, taking `knownState` for `knownChild` instead of
    // computing it again (a walk up the ancestors visits each subtree once).
    TKZMCheckState stateWith(const TKZMExtTreeViewNode* knownChild, TKZMCheckState knownState) const;
    // Recomputes the stored states from `first` up to the root; the nodes that changed.
    static std::vector<TKZMExtTreeViewNode*> storeStatesUpward(TKZMExtTreeViewNode* first);
    void repaintIfVisible() const;
    void setExpandedSubtree(bool expanded);
    // Stores the state in the node and its subtree; the nodes below that changed, in the
    // order they are announced (each after its own subtree).
    void storeSubtreeState(TKZMCheckState state, std::vector<TKZMExtTreeViewNode*>& changed);

    TKZMExtTreeViewNode* prev_ = nullptr;
    TKZMExtTreeViewNode* next_ = nullptr;
    TKZMExtTreeViewNode* parent_ = nullptr;
    TKZMExtTreeViewNode* firstChild_ = nullptr;
    TKZMExtTreeViewNode* lastChild_ = nullptr;
    TColor bgColor_ = clWhite;
    TKZMCheckState checked_ = 0;
    bool expanded_ = false;
    TKZMExtTreeView* view_;
    int imageIndex_ = -1;
    TKZMExtTreeViewNodes* nodes_;
    bool selected_ = false;
    int selectedIndex_ = -1;
    std::unique_ptr<TKZMExtTreeSubItems> subItems_;
    std::string text_;
    bool useBGColor_ = false;
    int flatIndex_ = -1;
    TLifeGuard lifeGuard_;
    // The node's place in the view's list of shown rows, valid while the stamp matches.
    int shownRow_ = -1;
    std::uint64_t rowStamp_ = 0;
};

// A node that may be deleted by an event handler: Get() answers none once it is gone.
class TKZMNodeWatch {
public:
    TKZMNodeWatch() = default;
    explicit TKZMNodeWatch(TKZMExtTreeViewNode* node);
    TKZMExtTreeViewNode* Get() const { return life_.Alive() ? node_ : nullptr; }

private:
    TKZMExtTreeViewNode* node_ = nullptr;
    TLifeToken life_;
};

class TKZMExtTreeViewNodes {
public:
    explicit TKZMExtTreeViewNodes(TKZMExtTreeView* view);
    ~TKZMExtTreeViewNodes();
    TKZMExtTreeViewNodes(const TKZMExtTreeViewNodes&) = delete;
    TKZMExtTreeViewNodes& operator=(const TKZMExtTreeViewNodes&) = delete;

    TKZMExtTreeView* Owner() const { return view_; }
    // The flat list: every node in creation order; none outside it.
    TKZMExtTreeViewNode* GetItem(int index) const;
    int GetItemsCount() const { return static_cast<int>(flat_.size()); }
    TKZMExtTreeViewNode* GetFirstNode() const { return firstRoot_; }
    TKZMExtTreeViewNode* GetLastRoot() const { return lastRoot_; }

    TKZMExtTreeViewNode* Add(TKZMExtTreeViewNode* sibling, const std::string& text);
    TKZMExtTreeViewNode* AddFirst(TKZMExtTreeViewNode* sibling, const std::string& text);
    TKZMExtTreeViewNode* AddChild(TKZMExtTreeViewNode* parent, const std::string& text);
    TKZMExtTreeViewNode* AddChildFirst(TKZMExtTreeViewNode* parent, const std::string& text);
    TKZMExtTreeViewNode* Insert(TKZMExtTreeViewNode* node, const std::string& text);
    void Delete(TKZMExtTreeViewNode* node);
    void Clear();
    // A flag, not a counter: one EndUpdate ends any number of BeginUpdate.
    void BeginUpdate() { updating_ = true; }
    void EndUpdate();
    bool Updating() const { return updating_; }

    // Grows with every deletion: a sort compares it to know whether a comparison handler
    // deleted nodes.
    std::uint64_t Deletions() const { return deletions_; }

private:
    friend class TKZMExtTreeViewNode;
    friend class TKZMExtTreeView;
    TKZMExtTreeViewNode* make(const std::string& text);
    // Links the new node and finishes the adding (check state, scroll range, repaint).
    TKZMExtTreeViewNode* place(TKZMExtTreeViewNode* node, TKZMExtTreeViewNode* parent, TKZMExtTreeViewNode* before,
                               bool marksChildren);
    // Links `node` under `parent` before `before` (at the end when none).
    void link(TKZMExtTreeViewNode* node, TKZMExtTreeViewNode* parent, TKZMExtTreeViewNode* before);
    void unlink(TKZMExtTreeViewNode* node);
    // Removes the subtrees (all under `formerParent`) and their nodes from the flat list
    // in one pass.
    void removeSubtrees(const std::vector<TKZMExtTreeViewNode*>& tops, TKZMExtTreeViewNode* formerParent);
    void changed();

    TKZMExtTreeView* view_;
    std::vector<TKZMExtTreeViewNode*> flat_;
    TKZMExtTreeViewNode* firstRoot_ = nullptr;
    TKZMExtTreeViewNode* lastRoot_ = nullptr;
    bool updating_ = false;
    std::uint64_t deletions_ = 0;
};
