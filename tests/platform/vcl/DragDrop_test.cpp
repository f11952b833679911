/*
 * Tests drag and drop by sending synthetic Qt mouse and key events to the source control's widget,
 * then checking the order of OnDragOver, OnDragDrop and OnEndDrag calls recorded in one shared
 * log. The fixture builds a shown form with a picture source and a plain target side by side, and
 * wires both controls to log entries of the form "name:state". Each test starts a drag in one of
 * three ways: a press in automatic mode, BeginDrag, or a call from OnMouseDown. It then moves,
 * releases, cancels, steals capture or frees the source, and checks the global drag object, cursor
 * and capture afterwards.
 */
#include "platform/vcl/DragObjects.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/Windowing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A control that shows a drag picture of one red image, its hot spot at (3, 4).
class TPictureSource : public TCustomControl {
public:
    // The image list is owned by the control itself, so it lives exactly as long as the source.
    explicit TPictureSource(TComponent* owner) : TCustomControl(owner), images_(this)
    {
        images_.SetSize(10, 10);
        TBitmap picture(10, 10);
        picture.Canvas()->Brush()->SetColor(clRed);
        picture.Canvas()->FillRect(TRect(0, 0, 10, 10));
        // The whole picture is red, so no pixel of it matches the fuchsia mask colour.
        images_.AddMasked(&picture, clFuchsia);
        // Image 0 is the drag picture, with its hot spot 3 right and 4 down; the picture test
        // expects the picture's position to be the pointer minus (3, 4).
        images_.SetDragImage(0, 3, 4);
    }
    // The drag machinery takes its picture from here; the picture test reads images_ directly to
    // check what the drag did to it.
    TDragImageList* GetDragImages() override { return &images_; }
    TDragImageList images_;
};

// Two controls side by side on a shown form; every drag call is written to the log.
class DragTest : public ::testing::Test {
protected:
    // The source spans x 10–90 and the target spans x 150–230 of the form's client area, so moving
    // between them always crosses a gap that belongs to neither control.
    void SetUp() override
    {
        form.SetBounds(100, 100, 300, 120);
        source = new TPictureSource(&form);
        source->SetParent(&form);
        source->SetBounds(10, 10, 80, 80);
        target = new TCustomControl(&form);
        target->SetParent(&form);
        target->SetBounds(150, 10, 80, 80);
        form.Show();
        Watch(source, "S");
        Watch(target, "T");
        // endTarget starts as a non-null sentinel, so a test can tell an end with a null target
        // from no end at all.
        source->OnEndDrag = [this](TObject*, TObject* t, int x, int y) {
            endTarget = t;
            endAt = TPoint(x, y);
            log.push_back("end");
        };
    }
    void TearDown() override
    {
        form.Hide();
        Mouse->DragImmediate = true;
    }

    void Watch(TControl* control, const std::string& name)
    {
        // The state indexes the names array directly, which relies on TDragState listing enter,
        // leave and move in that order. Only "T" ever accepts, and only while targetAccepts is
        // set, so the source always refuses.
        control->OnDragOver = [this, name](TObject*, TObject* src, int, int, TDragState state, bool& accept) {
            static const char* const names[] = {"enter", "leave", "move"};
            log.push_back(name + ":" + names[state]);
            lastSource = src;
            accept = name == "T" && targetAccepts;
        };
        // dropAt keeps the point the drop reports, which the tests compare with the release point
        // rather than the last move.
        control->OnDragDrop = [this, name](TObject*, TObject* src, int x, int y) {
            log.push_back(name + ":drop");
            lastSource = src;
            dropAt = TPoint(x, y);
        };
    }

    // A mouse event for the pressed control's window at a point of the control given.
    void Pointer(QEvent::Type type, TWinControl* over, int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        // Every event goes to the source's widget, as it would while the pressed control holds the
        // capture; `over` only names the control whose coordinates x and y are given in. For
        // example, target (20, 30) lies at form (170, 40), which is source-local (160, 30).
        QWidget* receiver = WidgetOf(source);
        const QPointF global = WidgetOf(over)->mapToGlobal(QPointF(x, y));
        // Press and move report the button as held, and a release reports nothing held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        // A move changes no button, so it carries NoButton as its event button.
        QMouseEvent e(type, receiver->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, Qt::NoModifier);
        QApplication::sendEvent(receiver, &e);
    }
    void Escape()
    {
        // The key goes to the source's widget, the one that holds the drag.
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(source), &e);
    }

    TForm form{nullptr};
    TPictureSource* source = nullptr;
    TCustomControl* target = nullptr;
    std::vector<std::string> log;
    TObject* lastSource = nullptr;
    // The sentinel value 1 is never a real target.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    // (-1, -1) means the end or drop has not happened yet.
    TPoint endAt{-1, -1};
    TPoint dropAt{-1, -1};
    bool targetAccepts = true;
};

using Log = std::vector<std::string>;

// Counts destructor runs, so a test can see that the layer deleted the Ex object it was given. The
// counter is static and keeps counting across tests, which is why the test reads it before the
// drag starts.
struct TCountedObject : TDragControlObjectEx {
    using TDragControlObjectEx::TDragControlObjectEx;
    ~TCountedObject() override { ++freed; }
    static inline int freed = 0;
};

} // namespace

TEST_F(DragTest, AutomaticDragEntersMovesLeavesAndDrops)
{
    source->SetDragMode(dmAutomatic);
    source->SetDragCursor(crHandPoint);
    bool pressed = false;
    source->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { pressed = true; };

    // In automatic mode the press itself starts the drag, so OnMouseDown never fires. The source
    // is asked at once and refuses, which leaves the no-drop cursor showing.
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    EXPECT_FALSE(pressed); // the drag took the press
    EXPECT_TRUE(source->Dragging());
    EXPECT_EQ(log, (Log{"S:enter", "S:move"}));
    EXPECT_EQ(lastSource, source); // no drag object supplied: the control is the source
    EXPECT_EQ(ActiveDragCursor(), crNoDrop);

    log.clear();
    // Moving from source to target tells the old control it was left before the new one is entered
    // and moved over.
    Pointer(QEvent::MouseMove, target, 20, 30);
    EXPECT_EQ(log, (Log{"S:leave", "T:enter", "T:move"}));
    EXPECT_EQ(ActiveDragCursor(), crHandPoint); // the accepting target shows DragCursor
    EXPECT_EQ(ActiveDragObject()->DragTarget, target);
    EXPECT_EQ(ActiveDragObject()->DragTargetPos, TPoint(20, 30));

    log.clear();
    // Both the move and the release produce a move on the target; the target is left before the
    // drop, and the end event comes last.
    Pointer(QEvent::MouseMove, target, 25, 30);
    Pointer(QEvent::MouseButtonRelease, target, 25, 31);
    EXPECT_EQ(log, (Log{"T:move", "T:move", "T:leave", "T:drop", "end"}));
    EXPECT_EQ(dropAt, TPoint(25, 31));
    EXPECT_EQ(endTarget, target);
    EXPECT_EQ(endAt, TPoint(25, 31));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(ActiveDragObject(), nullptr);
    EXPECT_EQ(ActiveDragCursor(), crDefault);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DragTest, RefusedDropAndEscapeCancel)
{
    source->SetDragMode(dmAutomatic);
    targetAccepts = false;
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    Pointer(QEvent::MouseMove, target, 5, 5);
    EXPECT_EQ(ActiveDragCursor(), crNoDrop);
    log.clear();
    // A release over a refusing target drops nothing: the end event reports a null target and the
    // point (0, 0).
    Pointer(QEvent::MouseButtonRelease, target, 5, 5);
    EXPECT_EQ(log, (Log{"T:leave", "end"}));
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_EQ(endAt, TPoint(0, 0));

    targetAccepts = true;
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    Pointer(QEvent::MouseMove, target, 5, 5);
    log.clear();
    Escape();
    EXPECT_EQ(log, (Log{"T:leave", "end"}));
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_FALSE(source->Dragging());
    // The release after the cancel is an ordinary one again.
    Pointer(QEvent::MouseButtonRelease, target, 5, 5);
    // The log still holds only the two entries from the cancel.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(DragTest, ThresholdBeforeADelayedDragAndAClickBelowIt)
{
    // BeginDrag(false, 8) delays the drag until the pointer has moved 8 pixels away from the
    // press.
    source->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { source->BeginDrag(false, 8); };
    int clicks = 0;
    source->OnClick = [&](TObject*) { ++clicks; };

    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    EXPECT_TRUE(source->Dragging());
    // From (20, 20), an offset of (5, 6) reaches 8 on neither axis; at (20, 28) the vertical
    // offset is exactly 8, and targets are asked from then on.
    Pointer(QEvent::MouseMove, source, 25, 26);
    EXPECT_TRUE(log.empty()); // under the threshold nobody is asked
    EXPECT_EQ(ActiveDragCursor(), crDefault);
    Pointer(QEvent::MouseMove, source, 20, 28);
    EXPECT_EQ(log, (Log{"S:enter", "S:move"}));
    Escape();

    // Released before the threshold: the drag ends unseen by targets.
    log.clear();
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    // The pointer has moved only 1 pixel, so the drag ends without any target being asked, and the
    // press and release still count as a click.
    Pointer(QEvent::MouseButtonRelease, source, 21, 20);
    EXPECT_EQ(log, (Log{"end"}));
    EXPECT_FALSE(source->Dragging());
    EXPECT_GE(clicks, 1);
}

TEST_F(DragTest, LostCaptureCancels)
{
    source->SetDragMode(dmAutomatic);
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    Pointer(QEvent::MouseMove, target, 5, 5);
    log.clear();
    // Moving capture to another window cancels the drag, but the capture stays where it was set.
    // It is released again so later tests start with no capture.
    SetCapture(target->Handle());
    EXPECT_EQ(log, (Log{"T:leave", "end"}));
    EXPECT_EQ(endTarget, nullptr);
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(GetCapture(), target->Handle());
    ReleaseCapture();
}

TEST_F(DragTest, SuppliedDragObjectIsTheSourceAndAnExObjectIsFreed)
{
    const int freedBefore = TCountedObject::freed;
    TDragObject* supplied = nullptr;
    // An object supplied by OnStartDrag is what targets receive as their source, instead of the
    // control.
    source->OnStartDrag = [&](TObject*, TDragObject*& object) { object = supplied = new TCountedObject(source); };
    // BeginDrag(true) starts immediately without a press, so the moves alone drive the drag.
    source->BeginDrag(true);
    Pointer(QEvent::MouseMove, target, 5, 5);
    EXPECT_EQ(lastSource, supplied);
    Pointer(QEvent::MouseButtonRelease, target, 5, 5);
    EXPECT_EQ(lastSource, supplied);
    EXPECT_EQ(endTarget, target);
    // The layer deletes the Ex object after the drop, exactly once.
    EXPECT_EQ(TCountedObject::freed, freedBefore + 1);
}

TEST_F(DragTest, DragPictureShowsOverControlsThatDisplayIt)
{
    // Only the target displays drag pictures, so the picture appears over it and hides again over
    // the source.
    target->SetControlStyle(target->ControlStyle() << csDisplayDragImage);
    const TPoint onSource = source->ClientToScreen(TPoint(5, 5));
    // Putting the pointer on the source first makes the drag start over a control that does not
    // display the picture.
    SetCursorPos(onSource.x, onSource.y);
    source->BeginDrag(true);
    TDragImageList& images = source->images_;
    EXPECT_TRUE(images.Dragging());
    EXPECT_FALSE(images.DragImageVisible()); // the source does not display drag pictures

    Pointer(QEvent::MouseMove, target, 30, 40);
    EXPECT_TRUE(images.DragImageVisible());
    const TPoint pointer = target->ClientToScreen(TPoint(30, 40));
    // The picture is placed at the pointer minus its hot spot (3, 4).
    EXPECT_EQ(images.DragImagePos(), TPoint(pointer.x - 3, pointer.y - 4));

    Pointer(QEvent::MouseMove, source, 30, 40);
    EXPECT_FALSE(images.DragImageVisible());
    source->EndDrag(false);
    EXPECT_FALSE(images.Dragging());
}

TEST_F(DragTest, FreeingTheDraggedControlEndsTheDrag)
{
    source->SetDragMode(dmAutomatic);
    Pointer(QEvent::MouseButtonPress, source, 20, 20);
    // The fixture pointer is cleared because the object it pointed to is gone.
    delete source;
    source = nullptr;
    EXPECT_EQ(ActiveDragObject(), nullptr);
    EXPECT_EQ(ActiveDragCursor(), crDefault);
    EXPECT_EQ(GetCapture(), nullptr);
}
