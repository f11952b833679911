/*
 * Drives the control classes with real Qt events sent to their widgets and checks what a VCL
 * program would see: painting into a bitmap or onto the shown window, mouse, key and wheel
 * handlers and their order, layout by Align and Anchors, fonts taken from the parent, cursors,
 * hints and focus. The helpers turn positions and keys into Qt events for a control's widget and
 * paint a control off screen. Most tests use the example swatch control and compare logs or pixels
 * with fixed expectations.
 */
#include "ExampleControl.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Input.h"
#include "tests/platform/vcl/MessagePumpHarness.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace vcltest;

namespace {

// Sends a Qt event to the control's window, as the window system would deliver it.
void Send(TWinControl* control, QEvent&& e) { QApplication::sendEvent(WidgetOf(control), &e); }

// Builds a mouse event at client point (x, y) and works out its screen position from the widget. A
// release reports no button still held, and a move reports no button as the one that changed.
void MouseAt(TWinControl* control, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF local(x, y);
    const QPointF global = WidgetOf(control)->mapToGlobal(local);
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    Send(control,
         QMouseEvent(type, local, global, type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier));
}

// A press followed by its release makes one keystroke. text is what typing the key produces and
// stays empty for keys such as arrows.
void Key(TWinControl* control, int key, const QString& text = QString())
{
    Send(control, QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    Send(control, QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

// The control painted into a bitmap of its size.
std::unique_ptr<TBitmap> Painted(TWinControl* control)
{
    // PaintTo draws the control at (0, 0) of the bitmap without showing any window.
    auto b = std::make_unique<TBitmap>(control->Width(), control->Height());
    control->PaintTo(b->Canvas(), 0, 0);
    return b;
}

} // namespace

TEST(ExampleControlTest, PaintsItselfIntoABitmap)
{
    TColorSwatch swatch(nullptr);
    auto b = Painted(&swatch);
    // The inside is expected green and the corners black: a fill with a frame around it.
    EXPECT_EQ(b->Canvas()->Pixel(20, 15), clGreen);
    EXPECT_EQ(b->Canvas()->Pixel(0, 0), clBlack);
    EXPECT_EQ(b->Canvas()->Pixel(39, 29), clBlack);
}

TEST(ExampleControlTest, PointerEnterAndLeaveLightTheFrame)
{
    TColorSwatch swatch(nullptr);
    int enters = 0, leaves = 0;
    swatch.OnMouseEnter = [&](TObject*) { ++enters; };
    swatch.OnMouseLeave = [&](TObject*) { ++leaves; };
    // Entering makes the swatch hot and turns its frame red. The leave below turns it back to
    // black, and each handler fires once.
    Send(&swatch, QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5)));
    EXPECT_TRUE(swatch.Hot());
    EXPECT_EQ(Painted(&swatch)->Canvas()->Pixel(0, 0), clRed);
    Send(&swatch, QEvent(QEvent::Leave)); // WM_MOUSELEAVE, then CM_MOUSELEAVE
    EXPECT_FALSE(swatch.Hot());
    EXPECT_EQ(Painted(&swatch)->Canvas()->Pixel(0, 0), clBlack);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST(ExampleControlTest, MouseEventsAndClick)
{
    TColorSwatch swatch(nullptr);
    std::vector<std::string> log;
    swatch.OnMouseDown = [&](TObject*, TMouseButton b, TShiftState s, int x, int y) {
        log.push_back("down " + std::to_string(b) + " " + std::to_string(x) + "," + std::to_string(y) +
                      (s.Contains(ssLeft) ? " left" : ""));
    };
    swatch.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    };
    swatch.OnClick = [&](TObject*) { log.push_back("click"); };
    swatch.OnDblClick = [&](TObject*) { log.push_back("double"); };
    // In the expected log, the left press carries ssLeft, and OnClick comes before OnMouseUp. The
    // right button (1) gives a down and an up but no click. A double click gives OnDblClick and
    // then a down. A press released outside still reports its up at (90, 5).
    MouseAt(&swatch, QEvent::MouseButtonPress, 3, 4);
    MouseAt(&swatch, QEvent::MouseButtonRelease, 3, 4);
    MouseAt(&swatch, QEvent::MouseButtonPress, 30, 4, Qt::RightButton);
    MouseAt(&swatch, QEvent::MouseButtonRelease, 30, 4, Qt::RightButton);
    MouseAt(&swatch, QEvent::MouseButtonDblClick, 1, 1);
    MouseAt(&swatch, QEvent::MouseButtonPress, 5, 5);
    MouseAt(&swatch, QEvent::MouseButtonRelease, 90, 5); // released outside: no click
    EXPECT_EQ(log, (std::vector<std::string>{"down 0 3,4 left", "click", "up 3,4", "down 1 30,4", "up 30,4", "double",
                                             "down 0 1,1 left", "down 0 5,5 left", "up 90,5"}));
    TPoint p;
    GetCursorPos(&p);
    EXPECT_EQ(swatch.ScreenToClient(p), Point(90, 5)); // the pointer position follows the input
}

TEST(ExampleControlTest, ReflectedKeysAreTakenBeforeTheirHandling)
{
    TColorSwatch swatch(nullptr);
    std::vector<WORD> keys;
    std::u32string typed;
    int steps = 0;
    swatch.OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    swatch.OnKeyPress = [&](TObject*, char32_t& key) { typed += key; };
    swatch.OnStep = [&](TObject*, TColor) { ++steps; };
    // An arrow key steps the colour. One step up from the starting green, 0x80 in the green
    // channel, gives 0xA0, and OnStep fires once.
    Key(&swatch, Qt::Key_Up);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(ColorToRGB(swatch.Color()), static_cast<TColor>(RGB(0, 0xA0, 0)));
    EXPECT_TRUE(keys.empty()); // CN_KEYDOWN took it
    // A letter reaches OnKeyDown as the upper-case key code 'A' and OnKeyPress as the typed
    // character 'a'.
    Key(&swatch, Qt::Key_A, "a");
    EXPECT_EQ(keys, std::vector<WORD>{'A'});
    EXPECT_EQ(typed, U"a");
}

TEST(ExampleControlTest, ApplicationHookSeesKeysFirst)
{
    HookGuard guard;
    TColorSwatch swatch(nullptr);
    int f1 = 0, keyDowns = 0;
    swatch.OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keyDowns; };
    // The hook gets each key message before the control does. Marking F1 handled keeps it from
    // reaching OnKeyDown.
    Application->OnMessage = [&](TMsg& msg, bool& handled) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
            ++f1;
            handled = true;
        }
    };
    Key(&swatch, Qt::Key_F1);
    Key(&swatch, Qt::Key_F2);
    EXPECT_EQ(f1, 1);
    EXPECT_EQ(keyDowns, 1); // F2 only
}

namespace {

class TBlueBox : public TGraphicControl {
public:
    // The box covers parent coordinates 10 to 19 in both directions, which the pixel and mouse
    // checks below rely on.
    explicit TBlueBox(TComponent* owner) : TGraphicControl(owner) { SetBounds(10, 10, 10, 10); }

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(ClientRect());
    }
};

} // namespace

TEST(ControlTest, GraphicChildIsPaintedOnItsParentAndGetsItsMouse)
{
    TColorSwatch parent(nullptr);
    parent.SetBounds(0, 0, 50, 50);
    auto* box = new TBlueBox(&parent);
    // Once its parent is set, the box is painted by the parent and gets its mouse input through
    // the parent's window.
    box->SetParent(&parent);
    auto b = Painted(&parent);
    EXPECT_EQ(b->Canvas()->Pixel(15, 15), clBlue);
    // (9, 9) and (20, 20) lie one pixel outside the box on either side, so they show the parent's
    // green.
    EXPECT_EQ(b->Canvas()->Pixel(9, 9), clGreen);
    EXPECT_EQ(b->Canvas()->Pixel(20, 20), clGreen);

    int boxClicks = 0, parentClicks = 0;
    TPoint at;
    box->OnClick = [&](TObject*) { ++boxClicks; };
    box->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { at = {x, y}; };
    parent.OnClick = [&](TObject*) { ++parentClicks; };
    // Parent point (12, 13) falls inside the box and arrives there as (2, 3), the point less the
    // box's origin (10, 10). The parent gets no click.
    MouseAt(&parent, QEvent::MouseButtonPress, 12, 13);
    MouseAt(&parent, QEvent::MouseButtonRelease, 12, 13);
    EXPECT_EQ(boxClicks, 1);
    EXPECT_EQ(parentClicks, 0);
    EXPECT_EQ(at, Point(2, 3));

    int enters = 0, leaves = 0;
    box->OnMouseEnter = [&](TObject*) { ++enters; };
    box->OnMouseLeave = [&](TObject*) { ++leaves; };
    // The first move lands inside the box and the second outside it, which gives one enter and one
    // leave.
    MouseAt(&parent, QEvent::MouseMove, 15, 15);
    MouseAt(&parent, QEvent::MouseMove, 40, 40);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
}

TEST(ControlTest, AlignAndAnchorsLayChildrenOut)
{
    TColorSwatch parent(nullptr);
    parent.SetBounds(0, 0, 200, 100);
    // The bounds and anchors are set before Align. Top and bottom take full-width strips, left
    // fills the height between them, and client takes what remains.
    auto make = [&](TAlign align, TRect r, TAnchors anchors = TAnchors() << akLeft << akTop) {
        auto* c = new TColorSwatch(&parent);
        c->SetBoundsRect(r);
        c->SetAnchors(anchors);
        c->SetParent(&parent);
        c->SetAlign(align);
        return c;
    };
    TControl* top = make(alTop, Bounds(0, 0, 5, 10));
    TControl* bottom = make(alBottom, Bounds(0, 0, 5, 20));
    TControl* left = make(alLeft, Bounds(0, 0, 30, 5));
    TControl* client = make(alClient, Bounds(0, 0, 5, 5));
    TControl* right = make(alNone, Bounds(150, 15, 40, 10), TAnchors() << akRight << akTop);
    TControl* stretch = make(alNone, Bounds(40, 30, 100, 10), TAnchors() << akLeft << akRight << akBottom);

    struct Case {
        TControl* control;
        TRect before;
        TRect after;
    };
    // With the parent at 200 by 100, top is 10 high, bottom spans 80 to 100, left spans 10 to 80
    // at 30 wide, and client takes 30 to 200 by 10 to 80. Resizing to 300 by 120 keeps right 10
    // from the right edge, so 250 to 290. It widens stretch by 100 and moves it down by 20,
    // keeping its gap to the bottom.
    const Case cases[] = {
        {top, TRect(0, 0, 200, 10), TRect(0, 0, 300, 10)},
        {bottom, TRect(0, 80, 200, 100), TRect(0, 100, 300, 120)},
        {left, TRect(0, 10, 30, 80), TRect(0, 10, 30, 100)},
        {client, TRect(30, 10, 200, 80), TRect(30, 10, 300, 100)},
        {right, TRect(150, 15, 190, 25), TRect(250, 15, 290, 25)},
        {stretch, TRect(40, 30, 140, 40), TRect(40, 50, 240, 60)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.control->BoundsRect(), c.before) << (&c - cases);
    parent.SetBounds(0, 0, 300, 120);
    for (const Case& c : cases)
        EXPECT_EQ(c.control->BoundsRect(), c.after) << (&c - cases);
}

TEST(ControlTest, ParentFontPerformAndCoordinates)
{
    TForm form(nullptr);
    form.SetBounds(100, 50, 300, 200);
    auto* child = new TColorSwatch(&form);
    child->SetParent(&form);
    child->SetBounds(10, 20, 30, 30);
    // The child follows the form's font until it sets its own height; after that, changes to the
    // form's font no longer reach it.
    form.Font()->SetHeight(-20);
    EXPECT_EQ(child->Font()->Height(), -20);
    child->Font()->SetHeight(-9); // its own font from now on
    form.Font()->SetHeight(-30);
    EXPECT_EQ(child->Font()->Height(), -9);
    // The form at (100, 50), plus the child at (10, 20), plus (1, 2) gives (111, 72). The expected
    // sum counts no border or caption offset.
    EXPECT_EQ(child->ClientToScreen(Point(1, 2)), Point(111, 72));
    EXPECT_EQ(child->ScreenToClient(Point(111, 72)), Point(1, 2));
    EXPECT_EQ(child->Perform(WM_ERASEBKGND), 1);
    EXPECT_TRUE(IsWindow(child->Handle()));
    EXPECT_EQ(FindControl(child->Handle()), child);
    HWND h = child->Handle();
    // Freeing the child destroys its window and removes it from the form's control list.
    delete child;
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(form.ControlCount(), 0);
}

TEST(ControlTest, CursorTableHoldsTheProgramsCursors)
{
    // Cursors load by name from the program's own cursor table, and an unknown name gives null.
    HCURSOR hand = LoadCursor(HInstance, "IDC_HAND");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(LoadCursor(HInstance, "IDC_NOSUCH"), nullptr);
    for (const char* name : {"IDC_MOVEV", "IDC_MOVER", "IDC_MOVEL", "IDC_MOVEH", "IDC_CLOSEHAND", "IDC_MOVELB",
                             "IDC_MOVERB", "IDC_MOVE", "IDC_MOVE2", "IDC_ZOOM", "CURSOR_HAND4", "CURSOR_FIST4"})
        EXPECT_NE(LoadCursor(HInstance, name), nullptr) << name;
    // Slot 15 is set by hand to the loaded cursor, while crSizeAll is expected to be filled
    // already.
    Screen->SetCursors(15, hand);
    EXPECT_NE(Screen->Cursors(15), nullptr);
    EXPECT_NE(Screen->Cursors(crSizeAll), nullptr);
    Screen->SetCursor(crHourGlass);
    EXPECT_EQ(Screen->Cursor(), crHourGlass);
    // The default is restored so that the hourglass does not stay set for later tests.
    Screen->SetCursor(crDefault);
}

TEST(ControlTest, ShownWindowShowsWhatPaintDrewAndDrawingOutsidePaint)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 80);
    auto* swatch = new TColorSwatch(&form);
    swatch->SetParent(&form);
    swatch->SetBounds(10, 10, 40, 30);
    form.Show();
    // grab renders the widget as it is shown, so this checks the real window rather than a PaintTo
    // copy.
    QImage shown = WidgetOf(&form)->grab().toImage();
    // Form point (30, 25) is (20, 15) inside the swatch, which sits at (10, 10).
    EXPECT_EQ(QColor(shown.pixel(30, 25)), QColor(0, 128, 0));
    EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(240, 240, 240)); // the form's clBtnFace
    swatch->Canvas()->SetPixel(20, 15, clRed);                   // straight onto the window, outside the paint cycle
    shown = WidgetOf(swatch)->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 15)), QColor(255, 0, 0));
    swatch->Invalidate(); // the next paint draws it anew
    shown = WidgetOf(swatch)->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(20, 15)), QColor(0, 128, 0));
}

namespace {

// Answers the hint request with a text of its own.
class THinted : public TColorSwatch {
public:
    using TColorSwatch::TColorSwatch;
    int requests = 0;

protected:
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == CM_HINTSHOW) {
            ++requests;
            // For CM_HINTSHOW, LParam carries a THintInfo pointer whose HintStr can be rewritten
            // before the hint shows.
            reinterpret_cast<THintInfo*>(m.LParam)->HintStr = "changed";
            m.Result = 0;
            return;
        }
        TColorSwatch::Dispatch(m);
    }
};

} // namespace

TEST(ControlTest, HintIsRequestedAfterThePause)
{
    THinted hinted(nullptr);
    hinted.SetHint("short|long");
    hinted.SetShowHint(true);
    const int savedPause = Application->HintPause;
    // With no pause, the request comes on a later round of message processing. The loop below
    // allows up to 20 rounds.
    Application->HintPause = 0;
    MouseAt(&hinted, QEvent::MouseMove, 3, 3);
    EXPECT_EQ(Application->HintControl(), &hinted);
    EXPECT_EQ(Application->Hint, "short|long");
    for (int i = 0; i < 20 && hinted.requests == 0; ++i)
        Application->ProcessMessages();
    EXPECT_EQ(hinted.requests, 1);
    Application->CancelHint();
    // The saved pause is put back so that later tests see the usual delay.
    Application->HintPause = savedPause;

    TColorSwatch silent(nullptr); // ShowHint off: no request
    silent.SetHint("x");
    MouseAt(&silent, QEvent::MouseMove, 3, 3);
    // Without ShowHint, a move over the control does not make it the hint control.
    EXPECT_EQ(Application->HintControl(), nullptr);
}

TEST(ControlTest, FocusMovesWithEnterAndExit)
{
    TForm form(nullptr);
    auto* a = new TColorSwatch(&form);
    auto* b = new TColorSwatch(&form);
    a->SetParent(&form);
    b->SetParent(&form);
    b->SetLeft(50);
    std::vector<std::string> log;
    a->OnEnter = [&](TObject*) { log.push_back("a enter"); };
    a->OnExit = [&](TObject*) { log.push_back("a exit"); };
    b->OnEnter = [&](TObject*) { log.push_back("b enter"); };
    form.Show();
    // Focus needs an active window, and focus changes with their Enter and Exit events arrive
    // through the event queue, so each step is followed by ProcessMessages.
    WidgetOf(&form)->activateWindow();
    Application->ProcessMessages();
    a->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(a->Focused());
    b->SetFocus();
    Application->ProcessMessages();
    EXPECT_TRUE(b->Focused());
    EXPECT_EQ(log, (std::vector<std::string>{"a enter", "a exit", "b enter"}));
}

TEST(ControlTest, WheelAndResizeEvents)
{
    TColorSwatch swatch(nullptr);
    int delta = 0, resizes = 0;
    TPoint where;
    swatch.OnMouseWheel = [&](TObject*, TShiftState, int d, TPoint p, bool& handled) {
        delta = d;
        where = p;
        handled = true;
    };
    swatch.OnResize = [&](TObject*) { ++resizes; };
    QWidget* w = WidgetOf(&swatch);
    const QPointF global = w->mapToGlobal(QPointF(4, 6));
    // A vertical angle delta of -120 is one notch down and is expected to reach OnMouseWheel as
    // -WHEEL_DELTA.
    QWheelEvent wheel(QPointF(4, 6), global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(w, &wheel);
    EXPECT_EQ(delta, -WHEEL_DELTA);
    EXPECT_EQ(where, Point(qRound(global.x()), qRound(global.y()))); // screen coordinates
    swatch.SetBounds(0, 0, 60, 30);
    swatch.SetLeft(5); // a move alone is no resize
    EXPECT_EQ(resizes, 1);
}

TEST(ControlTest, KeyPreviewGivesTheFormTheKeysFirst)
{
    TForm form(nullptr);
    auto* swatch = new TColorSwatch(&form);
    swatch->SetParent(&form);
    std::vector<std::string> log;
    form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        log.push_back("form " + std::to_string(key));
        if (key == VK_ESCAPE)
            key = 0; // taken by the form
    };
    swatch->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { log.push_back("control " + std::to_string(key)); };
    // Without KeyPreview only the control sees B (66). With it, the form sees each key first, and
    // setting Escape (27) to 0 keeps that key from the control.
    Key(swatch, Qt::Key_B);
    form.KeyPreview = true;
    Key(swatch, Qt::Key_B);
    Key(swatch, Qt::Key_Escape);
    EXPECT_EQ(log, (std::vector<std::string>{"control 66", "form 66", "control 66", "form 27"}));
}

TEST(WinControlTest, AChildsWindowMadeFirstIsMadeOnce)
{
    auto* form = new TForm(nullptr);
    auto* panel = new TCustomControl(form);
    panel->SetParent(form);
    auto* child = new TCustomControl(form);
    child->SetParent(panel);
    // Making the child's window first must not leave a second widget for it once the parents make
    // theirs. The panel is expected to hold exactly the child's widget.
    child->HandleNeeded(); // before its parents have windows
    EXPECT_EQ(WidgetOf(panel)->findChildren<QWidget*>().size(), 1);
    EXPECT_EQ(WidgetOf(panel)->findChildren<QWidget*>().front(), WidgetOf(child));
    form->Show();
    delete form; // freed while shown
}

TEST(WinControlTest, AHiddenChildStaysHiddenWhenItsFormShows)
{
    TForm form(nullptr);
    auto* hidden = new TCustomControl(&form);
    // The control is hidden before it has a parent or a window. Showing the form must not show it,
    // while a later explicit Show does.
    hidden->SetVisible(false);
    hidden->SetParent(&form);
    auto* shown = new TCustomControl(&form);
    shown->SetParent(&form);
    form.HandleNeeded();
    form.Show();
    EXPECT_FALSE(WidgetOf(hidden)->isVisible());
    EXPECT_TRUE(WidgetOf(shown)->isVisible());
    hidden->Show();
    EXPECT_TRUE(WidgetOf(hidden)->isVisible());
    form.Hide();
}

TEST(ControlTest, WheelHandlerSeesTheMessageFirst)
{
    struct TScroller : TCustomControl {
        using TCustomControl::TCustomControl;
        // This override sees the wheel message before any handler. While takeIt is set it keeps
        // the message, so the parent's OnMouseWheel does not run.
        void MouseWheelHandler(TMessage& m) override
        {
            deltas.push_back(GET_WHEEL_DELTA_WPARAM(m.WParam));
            if (!takeIt)
                TCustomControl::MouseWheelHandler(m);
        }
        std::vector<int> deltas;
        bool takeIt = true;
    };
    TCustomControl parent(nullptr);
    parent.SetBounds(0, 0, 100, 100);
    auto* child = new TScroller(&parent);
    child->SetParent(&parent);
    child->SetBounds(10, 10, 50, 50);
    int parentWheels = 0;
    parent.OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool& handled) {
        ++parentWheels;
        handled = true;
    };
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(5, 5), WidgetOf(child)->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(WidgetOf(child), &e);
    };
    wheel(-120);
    EXPECT_EQ(child->deltas, (std::vector<int>{-120}));
    EXPECT_EQ(parentWheels, 0);
    child->takeIt = false; // the base handling: OnMouseWheel, then the parent's
    wheel(120);
    EXPECT_EQ(parentWheels, 1);
}
