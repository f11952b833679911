#pragma once
// Forms (top-level windows), frames, data modules, the application object and the
// screen. One TApplication (Application) and one TScreen (Screen) exist per program.
//
// Linux limits handled here once: a window manager without a compositor shows no
// translucent windows (AlphaBlend is set and the window is drawn opaque), and under
// Wayland a program cannot place its windows (a modal form is made a dialog of its
// owner, which the compositor centres on it).
#include "platform/vcl/Controls.h"
#include "platform/vcl/Cursors.h"
#include "platform/vcl/HintWindow.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QEventLoop;
class QTimer;

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;
constexpr TModalResult mrClose = 11;

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;

// Layered-window calls (opacity of a whole window).
constexpr DWORD LWA_COLORKEY = 0x1;
constexpr DWORD LWA_ALPHA = 0x2;
bool SetLayeredWindowAttributes(HWND window, COLORREF key, std::uint8_t alpha, DWORD flags);

// A form's size limits (0: none).
struct TSizeConstraints {
    int MinWidth = 0;
    int MinHeight = 0;
    int MaxWidth = 0;
    int MaxHeight = 0;
};

class TCustomForm : public TCustomControl {
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle style);
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    // Whole-window opacity (255 opaque); without a compositor the window stays opaque.
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(int value);
    // The form's key events run before those of the focused control (clearing the key ends it).
    bool KeyPreview = false;

    TModalResult ModalResult() const { return modalResult_; }
    // Inside ShowModal a non-zero result closes the form (OnCloseQuery and OnClose run).
    void SetModalResult(TModalResult result);
    // Shows the form and runs a nested message loop until ModalResult is set.
    virtual TModalResult ShowModal();
    bool Modal() const { return modalLoop_ != nullptr; }
    // Asks OnCloseQuery, then hides, minimises or frees the form as OnClose decides;
    // closing the main form ends the application. Asked while a handler waits in a nested
    // loop (TNestedWait), the close is remembered and carried out from the message loop once
    // the outermost wait has ended; a modal form's close ends its own loop at once.
    void Close();
    bool CloseQuery();
    // A close asked while a handler waited, not carried out yet.
    bool ClosePending() const { return closePending_; }
    // A close is under way: its OnCloseQuery or OnClose runs.
    bool Closing() const { return closing_; }
    // Frees the form once the messages being handled, and the waits, are done.
    void Release();
    bool Active() const;
    bool Showing() const override;
    TPoint ClientOrigin() const override;

    // Moves the program makes with a top-level form (SetBounds, SetWindowPos, the drags
    // below) are negotiated: WM_WINDOWPOSCHANGING comes first with a WINDOWPOS its
    // handler may change. What the window manager moves itself (a native frame, any
    // move under Wayland) is only reported afterwards, by WM_MOVE and WM_SIZE, and is
    // bracketed like a drag: WM_ENTERSIZEMOVE before its first report, WM_EXITSIZEMOVE
    // once it has settled (no report for a moment and no pointer button held, as the
    // window manager drags while the button is down). From then on the program may
    // place the window itself without fighting the user's drag.
    void SetBounds(int left, int top, int width, int height) override;
    // Size limits: WM_GETMINMAXINFO reports them and drags keep to them.
    TSizeConstraints Constraints;
    // A drag the program runs itself (a skinned caption or border): hitTest HTCAPTION
    // moves, HTLEFT, HTRIGHT, HTTOP, HTBOTTOM resize. WM_ENTERSIZEMOVE first, then per
    // step WM_MOVING or WM_SIZING (WParam the WMSZ_ edge) with the proposed rectangle,
    // which the handler may change, then the negotiated move; WM_EXITSIZEMOVE at the end.
    void BeginSizeMove(int hitTest, const TPoint& screenPoint);
    void TrackSizeMove(const TPoint& screenPoint);
    void EndSizeMove();
    bool InSizeMove() const { return sizeMoveHit_ != 0; }

    // Runs OnCreate (the application calls it after making the form).
    void DoCreate();

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnPaint;

    void Dispatch(TMessage& message) override;

protected:
    void CreateWidget() override;
    void VisibleChanged() override;
    void BoundsChanged(const TRect& old) override;
    void PlacedByWindowSystem(const TRect& r) override;
    void Paint() override;
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);

private:
    void ApplyWindowFlags();
    void PlaceForShow();
    // WM_GETMINMAXINFO and WM_SYSCOMMAND (minimise, maximise, restore); false for others.
    bool HandlePlacementMessage(TMessage& m);
    void KeepTrackingLimits(TRect& r);
    // Ends the window manager's move once it has settled (WM_EXITSIZEMOVE).
    void SettleWindowManagerMove();
    std::unique_ptr<QTimer> settleTimer_;
    bool windowManagerMove_ = false;
    int sizeMoveHit_ = 0;
    TRect sizeMoveStart_;
    TPoint sizeMovePoint_;
    void CloseModal();
    friend class TApplication;
    // The waits have ended: the close and the release they held back go to the message loop.
    void PostHeldBack();
    bool closePending_ = false;
    bool releasePending_ = false;
    bool closing_ = false;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_ = TBorderIcons() << biSystemMenu << biMinimize << biMaximize;
    TPosition position_ = poDesigned;
    TFormStyle formStyle_ = fsNormal;
    TWindowState windowState_ = wsNormal;
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    TModalResult modalResult_ = mrNone;
    QEventLoop* modalLoop_ = nullptr;
    bool placed_ = false;
};

class TForm : public TCustomForm {
public:
    explicit TForm(TComponent* owner) : TCustomForm(owner) {}
};

// A container of controls placed inside forms.
class TFrame : public TCustomControl {
public:
    explicit TFrame(TComponent* owner);
};

// A non-visual container of components.
class TDataModule : public TComponent {
public:
    explicit TDataModule(TComponent* owner) : TComponent(owner) {}
    ~TDataModule() override;
    void DoCreate();
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
};

// A handler waiting in a nested message loop: a modal window, ProcessMessages called from a
// handler, an event loop run until something happens. Every nested loop is entered through
// this guard. While one runs, the code that waits holds what a close would free, so no form
// is closed or freed: a Close or Release asked meanwhile is carried out from the message
// loop once the outermost wait has ended (and its handler has returned).
class TNestedWait {
public:
    TNestedWait();
    ~TNestedWait();
    TNestedWait(const TNestedWait&) = delete;
    TNestedWait& operator=(const TNestedWait&) = delete;
};

using TMessageEvent = std::function<void(TMsg& Msg, bool& Handled)>;
// A hint is about to show: the handler may change the text and the request, or refuse it.
using TShowHintEvent = std::function<void(std::string& HintStr, bool& CanShow, THintInfo& HintInfo)>;
using TExceptionEvent = std::function<void(TObject* Sender, const std::exception& E)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    std::string Title;
    TCustomForm* MainForm() const { return mainForm_; }
    // Makes a form or data module owned by the application; the first form made is the
    // main form. OnCreate runs once the object is made.
    template <class T>
    void CreateForm(T*& reference)
    {
        reference = new T(this);
        Created(reference);
    }
    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Ends Run's message loop; before or without Run, only marks the application ended
    // (Qt's other loops, modal ones included, keep running).
    void Terminate();
    bool Terminated() const { return terminated_; }
    // Forgets Terminate: windows made anew in the same process (their program started
    // again) get a living application.
    void ResetTermination() { terminated_ = false; }
    // Handles the messages waiting, then returns. A handler that calls it waits in a nested
    // loop, and enters a TNestedWait for it.
    void ProcessMessages();
    // A handler waits in a nested message loop (TNestedWait): no form closes meanwhile.
    bool Waiting() const { return waits_ > 0; }
    // A hidden window of the application (messages posted to it reach OnMessage).
    HWND Handle();
    std::string ExeName() const;

    // Sees every queued message (posted, keys, mouse) before it is dispatched, also
    // inside modal loops; Handled stops it.
    TMessageEvent OnMessage;
    TExceptionEvent OnException;
    // The exception box (OnException when set).
    void ShowException(const std::exception& e);
    // Shows the exception being handled: OnException (with the sender) when set, else the
    // box. The message loop calls it for an exception that leaves a handler.
    void HandleException(TObject* sender);

    bool ShowHint = true;
    int HintPause = 500;
    int HintShortPause = 50;
    int HintHidePause = 2500;
    std::string Hint;
    // Forgets the pending or shown hint (the next pointer move starts a new pause).
    void CancelHint();
    // Hides the hint shown; another one shows once the pointer has moved to another control.
    void HideHint();
    // Shows the hint of the control under the screen point now, without the pause.
    void ActivateHint(const TPoint& cursorPos);
    // Sees every hint before it shows (after the control's CM_HINTSHOW).
    TShowHintEvent OnShowHint;
    // The maker of the window hints show in (empty: a plain THintWindow); the window made
    // before is freed.
    void SetHintWindowClass(THintWindowClass make);
    // The window the last hint showed in, or null.
    THintWindow* HintWindow() const { return hintWindow_.get(); }
    // The pointer moved over a control: hint timing (the controls call it).
    void HintMouseMessage(TControl* control, const TMessage& message);
    // The control whose hint is pending or shown, or null.
    TControl* HintControl() const { return hintControl_; }

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnMinimize;
    TNotifyEvent OnRestore;
    TNotifyEvent OnHint;
    void Minimize();
    void Restore();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TNestedWait;
    // The outermost wait has ended: the closes and releases held back go to the message loop.
    void EndWait();
    void Created(TObject* made);
    void EnsureQt();
    void ShowHintNow();
    void ApplicationStateChanged(bool active);
    bool HookMessage(TMsg& msg);
    TCustomForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool running_ = false;
    HWND handle_ = nullptr;
    QTimer* hintTimer_ = nullptr;
    QTimer* hintHideTimer_ = nullptr;
    TControl* hintControl_ = nullptr;
    THintWindowClass hintWindowClass_;
    std::unique_ptr<THintWindow> hintWindow_;
    bool qtReady_ = false;
    int waits_ = 0;
};

// One monitor: its whole area and the part windows may use (without panels and docks).
class TMonitor {
public:
    int MonitorNum() const { return number_; }
    TRect BoundsRect() const { return bounds_; }
    TRect WorkareaRect() const { return workArea_; }

private:
    friend class TScreen;
    int number_ = 0;
    TRect bounds_;
    TRect workArea_;
};

class TScreen : public TComponent {
public:
    TScreen();
    // The cursor table: built-in cursors at negative numbers, the program's own at
    // positive numbers (Screen->SetCursors(15, LoadCursor(HInstance, "IDC_HAND"))).
    HCURSOR Cursors(TCursor index) const { return CursorOfIndex(index); }
    void SetCursors(TCursor index, HCURSOR cursor) { SetCursorOfIndex(index, cursor); }
    // crDefault lets each control show its own cursor.
    TCursor Cursor() const { return ScreenCursor(); }
    void SetCursor(TCursor cursor) { SetScreenCursor(cursor); }
    TCustomForm* ActiveForm() const;
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int index) const { return forms_.at(static_cast<std::size_t>(index)); }
    int Width() const;
    int Height() const;
    TRect WorkAreaRect() const;
    int WorkAreaLeft() const { return WorkAreaRect().left; }
    int WorkAreaTop() const { return WorkAreaRect().top; }
    int WorkAreaWidth() const { return WorkAreaRect().Width(); }
    int WorkAreaHeight() const { return WorkAreaRect().Height(); }
    TRect DesktopRect() const;
    int PixelsPerInch() const { return ScreenPixelsPerInch; }
    // The monitors, the primary one first. A pointer stays valid; its areas follow the
    // monitors as they are when MonitorCount or Monitors is next asked.
    int MonitorCount() const;
    TMonitor* Monitors(int index) const;
    // Tests replace the monitors by these work areas (each its own monitor's bounds);
    // an empty list brings the real ones back.
    void SetMonitorWorkAreas(std::vector<TRect> workAreas);

private:
    friend class TCustomForm;
    friend class TApplication;
    void RefreshMonitors() const;
    std::vector<TCustomForm*> forms_;
    TCustomForm* lastActive_ = nullptr;
    std::vector<TRect> injectedWorkAreas_;
    mutable std::vector<std::unique_ptr<TMonitor>> monitors_;
    mutable int monitorCount_ = 0;
};

class TMouse {
public:
    TPoint CursorPos() const;
    void SetCursorPos(const TPoint& p);
    // How BeginAutoDrag starts a drag: at once, or once the pointer has moved the threshold.
    bool DragImmediate = true;
    int DragThreshold = 5;
};

extern TApplication* const Application;
extern TScreen* const Screen;
extern TMouse* const Mouse;

// The form that holds the control (the control itself when it is a form), or null.
TCustomForm* GetParentForm(TControl* control);
