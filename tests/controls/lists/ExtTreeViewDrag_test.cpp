// Dragging rows of the tree and the embedded control's window region, on a shown form.
#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Node = TKZMExtTreeViewNode;

// The tree is owned by the form and destroyed with it; the form is shown so that real mouse events
// reach it.
struct TreeDragging : ::testing::Test {
    void SetUp() override
    {
        form.SetBounds(100, 100, 300, 260);
        tree = new TKZMExtTreeView(&form);
        tree->SetParent(&form);
        tree->SetBounds(10, 10, 200, 200);
        for (int i = 0; i < 6; ++i)
            roots.push_back(tree->Nodes()->Add(nullptr, "r" + std::to_string(i)));
        form.Show();
    }
    void TearDown() override { form.Hide(); }

    // The bitmap is discarded; painting makes the tree place its embedded control, which the
    // region checks rely on.
    void paint()
    {
        TBitmap image(tree->Width(), tree->Height());
        tree->PaintToBitmap(&image);
    }
    // A point 8 px below the top of the row, measured below the header.
    int rowY(Node* n) { return tree->HeaderShown() + tree->GetItemPosition(n) + 8; }
    // A mouse event for the tree's window (which holds the button) at a point of the tree.
    void pointer(QEvent::Type type, int x, int y, bool held = true)
    {
        QWidget* receiver = WidgetOf(tree);
        const QPointF global = receiver->mapToGlobal(QPointF(x, y));
        // The local position comes from the global one. Moves carry no button of their own, only
        // the held state, and a release holds none.
        QMouseEvent e(type, receiver->mapFromGlobal(global), global,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      held && type != QEvent::MouseButtonRelease ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(receiver, &e);
    }

    TForm form{nullptr};
    TKZMExtTreeView* tree = nullptr;
    std::vector<Node*> roots;
};

} // namespace

TEST_F(TreeDragging, ARowDraggedOntoAnotherIsDroppedThere)
{
    tree->SetDragMode(dmAutomatic);
    std::vector<std::string> log;
    tree->OnDragOver = [&](TObject*, TObject* source, int, int, TDragState, Node* node, bool& accept) {
        accept = source == tree && node != nullptr;
        if (node && tree->DropTarget() == node->GetAbsoluteIndex())
            log.push_back("over " + node->Text());
    };
    tree->OnDragDrop = [&](TObject*, TObject*, int, int, Node* node) {
        log.push_back("drop on " + node->Text());
        roots[1]->MoveTo(node, naAddChild);
    };
    tree->OnEndDrag = [&](TObject*, TObject* target, int, int, Node*) {
        log.push_back(target == tree ? "end here" : "end elsewhere");
    };
    // The press selects the row, and a 6 px move with the button held starts the drag.
    pointer(QEvent::MouseButtonPress, 40, rowY(roots[1]));
    EXPECT_TRUE(roots[1]->Selected());
    pointer(QEvent::MouseMove, 40, rowY(roots[1]) + 6);
    ASSERT_TRUE(tree->Dragging());
    pointer(QEvent::MouseMove, 40, rowY(roots[4]));
    // While dragging, DropTarget is the absolute index of the row under the pointer; it returns to
    // -1 once the drag ends.
    EXPECT_EQ(tree->DropTarget(), roots[4]->GetAbsoluteIndex());
    pointer(QEvent::MouseButtonRelease, 40, rowY(roots[4]));
    EXPECT_FALSE(tree->Dragging());
    EXPECT_EQ(tree->DropTarget(), -1);
    EXPECT_NE(std::find(log.begin(), log.end(), "over r4"), log.end());
    // The drop handler moved r1 under r4.
    EXPECT_EQ(roots[1]->Parent(), roots[4]);
    EXPECT_NE(std::find(log.begin(), log.end(), "drop on r4"), log.end());
    // The button is up: moving without it starts no second drag.
    pointer(QEvent::MouseMove, 60, rowY(roots[2]), false);
    pointer(QEvent::MouseMove, 80, rowY(roots[3]), false);
    EXPECT_FALSE(tree->Dragging());
}

TEST_F(TreeDragging, AHandlerDeletingTheRowsDuringTheDrag)
{
    tree->SetDragMode(dmAutomatic);
    // Every drag-over clears all rows, so the drop that follows has no node to give.
    tree->OnDragOver = [&](TObject*, TObject*, int, int, TDragState, Node*, bool& accept) {
        tree->Nodes()->Clear();
        accept = true;
    };
    tree->OnDragDrop = [&](TObject*, TObject*, int, int, Node* node) { EXPECT_EQ(node, nullptr); };
    pointer(QEvent::MouseButtonPress, 40, rowY(roots[0]));
    pointer(QEvent::MouseMove, 40, rowY(roots[0]) + 10);
    // The pointer moves to y 120, where no row remains.
    pointer(QEvent::MouseMove, 40, 120);
    pointer(QEvent::MouseButtonRelease, 40, 120);
    EXPECT_EQ(tree->Nodes()->GetItemsCount(), 0);
    EXPECT_FALSE(tree->Dragging());
}

TEST_F(TreeDragging, TheEmbeddedControlShowsOnlyInsideTheRows)
{
    auto* editor = new TCustomControl(&form);
    editor->SetHeight(40);
    tree->SetControl(editor);
    for (int i = 0; i < 20; ++i)
        tree->Nodes()->Add(nullptr, "more " + std::to_string(i));
    roots[1]->SetSelected(true);
    tree->VScrollBar()->SetPosition(26);
    paint();
    ASSERT_TRUE(tree->ControlRegion().has_value());
    // With the view scrolled to 26, only the editor's band from y 10 to 40 lies inside the rows.
    EXPECT_EQ(*tree->ControlRegion(), TRect(0, 10, editor->Width(), 40));
    // The window shows (and takes the mouse) only inside the band.
    EXPECT_TRUE(WidgetOf(editor)->mask().contains(QPoint(5, 20)));
    EXPECT_FALSE(WidgetOf(editor)->mask().contains(QPoint(5, 5)));
    tree->VScrollBar()->SetPosition(0);
    paint();
    EXPECT_FALSE(tree->ControlRegion().has_value());
    // Scrolled back to the top, the editor has no region and its mask is empty, so it shows
    // nowhere.
    EXPECT_TRUE(WidgetOf(editor)->mask().isEmpty());
}
