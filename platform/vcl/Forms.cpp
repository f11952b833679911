/*
 * Maps a Windows-style form, application and screen model onto Qt top-level widgets and an
 * emulated message API. Each form registers itself in Screen->forms_ when constructed and leaves
 * it when destroyed. Showing a form creates its widget, places it, runs OnShow and then shows the
 * window. Close, Release and ShowModal share one rule: while Application->waits_ is above zero
 * (any TNestedWait alive), closes and frees are held in per-form flags, and EndWait posts them as
 * messages once the count returns to zero. Hints run from single-shot Qt timers that EnsureQt
 * creates lazily once a QCoreApplication exists.
 */
#include "platform/vcl/Forms.h"

#include "platform/vcl/private/ApplicationEventsHub.h"
#include "platform/vcl/private/ControlWidget.h"
#include "platform/vcl/private/DragSession.h"
#include "platform/vcl/Input.h"
#include "platform/vcl/private/MessageQueue.h"
#include "platform/vcl/QtInterop.h"
#include "platform/vcl/Windowing.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// True for any platform name that begins with "wayland", so every Wayland plugin variant counts.
bool OnWayland() { return QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

QRect AvailableScreen()
{
    // With no primary screen reported, a fixed 1024x768 area still gives the centring arithmetic a
    // size.
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return QRect(0, 0, 1024, 768);
}

// Whether the window holding the mouse is the form's, or the layer's drag of one of
// its controls.
bool HoldsMouse(TCustomForm* form)
{
    const HWND holder = GetCapture();
    if (!holder)
        return false;
    TControl* control = FindControl(holder);
    if (!control)
        control = DraggedControl();
    return control && GetParentForm(control) == form;
}

// A close held back by a wait, carried out from the message loop.
constexpr UINT CM_DEFERREDCLOSE = CM_BASE + 90;

// Keeps the text before the first '|': "Save|Saves the file" gives "Save"; a hint with no bar is
// returned whole.
std::string ShortHint(const std::string& hint)
{
    const auto bar = hint.find('|');
    return bar == std::string::npos ? hint : hint.substr(0, bar);
}

} // namespace

// These objects are created during static initialisation, before any QApplication exists; this is
// why the Qt-side setup waits for EnsureQt.
TApplication* const Application = new TApplication;
TScreen* const Screen = new TScreen;
TMouse* const Mouse = new TMouse;

// Climbs Parent() to the topmost control and returns it only when that control is a form; a
// control whose chain ends in a TFrame gives null.
TCustomForm* GetParentForm(TControl* control)
{
    while (control && control->Parent())
        control = control->Parent();
    return dynamic_cast<TCustomForm*>(control);
}

// Only LWA_ALPHA is acted on and the colour key is not used. False means the handle maps to no
// windowed control. An alpha of 128 gives an opacity of about 0.502.
bool SetLayeredWindowAttributes(HWND window, COLORREF, std::uint8_t alpha, DWORD flags)
{
    TWinControl* control = FindControl(window);
    if (!control)
        return false;
    // Without a compositor the opacity has no effect: the window is simply drawn opaque.
    if (flags & LWA_ALPHA)
        control->Widget()->setWindowOpacity(alpha / 255.0);
    return true;
}

// ---------------------------------------------------------------- TCustomForm

TCustomForm::TCustomForm(TComponent* owner) : TCustomControl(owner)
{
    // A new form stays hidden until it is shown. Registering it in Screen->forms_ makes it visible
    // to Screen->Forms, EndWait, Minimize and Restore.
    SetVisible(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    Screen->forms_.push_back(this);
}

TCustomForm::~TCustomForm()
{
    // OnDestroy runs while the form is still registered and its owned components still exist;
    // these components are freed last.
    Destroying();
    if (OnDestroy)
        OnDestroy(this);
    auto& forms = Screen->forms_;
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    if (Screen->lastActive_ == this)
        Screen->lastActive_ = nullptr;
    // A form freed inside its own ShowModal ends that loop; ShowModal detects this through its
    // QPointer and returns without touching the form.
    if (modalLoop_)
        modalLoop_->exit(0);
    DestroyComponents();
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::CreateWidget()
{
    // The widget has no parent widget, which makes it a top-level window.
    widget_ = new ControlWidget(this, nullptr);
    widget_->setWindowTitle(ToQString(Caption()));
    ApplyWindowFlags();
}

// Rebuilds the whole flag set from the border style, icons and form style. Qt's setWindowFlags
// hides a visible widget, so visibility is read first and restored at the end.
void TCustomForm::ApplyWindowFlags()
{
    if (!widget_)
        return;
    // Example: bsSizeable with the default icons gives Window, CustomizeWindowHint,
    // WindowTitleHint, the system menu, the close button and the minimise and maximise buttons.
    // bsDialog starts from Dialog instead and gets no minimise or maximise button.
    Qt::WindowFlags f = Qt::Window;
    switch (borderStyle_) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    case bsDialog: f = Qt::Dialog; break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool; break;
    default: break;
    }
    // A borderless window has no title bar for the buttons (Qt would frame it again to show them).
    if (borderStyle_ != bsNone) {
        f |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (borderIcons_.Contains(biSystemMenu))
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (borderIcons_.Contains(biMinimize) && borderStyle_ != bsDialog)
            f |= Qt::WindowMinimizeButtonHint;
        if (borderIcons_.Contains(biMaximize) && borderStyle_ != bsDialog)
            f |= Qt::WindowMaximizeButtonHint;
        if (borderIcons_.Contains(biHelp))
            f |= Qt::WindowContextHelpButtonHint;
    }
    if (formStyle_ == fsStayOnTop)
        f |= Qt::WindowStaysOnTopHint;
    const bool shown = widget_->isVisible();
    widget_->setWindowFlags(f);
    // Single, dialog and tool-window borders are not resizable, so the minimum and maximum size
    // are pinned to the current size. The other styles lift both limits: the maximum is set first,
    // and then the minimum goes back to 0.
    if (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow)
        widget_->setFixedSize(Width(), Height());
    else
        widget_->setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), widget_->setMinimumSize(0, 0);
    widget_->placing = true;
    // The geometry comes from BoundsRect because a change of flags can make Qt move the window;
    // the widget's placing flag is true only while this geometry is applied.
    widget_->setGeometry(ToQRect(BoundsRect()));
    widget_->placing = false;
    if (shown)
        widget_->show();
}

void TCustomForm::BoundsChanged(const TRect& old)
{
    // Re-pins the fixed size to the new bounds before the base class applies them; otherwise Qt's
    // minimum and maximum limits would hold the widget at its old size.
    if (widget_ && (borderStyle_ == bsSingle || borderStyle_ == bsDialog || borderStyle_ == bsToolWindow))
        widget_->setFixedSize(Width(), Height());
    TCustomControl::BoundsChanged(old);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    ApplyWindowFlags();
}

void TCustomForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    ApplyWindowFlags();
}

void TCustomForm::SetFormStyle(TFormStyle style)
{
    formStyle_ = style;
    ApplyWindowFlags();
}

TWindowState TCustomForm::WindowState() const
{
    // While the form is shown, the live widget wins, because the window system can minimise or
    // maximise it. A hidden form reports the stored state, which VisibleChanged applies at the
    // next show.
    if (widget_ && widget_->isVisible()) {
        if (widget_->isMinimized())
            return wsMinimized;
        if (widget_->isMaximized())
            return wsMaximized;
    }
    return windowState_;
}

void TCustomForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
    // A hidden form only stores the state; VisibleChanged applies it when the form is shown.
    if (!widget_ || !widget_->isVisible())
        return;
    if (state == wsMinimized)
        widget_->showMinimized();
    else if (state == wsMaximized)
        widget_->showMaximized();
    else
        widget_->showNormal();
}

void TCustomForm::SetAlphaBlend(bool on)
{
    alphaBlend_ = on;
    // The opacity is the value divided by 255 (128 gives about 0.50); turning blending off
    // restores full opacity.
    if (widget_)
        widget_->setWindowOpacity(on ? alphaBlendValue_ / 255.0 : 1.0);
}

void TCustomForm::SetAlphaBlendValue(int value)
{
    // Values are clamped, so 300 becomes 255 and -5 becomes 0. Reapplying through SetAlphaBlend
    // changes the window only when blending is on.
    alphaBlendValue_ = std::clamp(value, 0, 255);
    SetAlphaBlend(alphaBlend_);
}

void TCustomForm::PlaceForShow()
{
    // placed_ is set before any work, so while it stays set, later shows keep the current bounds
    // instead of centring again.
    if (placed_)
        return;
    placed_ = true;
    const QRect screen = AvailableScreen();
    TCustomForm* anchor = nullptr;
    if (position_ == poMainFormCenter)
        anchor = Application->MainForm();
    else if (position_ == poOwnerFormCenter)
        anchor = dynamic_cast<TCustomForm*>(Owner());
    // A form anchored to itself (the main form with poMainFormCenter) falls back to centring on
    // the screen.
    if (anchor == this)
        anchor = nullptr;
    if (anchor && anchor->Showing()) {
        // Example: an anchor at 100,100 sized 800x600 and a form of 400x300 give left
        // 100+(800-400)/2=300 and top 100+(600-300)/2=250.
        SetBounds(anchor->Left() + (anchor->Width() - Width()) / 2, anchor->Top() + (anchor->Height() - Height()) / 2,
                  Width(), Height());
    } else if (position_ == poScreenCenter || position_ == poDesktopCenter || position_ == poMainFormCenter ||
               position_ == poOwnerFormCenter) {
        // Without a showing anchor, the four centring positions all use the primary screen's
        // available area. With 0,0,1920x1040 and a 400x300 form this gives 760,370. poDesigned and
        // the poDefault values keep the bounds as they are.
        SetBounds(screen.x() + (screen.width() - Width()) / 2, screen.y() + (screen.height() - Height()) / 2, Width(),
                  Height());
    }
}

void TCustomForm::VisibleChanged()
{
    if (Visible()) {
        // The order is handle, placement, OnShow and then the real show, so OnShow runs before the
        // window appears and can still change its bounds or state.
        HandleNeeded();
        PlaceForShow();
        DoShow();
        // If OnShow hid the form again, the window is not shown and this call returns without
        // sending CM_VISIBLECHANGED.
        if (!Visible())
            return;
        if (alphaBlend_)
            widget_->setWindowOpacity(alphaBlendValue_ / 255.0);
        if (windowState_ == wsMinimized)
            widget_->showMinimized();
        else if (windowState_ == wsMaximized)
            widget_->showMaximized();
        else
            widget_->show();
        // The form just shown becomes the fallback that ActiveForm uses when Qt reports no active
        // form window.
        Screen->lastActive_ = this;
    } else {
        // A form hidden before it ever got a handle has no widget to hide.
        if (widget_)
            widget_->hide();
        DoHide();
        if (Screen->lastActive_ == this)
            Screen->lastActive_ = nullptr;
    }
    Perform(CM_VISIBLECHANGED, Visible() ? 1 : 0);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // Inside ShowModal a close becomes mrCancel. SetModalResult then asks OnCloseQuery and
    // OnClose, and ends the loop only if the close is allowed.
    if (modalLoop_) {
        SetModalResult(mrCancel);
        return;
    }
    // During a nested wait only the flag is set. EndWait calls PostHeldBack, which posts
    // CM_DEFERREDCLOSE, and Dispatch then calls Close again.
    if (Application->Waiting()) {
        closePending_ = true;
        return;
    }
    closePending_ = false;
    TCloseAction action = caHide;
    {
        // Closing() holds while the handlers run, and goes back also when one of them throws.
        struct ClosingScope {
            bool& flag;
            const bool before;
            ~ClosingScope() { flag = before; }
        } scope{closing_, std::exchange(closing_, true)};
        if (!CloseQuery())
            return;
        DoClose(action);
    }
    // caNone from OnClose cancels the close. With any other action, closing the main form
    // terminates the application without hiding or freeing it.
    if (action == caNone)
        return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

// Posted to the form's own handle. Dispatch deletes the form when the message arrives, or holds
// the release back while a wait is running.
void TCustomForm::Release() { PostMessage(Handle(), CM_RELEASE); }

void TCustomForm::PostHeldBack()
{
    // closePending_ is not cleared here: the Close run by CM_DEFERREDCLOSE clears it. A direct
    // Close that runs first makes that message do nothing. The release flag is taken, so only one
    // CM_RELEASE is posted.
    if (closePending_)
        PostMessage(Handle(), CM_DEFERREDCLOSE);
    if (std::exchange(releasePending_, false))
        PostMessage(Handle(), CM_RELEASE);
}

// Only caNone matters here: a refusal, or caNone from OnClose, resets the result to mrNone and the
// modal loop keeps running. Any other action leaves the result set, and ShowModal hides the form.
void TCustomForm::CloseModal()
{
    TCloseAction action = caHide;
    if (CloseQuery())
        DoClose(action);
    else
        action = caNone;
    if (action == caNone)
        modalResult_ = mrNone;
}

// Outside a modal loop, or for mrNone, the result is only stored. Example: a button sets mrOk and
// OnCloseQuery refuses; the result falls back to mrNone and the dialog stays open.
void TCustomForm::SetModalResult(TModalResult result)
{
    modalResult_ = result;
    if (!modalLoop_ || result == mrNone)
        return;
    CloseModal();
    if (modalResult_ != mrNone && modalLoop_)
        modalLoop_->exit(0);
}

TModalResult TCustomForm::ShowModal()
{
    // A form that is already visible or already modal returns mrNone at once without being shown.
    if (Visible() || modalLoop_)
        return mrNone;
    modalResult_ = mrNone;
    HandleNeeded();
    // The guarded pointer becomes null if the widget is destroyed while the loop runs.
    QPointer<QWidget> window(widget_);
    // Under Wayland only the compositor places windows: a dialog of its owner is
    // centred on it.
    TCustomForm* owner = Screen->ActiveForm();
    const bool transient = OnWayland() && owner && owner != this && owner->HandleAllocated();
    if (transient)
        widget_->setParent(owner->Widget(), widget_->windowFlags() | Qt::Dialog);
    // ApplicationModal blocks input to every other window while the loop runs.
    widget_->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    modalLoop_ = &loop;
    // While the modal loop runs, closes and releases of any form are held back; the wait ends on
    // return and posts them.
    const TNestedWait wait;
    Show();
    // A result set while showing (for example from OnShow), or an application already terminated,
    // skips the loop, which would otherwise wait for a result.
    if (modalResult_ == mrNone && !Application->Terminated())
        loop.exec(QEventLoop::DialogExec);
    // The form may already be freed, so no member is touched on this path.
    if (!window) // freed while modal
        return mrCancel;
    modalLoop_ = nullptr;
    // A loop that ended with no result set reports mrCancel.
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    Hide();
    widget_->setWindowModality(Qt::NonModal);
    // The transient parenting is undone: the form becomes top-level again without the Dialog flag.
    if (transient)
        widget_->setParent(nullptr, widget_->windowFlags() & ~Qt::Dialog);
    return modalResult_;
}

bool TCustomForm::Active() const { return Screen->ActiveForm() == this; }

// Both the logical Visible flag and the widget's real visibility must hold.
bool TCustomForm::Showing() const { return Visible() && widget_ && widget_->isVisible(); }

TPoint TCustomForm::ClientOrigin() const
{
    // The client origin is mapped through Qt when a widget exists; otherwise it falls back to the
    // form's stored Left and Top.
    if (widget_) {
        const QPoint p = widget_->mapToGlobal(QPoint(0, 0));
        return {p.x(), p.y()};
    }
    return {Left(), Top()};
}

namespace {

// Offers a dialog key to every control inside the parent until one takes it (a non-zero Result).
LRESULT offerDialogKey(const TWinControl* parent, const TMessage& key)
{
    // Depth first: each child is offered the key, then that child's own descendants, before the
    // next sibling is tried.
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* child = parent->Controls(i);
        if (const LRESULT taken = child->Perform(CM_DIALOGKEY, key.WParam, key.LParam))
            return taken;
        if (const auto* windowed = dynamic_cast<const TWinControl*>(child))
            if (const LRESULT taken = offerDialogKey(windowed, key))
                return taken;
    }
    return 0;
}

} // namespace

void TCustomForm::Dispatch(TMessage& m)
{
    switch (m.Msg) {
    // A WM_CLOSE follows the same query, deferral and modal rules as Close.
    case WM_CLOSE: Close(); return;
    case CM_DIALOGKEY: m.Result = offerDialogKey(this, m); return;
    case CM_RELEASE:
        // The release is held back until EndWait posts it again.
        if (Application->Waiting()) {
            releasePending_ = true;
            return;
        }
        // Nothing after the delete touches the form.
        delete this;
        return;
    case CM_DEFERREDCLOSE:
        // Not when a close has run since it was posted.
        if (closePending_)
            Close();
        return;
    case CM_TEXTCHANGED:
        if (widget_)
            widget_->setWindowTitle(ToQString(Caption()));
        return;
    case WM_ACTIVATE:
        // A non-zero WParam means the form gained activation; it becomes the fallback active form.
        if (m.WParam) {
            Screen->lastActive_ = this;
            if (OnActivate)
                OnActivate(this);
            return;
        }
        // When the form loses activation while it, or a drag of one of its controls, holds the
        // mouse, capture mode is cancelled so that the capture does not outlive the activation.
        if (HoldsMouse(this))
            CancelCaptureMode();
        if (OnDeactivate)
            OnDeactivate(this);
        return;
    default:
        // Placement messages are tried first; everything else goes to the control's own handling.
        if (!HandlePlacementMessage(m))
            TCustomControl::Dispatch(m);
    }
}

// ---------------------------------------------------------------- TFrame, TDataModule

TFrame::TFrame(TComponent* owner) : TCustomControl(owner)
{
    // Unlike a form, a frame is not added to Screen->forms_ and keeps the visibility it is given.
    SetColor(clBtnFace);
    SetBounds(0, 0, 320, 240);
}

TDataModule::~TDataModule()
{
    // The same order as a form: OnDestroy runs before the owned components are freed.
    Destroying();
    if (OnDestroy)
        OnDestroy(this);
    DestroyComponents();
}

void TDataModule::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

// ---------------------------------------------------------------- TNestedWait

TNestedWait::TNestedWait() { ++Application->waits_; }

// The destructor goes through EndWait, which posts the held-back work only when the count returns
// to zero.
TNestedWait::~TNestedWait() { Application->EndWait(); }

// ---------------------------------------------------------------- TApplication

TApplication::TApplication() : TComponent(nullptr)
{
    // Every queued message is passed to OnMessage first; setting Handled stops it from being
    // dispatched.
    SetQueuedMessageHook([this](TMsg& msg) { return HookMessage(msg); });
}

TApplication::~TApplication()
{
    // A window cannot be freed once Qt has ended (a program that never freed it is ending).
    if (!QCoreApplication::instance())
        (void)hintWindow_.release();
}

bool TApplication::HookMessage(TMsg& msg)
{
    bool handled = false;
    if (OnMessage)
        OnMessage(msg, handled);
    return handled;
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    // Clearing the pointer when the main form is removed keeps MainForm() from returning a freed
    // form.
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == mainForm_)
        mainForm_ = nullptr;
}

void TApplication::EnsureQt()
{
    // Runs once, and only when a QCoreApplication exists; calls made before that return and try
    // again later. The timers are children of the application object, so Qt deletes them with it.
    if (qtReady_ || !QCoreApplication::instance())
        return;
    qtReady_ = true;
    // The application ends by Terminate, not when its last window closes.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    hintTimer_ = new QTimer(QCoreApplication::instance());
    hintTimer_->setSingleShot(true);
    // Each timeout and application state change is handed to CallFromEventLoop instead of running
    // its work in the signal itself.
    QObject::connect(hintTimer_, &QTimer::timeout, [this] { CallFromEventLoop(this, [this] { ShowHintNow(); }); });
    hintHideTimer_ = new QTimer(QCoreApplication::instance());
    hintHideTimer_->setSingleShot(true);
    QObject::connect(hintHideTimer_, &QTimer::timeout, [this] { CallFromEventLoop(this, [this] { HideHint(); }); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp, [this](Qt::ApplicationState state) {
        CallFromEventLoop(this, [this, state] { ApplicationStateChanged(state == Qt::ApplicationActive); });
    });
}

void TApplication::ApplicationStateChanged(bool active)
{
    if (!active)
        CancelCaptureMode();
    // Iterates a copy, because WM_ACTIVATEAPP handlers may create or free forms.
    for (TCustomForm* f : std::vector<TCustomForm*>(Screen->forms_))
        if (f->HandleAllocated())
            f->SendToWindow(WM_ACTIVATEAPP, active ? 1 : 0);
    const TNotifyEvent& event = active ? OnActivate : OnDeactivate;
    if (event)
        event(this);
    RaiseApplicationEvents(active ? TApplicationEventKind::Activate : TApplicationEventKind::Deactivate);
}

// Runs after construction, so OnCreate sees a fully built object. Only the first form made becomes
// the main form.
void TApplication::Created(TObject* made)
{
    EnsureQt();
    if (auto* form = dynamic_cast<TCustomForm*>(made)) {
        if (!mainForm_)
            mainForm_ = form;
        form->DoCreate();
    } else if (auto* module = dynamic_cast<TDataModule*>(made)) {
        module->DoCreate();
    }
}

void TApplication::Run()
{
    EnsureQt();
    // A Terminate before Run makes Run return without showing anything.
    if (terminated_)
        return;
    if (mainForm_)
        mainForm_->Show();
    // The main form's OnShow may already have terminated the application. running_ tells Terminate
    // that calling QCoreApplication::exit is safe.
    if (!terminated_) {
        running_ = true;
        QApplication::exec();
        running_ = false;
    }
    terminated_ = true;
}

void TApplication::Terminate()
{
    terminated_ = true;
    // Outside its exec, Qt's exit would end every event loop started later at once.
    if (running_)
        QCoreApplication::exit(0);
}

void TApplication::EndWait()
{
    // Only the outermost wait posts; inner waits just count down.
    if (--waits_ > 0)
        return;
    for (TCustomForm* form : std::vector<TCustomForm*>(Screen->forms_))
        form->PostHeldBack();
}

void TApplication::ProcessMessages()
{
    // Posted events are delivered first, then every pending event is processed once, without
    // waiting for new ones.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

HWND TApplication::Handle()
{
    // The hidden window is allocated on the first request, and its own message handler does
    // nothing.
    if (!handle_)
        handle_ = AllocateHWnd([](TMessage&) {});
    return handle_;
}

std::string TApplication::ExeName() const
{
    return QCoreApplication::instance() ? FromQString(QCoreApplication::applicationFilePath()) : std::string();
}

// With OnException set, it alone handles the exception. Otherwise a line "Title: message" goes to
// stderr, and a message box follows unless the platform is offscreen or there is no QApplication.
void TApplication::ShowException(const std::exception& e)
{
    if (OnException) {
        OnException(this, e);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", Title.c_str(), e.what());
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && QApplication::instance())
        QMessageBox::critical(nullptr, ToQString(Title), QString::fromUtf8(e.what()));
}

// Must be called inside a catch block: the bare rethrow recovers the current exception. Any
// exception that is not a std::exception is reported as a runtime_error with an empty message.
void TApplication::HandleException(TObject* sender)
{
    const auto report = [&](const std::exception& e) {
        if (OnException)
            OnException(sender ? sender : this, e);
        else
            ShowException(e);
    };
    try {
        throw;
    } catch (const std::exception& e) {
        report(e);
    } catch (...) {
        report(std::runtime_error(""));
    }
}

// Anything thrown while reporting the exception (by OnException or the message box) is caught here
// and printed, so the function stays noexcept.
void HandleEventLoopException(TObject* sender) noexcept
{
    try {
        Application->HandleException(sender);
    } catch (const std::exception& e) {
        // OnException failed in turn: the console is all that is left to tell it.
        std::fprintf(stderr, "%s: %s\n", Application->Title.c_str(), e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: unknown exception\n", Application->Title.c_str());
    }
}

// Stops a pending show, forgets the control, and hides any hint already shown, so the next pointer
// move starts a new pause.
void TApplication::CancelHint()
{
    if (hintTimer_)
        hintTimer_->stop();
    hintControl_ = nullptr;
    HideHint();
}

void TApplication::HideHint()
{
    if (hintHideTimer_)
        hintHideTimer_->stop();
    // ReleaseHandle hides the window without freeing it, so the next hint reuses it.
    if (hintWindow_ && hintWindow_->Visible())
        hintWindow_->ReleaseHandle();
}

void TApplication::SetHintWindowClass(THintWindowClass make)
{
    // The old window is freed, so the next hint makes a new one with the new maker.
    HideHint();
    hintWindow_.reset();
    hintWindowClass_ = std::move(make);
}

void TApplication::ActivateHint(const TPoint& cursorPos)
{
    EnsureQt();
    TControl* control = nullptr;
    // Walks up from the widget under the point to the first control widget. Inside it,
    // ControlAtPos picks a child control at the point, or else the widget's own control.
    for (QWidget* w = QApplication::widgetAt(ToQPoint(cursorPos)); w && !control; w = w->parentWidget())
        if (auto* window = dynamic_cast<ControlWidget*>(w)) {
            TControl* child = window->Control()->ControlAtPos(window->Control()->ScreenToClient(cursorPos));
            control = child ? child : window->Control();
        }
    CancelHint();
    if (!control || !ShowHint || !control->ShowHint() || control->Hint().empty())
        return;
    hintControl_ = control;
    ShowHintNow();
}

void TApplication::HintMouseMessage(TControl* control, const TMessage&)
{
    EnsureQt();
    // Moving within the same control does nothing, so the pause is not restarted at every pointer
    // step.
    if (!hintTimer_ || control == hintControl_)
        return;
    CancelHint();
    // Hint and OnHint follow every change of control, even when hints are disabled or the control
    // has no hint.
    Hint = control ? control->Hint() : std::string();
    if (OnHint)
        OnHint(this);
    if (!control || !ShowHint || !control->ShowHint() || control->Hint().empty())
        return;
    hintControl_ = control;
    // A negative HintPause is treated as 0.
    hintTimer_->start(std::max(0, HintPause));
}

namespace {

// The work area of the monitor that shows the point (the first one's when none does).
TRect WorkAreaAt(const TPoint& point)
{
    for (int i = 0; i < Screen->MonitorCount(); ++i)
        if (Screen->Monitors(i)->BoundsRect().Contains(point))
            return Screen->Monitors(i)->WorkareaRect();
    // With no monitors at all, the screen's work area is used.
    return Screen->MonitorCount() > 0 ? Screen->Monitors(0)->WorkareaRect() : Screen->WorkAreaRect();
}

// Moves the hint's rectangle into the work area of the pointer's monitor: left from the
// right edge, above the pointer from the bottom.
void KeepHintOnScreen(TRect& r, const TPoint& pointer)
{
    // Example: with a work-area right edge of 1920, a hint spanning 1850..2050 is shifted by -130
    // to 1720..1920. With the pointer at y 1000, a bottom of 1040, and a hint spanning 1020..1060,
    // the hint is shifted by min(1000,1040)-1060=-60 to 960..1000, so it ends at the pointer.
    const TRect work = WorkAreaAt(pointer);
    if (r.right > work.right)
        OffsetRect(&r, work.right - r.right, 0);
    if (r.left < work.left)
        OffsetRect(&r, work.left - r.left, 0);
    // Past the bottom the hint shows above the pointer instead.
    if (r.bottom > work.bottom)
        OffsetRect(&r, 0, std::min(pointer.y, work.bottom) - r.bottom);
    if (r.top < work.top)
        OffsetRect(&r, 0, work.top - r.top);
}

} // namespace

void TApplication::ShowHintNow()
{
    TControl* control = hintControl_;
    if (!control)
        return;
    THintInfo info;
    info.HintControl = control;
    GetCursorPos(&info.CursorPos);
    const TPoint pointer = info.CursorPos;
    // The hint is placed 20 pixels below the pointer. Handlers see CursorPos in the control's
    // client coordinates, while the screen position is kept for the edge checks.
    info.HintPos = TPoint(info.CursorPos.x, info.CursorPos.y + 20);
    info.CursorPos = control->ScreenToClient(info.CursorPos);
    info.CursorRect = control->ClientRect();
    info.HintStr = ShortHint(control->Hint());
    info.HideTimeout = HintHidePause;
    info.HintMaxWidth = Screen->Width();
    // A non-zero reply to CM_HINTSHOW from the control cancels the hint.
    if (control->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0)
        return;
    bool canShow = true;
    if (OnShowHint)
        OnShowHint(info.HintStr, canShow, info);
    // The handlers may have cancelled the hint or moved it to another control in the meantime.
    if (!canShow || info.HintStr.empty() || hintControl_ != control)
        return;
    if (!hintWindow_)
        hintWindow_.reset(hintWindowClass_ ? hintWindowClass_(nullptr) : new THintWindow(nullptr));
    if (!hintWindow_)
        return;
    // The rectangle is computed at the origin and then moved to HintPos.
    TRect r = hintWindow_->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    OffsetRect(&r, info.HintPos.x, info.HintPos.y);
    KeepHintOnScreen(r, pointer);
    hintWindow_->ActivateHintData(r, info.HintStr, info.HintData);
    // A HideTimeout of 0 or less leaves the hint up until it is cancelled or hidden.
    if (info.HideTimeout > 0 && hintHideTimer_)
        hintHideTimer_->start(info.HideTimeout);
}

void TApplication::Minimize()
{
    // Only forms that are actually showing are minimised; hidden forms keep their stored state.
    for (TCustomForm* f : Screen->forms_)
        if (f->Showing())
            f->SetWindowState(wsMinimized);
    if (OnMinimize)
        OnMinimize(this);
    RaiseApplicationEvents(TApplicationEventKind::Minimize);
}

void TApplication::Restore()
{
    // Visible forms whose state reads wsMinimized go back to normal.
    for (TCustomForm* f : Screen->forms_)
        if (f->Visible() && f->WindowState() == wsMinimized)
            f->SetWindowState(wsNormal);
    if (OnRestore)
        OnRestore(this);
    RaiseApplicationEvents(TApplicationEventKind::Restore);
}

// ---------------------------------------------------------------- TScreen, TMouse

TScreen::TScreen() : TComponent(nullptr) {}

TCustomForm* TScreen::ActiveForm() const
{
    // The window Qt reports as active wins when it belongs to a form. Otherwise the last form
    // shown or activated is returned, or null.
    if (QApplication::instance())
        if (QWidget* active = QApplication::activeWindow())
            if (auto* cw = dynamic_cast<ControlWidget*>(active))
                if (auto* form = dynamic_cast<TCustomForm*>(cw->Control()))
                    return form;
    return lastActive_;
}

int TScreen::Width() const
{
    // This uses the full screen geometry, not the available area; without a primary screen it
    // returns 1024 (768 for Height).
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().width();
    return 1024;
}

int TScreen::Height() const
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->geometry().height();
    return 768;
}

TRect TScreen::WorkAreaRect() const { return FromQRect(AvailableScreen()); }

TRect TScreen::DesktopRect() const
{
    // The virtual geometry covers every screen that shares the primary screen's virtual desktop.
    if (QScreen* s = QGuiApplication::primaryScreen())
        return FromQRect(s->virtualGeometry());
    return TRect(0, 0, 1024, 768);
}

TPoint TMouse::CursorPos() const
{
    TPoint p;
    // The pointer position in screen coordinates, as reported by GetCursorPos.
    GetCursorPos(&p);
    return p;
}

void TMouse::SetCursorPos(const TPoint& p) { ::SetCursorPos(p.x, p.y); }
