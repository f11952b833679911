#pragma once
// Controls. A TControl has a parent, bounds, alignment, anchors, visibility, colour,
// font, hint, cursor and events. A TWinControl has a window: a Qt widget adapter that
// turns Qt events into messages. Every message goes
//     WndProc (routing) -> Dispatch (message handlers) -> DefaultHandler
// and a control handles a message by overriding Dispatch:
//     void Dispatch(TMessage& m) override
//     {
//         if (m.Msg == WM_ERASEBKGND) { m.Result = 1; return; } // paints every pixel
//         TCustomControl::Dispatch(m);                         // the inherited handling
//     }
// Events are std::function members, tested before each call.
#include "platform/vcl/Canvas.h"
#include "platform/vcl/Component.h"
#include "platform/vcl/GraphicsObjects.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/Sets.h"
#include "platform/vcl/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QImage;
class QPainter;
class QPoint;
class QWidget;
class TWinControl;
class ControlWidget;
class TDragObject;
class TDragImageList;
class TPopupMenu;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
enum TControlStyleItem {
    csAcceptsControls,
    csCaptureMouse,
    csClickEvents,
    csDoubleClicks,
    csOpaque,
    csNoStdEvents,
    csReplicatable,
    // A drag's picture shows while the pointer is over the control.
    csDisplayDragImage
};
using TControlStyle = TSet<TControlStyleItem>;
enum TControlStateItem { csLButtonDown, csClicked, csFocusing, csCreating, csAlignmentNeeded };
using TControlState = TSet<TControlStateItem>;

// Cursor numbers: negative for the built-in cursors, positive for the program's own
// (Screen->Cursors).
using TCursor = short;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TMouseEvent = std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;
// Dragging inside the program (DragObjects.h): dmAutomatic starts a drag at a left press.
enum TDragMode { dmManual, dmAutomatic };
// What a DragOver call tells: the pointer came over the control, left it, or moved on it.
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };
// Source is the dragged control, or the drag object that OnStartDrag supplied.
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TDragOverEvent =
    std::function<void(TObject* Sender, TObject* Source, int X, int Y, TDragState State, bool& Accept)>;
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
// Target is the control that took the drop, null when the drag was refused or cancelled.
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
// A window procedure: a control's messages go to its WindowProc, which starts as the
// control's own WndProc and may be replaced (keep the old one and pass messages on).
using TWndMethod = std::function<void(TMessage& Message)>;

// The hint request of CM_HINTSHOW (its LParam points to one); a handler may change the
// text, the position or the data, and answers Result 0 to show it. Application->OnShowHint
// sees it next; the hint window gets HintData with the text.
struct THintInfo {
    class TControl* HintControl = nullptr;
    TPoint HintPos;       // screen
    int HintMaxWidth = 0; // the widest a hint's lines may be
    std::string HintStr;
    TPoint CursorPos; // client coordinates of the control
    TRect CursorRect; // the hint is hidden when the pointer leaves it
    int HideTimeout = 0;
    void* HintData = nullptr; // anything the control's hint window draws besides the text
};

// Key state of mouse and key messages.
TShiftState KeysToShiftState(WPARAM keys);
TShiftState KeyDataToShiftState();

class TControl : public TComponent {
public:
    explicit TControl(TComponent* owner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return bounds_.left; }
    int Top() const { return bounds_.top; }
    int Width() const { return bounds_.Width(); }
    int Height() const { return bounds_.Height(); }
    void SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
    void SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
    void SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
    void SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return bounds_; }
    void SetBoundsRect(const TRect& r) { SetBounds(r.left, r.top, r.Width(), r.Height()); }
    virtual TRect ClientRect() const { return TRect(0, 0, Width(), Height()); }
    int ClientWidth() const { return ClientRect().Width(); }
    int ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int w) { SetClientSize(w, ClientHeight()); }
    void SetClientHeight(int h) { SetClientSize(ClientWidth(), h); }
    virtual void SetClientSize(int width, int height);
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(const TPoint& p) const;
    TPoint ScreenToClient(const TPoint& p) const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    TAnchors Anchors() const { return anchors_; }
    void SetAnchors(TAnchors anchors);

    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent showing (a top-level window: shown).
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool enabled);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool parentColor);
    TFont* Font() { return &font_; }
    const TFont* Font() const { return &font_; }
    void SetFont(const TFont* font) { font_.Assign(font); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool parentFont);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint) { hint_ = hint; }
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool showHint);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool parentShowHint);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);
    // Caption and Text are the same string.
    const std::string& Caption() const { return text_; }
    void SetCaption(const std::string& text);
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text) { SetCaption(text); }
    TControlStyle ControlStyle() const { return controlStyle_; }
    void SetControlStyle(TControlStyle style) { controlStyle_ = style; }
    TControlState ControlState() const { return controlState_; }
    bool MouseCapture() const;
    void SetMouseCapture(bool capture);

    virtual void Invalidate();
    // Invalidate and paint at once.
    virtual void Repaint();
    virtual void Update();
    void Refresh() { Repaint(); }
    void BringToFront();
    void SendToBack();

    // Sends the message straight to this control's WindowProc (no window hook sees it).
    LRESULT Perform(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    TWndMethod WindowProc;
    virtual void WndProc(TMessage& message);
    virtual void Dispatch(TMessage& message);
    virtual void DefaultHandler(TMessage& message);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseMoveEvent OnMouseMove;
    TMouseEvent OnMouseUp;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnResize;
    TContextPopupEvent OnContextPopup;

    // Drag and drop between the program's controls, on the captured mouse: the control
    // under the pointer is asked through DragOver, a release over a control that
    // accepts drops there (DragDrop), Escape or a lost capture cancels.
    TDragMode DragMode() const { return dragMode_; }
    void SetDragMode(TDragMode mode) { dragMode_ = mode; }
    // The cursor over a control that accepts (crNoDrop over one that refuses).
    TCursor DragCursor() const { return dragCursor_; }
    void SetDragCursor(TCursor cursor) { dragCursor_ = cursor; }
    // Starts a drag of this control: at once, or once the pointer has moved
    // threshold pixels in x or y (negative: Mouse->DragThreshold). A held left button is first
    // released on the control, as a release at the pointer.
    void BeginDrag(bool immediate, int threshold = -1);
    // BeginDrag as Mouse->DragImmediate and Mouse->DragThreshold say.
    void BeginAutoDrag();
    // Ends this control's drag: drop on the target when it accepts, else cancel.
    void EndDrag(bool drop);
    bool Dragging() const;
    // A drag is over the control: Accept says whether a drop here is taken. The default
    // accepts when OnDragOver is set and lets it decide.
    virtual void DragOver(TObject* source, int x, int y, TDragState state, bool& accept);
    // A drag was dropped here (OnDragDrop).
    virtual void DragDrop(TObject* source, int x, int y);
    // The drag starts: OnStartDrag may supply a drag object (a TDragControlObjectEx is
    // freed by the layer, another one by the program after OnEndDrag).
    virtual void DoStartDrag(TDragObject*& dragObject);
    // The drag of this control ended (OnEndDrag); target null when nothing took it.
    virtual void DoEndDrag(TObject* target, int x, int y);
    // The drag of this control ended without a drop (before DoEndDrag).
    virtual void DragCanceled() {}
    // The pictures shown under the pointer while this control is dragged (none here).
    virtual TDragImageList* GetDragImages();

    TStartDragEvent OnStartDrag;
    TDragOverEvent OnDragOver;
    TDragDropEvent OnDragDrop;
    TEndDragEvent OnEndDrag;

    // The menu WM_CONTEXTMENU shows (Menus.h) when OnContextPopup leaves it unhandled and
    // the menu's AutoPopup is on; null for none. Freeing the menu clears it.
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu);
    // Ends the mouse mode of the focused control of each form holding this control
    // (CM_CANCELMODE, LParam the sender); a left press sends it for the pressed control.
    void SendCancelMode(TControl* sender);
    // A wheel message (WM_MOUSEWHEEL): DoMouseWheel (OnMouseWheel), else the parent's
    // handling. Controls that scroll themselves override it.
    virtual void MouseWheelHandler(TMessage& message);

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
    virtual void Resize();
    // The window's cursor should follow Cursor (or Screen->Cursor) now.
    virtual void UpdateCursor();
    // Bounds changed: the window follows, the parent realigns.
    virtual void BoundsChanged(const TRect& old);
    virtual void VisibleChanged();
    void Notification(TComponent* component, TOperation operation) override;

    TControlStyle controlStyle_ = TControlStyle() << csCaptureMouse << csClickEvents << csDoubleClicks;
    TControlState controlState_;

private:
    friend class TWinControl;
    void MouseMessage(TMessage& m);
    // WM_CONTEXTMENU: OnContextPopup, then the popup menu.
    void ContextMenu(TMessage& m);
    void ApplyParentFont();
    void ApplyParentColor();
    void RememberAnchors();
    void SetBoundsAligned(const TRect& r);

    TWinControl* parent_ = nullptr;
    TRect bounds_;
    // Where the control was placed by hand and the parent's client size then: anchors
    // move or stretch from these.
    TRect anchorBounds_;
    TSize anchorParentSize_;
    bool anchorsKnown_ = false;
    TAlign align_ = alNone;
    TAnchors anchors_ = TAnchors() << akLeft << akTop;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clWindow;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    std::string hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    TCursor cursor_ = crDefault;
    std::string text_;
    bool applyingParent_ = false;
    TDragMode dragMode_ = dmManual;
    TCursor dragCursor_ = crDrag;
    TPopupMenu* popupMenu_ = nullptr;
};

class TWinControl : public TControl, public TMessageReceiver {
public:
    explicit TWinControl(TComponent* owner);
    ~TWinControl() override;

    // The window handle; the window is made when first needed.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != nullptr; }
    void HandleNeeded() { Handle(); }
    // The Qt widget behind the window (made when needed); for the layer and its tests.
    QWidget* Widget();

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(static_cast<std::size_t>(index)); }
    // The visible, enabled child at the client point (graphic children on top of
    // windowed ones only where they do not overlap), or null.
    TControl* ControlAtPos(const TPoint& p, bool allowDisabled = false) const;

    bool Focused() const;
    virtual bool CanFocus() const;
    void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool tabStop);
    bool DoubleBuffered = false;

    void Invalidate() override;
    void InvalidateRect(const TRect& r);
    void Repaint() override;
    void Update() override;
    // Paints the control (background, itself, its graphic and windowed children) onto
    // the canvas with its top-left corner at (x, y), cut by its window region.
    void PaintTo(TCanvas* canvas, int x, int y);
    // Lays the children out by Align and Anchors.
    void Realign();
    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();

    void Dispatch(TMessage& message) override;
    void DefaultHandler(TMessage& message) override;
    void WndProc(TMessage& message) override;

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    // A message of the window system (sent, posted, or from the window adapter): the
    // window hooks see it around WindowProc.
    void ReceiveMessage(TMessage& message) override;
    LRESULT SendToWindow(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    // Message watchers: code outside the control sees each message the window receives
    // (as ReceiveMessage and SendToWindow deliver them), `before` ahead of WindowProc, where
    // it may still change what the message's LParam points to, and `after` with the
    // result. Several watchers run in the order they were added; each is removed by its
    // id, in any order, also from inside a watcher. Ids are never reused (0 is none).
    int AddMessageWatcher(TWndMethod before, TWndMethod after);
    void RemoveMessageWatcher(int id);

protected:
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // The top-level window that hosts the widget; a form makes its own.
    virtual void CreateWidget();
    // WM_PAINT: the control's own painting on the canvas (nothing by default), then the
    // graphic children.
    virtual void PaintWindow(TCanvas* canvas);
    void PaintControls(TCanvas* canvas);
    virtual void KeyDown(WORD& key, TShiftState shift);
    virtual void KeyUp(WORD& key, TShiftState shift);
    virtual void KeyPress(char32_t& key);
    virtual void DoEnter();
    virtual void DoExit();
    // Arranges the children in the rectangle.
    virtual void AlignControls(TControl* control, TRect& rect);
    void BoundsChanged(const TRect& old) override;
    void VisibleChanged() override;
    void UpdateCursor() override;
    // The window system already moved or sized the top-level window (the window manager
    // dragged its frame, the desktop placed it): the bounds follow, nothing is negotiated.
    virtual void PlacedByWindowSystem(const TRect& r);
    // The window's back buffer and the canvas over it (valid once the window exists).
    TCanvas* WindowCanvas();

    ControlWidget* widget_ = nullptr;

private:
    friend class TControl;
    friend class TGraphicControl;
    friend struct TWinControlAccess;
    friend class ControlWidget;
    void InsertControl(TControl* control);
    void RemoveControl(TControl* control);
    void ChildMouseTracking(TControl* over);
    // The form that sees this control's keys first (KeyPreview), or null.
    TWinControl* PreviewForm();
    bool RouteMouseToChild(TMessage& m);
    void PaintWhole(TCanvas* canvas, int x, int y);
    void PaintHostedWidgets(QPainter& painter, QPoint origin);
    void CreateChildHandles();
    void ReparentWidget();
    void HandleWatched(TMessage& message);

    struct MessageWatcher {
        int id;
        TWndMethod before;
        TWndMethod after;
    };
    // Shared so that a message that frees the control can still finish its watch.
    std::shared_ptr<std::vector<MessageWatcher>> watchers_;
    int lastWatcherId_ = 0;
    HWND handle_ = nullptr;
    std::vector<TControl*> controls_;
    std::unique_ptr<QImage> buffer_;
    std::unique_ptr<TImageCanvas> canvas_;
    TControl* captureControl_ = nullptr;
    TControl* mouseControl_ = nullptr;
    int alignDisabled_ = 0;
    bool tabStop_ = false;
    bool aligning_ = false;
};

// A windowed control that paints itself: override Paint and draw on Canvas().
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* owner);
    TCanvas* Canvas();

protected:
    virtual void Paint() {}
    void PaintWindow(TCanvas* canvas) override;

private:
    TCanvas* paintCanvas_ = nullptr;
};

// A control without a window: painted on its parent's window and fed the parent's
// mouse messages inside its bounds.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* owner);
    // Valid while painting, and otherwise drawing onto the parent's back buffer.
    TCanvas* Canvas();

protected:
    friend class TWinControl;
    virtual void Paint() {}

private:
    TImageCanvas canvas_;
    bool painting_ = false;
};

// The window's canvas for the window system's calls on handles.
struct TWinControlAccess {
    static TCanvas* Canvas(TWinControl* control) { return control->WindowCanvas(); }
};

// The Qt widget behind a control's window; for the layer's own sources and tests.
QWidget* WidgetOf(TWinControl* control);
// The windowed control of the handle, or null.
TWinControl* FindControl(HWND handle);
