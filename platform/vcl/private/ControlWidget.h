#pragma once
// The Qt widget behind a windowed control: it keeps the window's back buffer on screen
// and turns Qt events into the control's messages. Private to the layer.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Messages.h"

#include <QImage>
#include <QRect>
#include <QWidget>

class ControlWidget : public QWidget {
public:
    ControlWidget(TWinControl* control, QWidget* parent);
    ~ControlWidget() override;

    TWinControl* Control() const { return control_; }
    // Area whose painting is due (in client coordinates).
    QRect dirty;
    bool painting = false;
    // Set while the owner changes the geometry, so that Qt's resulting events are not
    // taken for changes made by the window system.
    bool placing = false;
    // Set while a move or resize the window system already made is reported to the
    // control: it is told afterwards, there is nothing left to negotiate.
    bool reporting = false;
    // The picture of a layered window (premultiplied alpha); shown instead of the buffer.
    QImage layeredPicture;

protected:
    // Every event of the window passes here: an exception that leaves the control's
    // handlers is handled for the control and stops at this window.
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // Tab and Shift+Tab in a form's window follow the form's reading order.
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // Runs a queued input message through the application's hook and then to the control.
    bool Queue(UINT msg, WPARAM wParam, LPARAM lParam, TMessage* out = nullptr);
    void MouseButton(QMouseEvent* e, bool down, bool doubleClick);
    TWinControl* control_;
};

// The control Tab (forward) or Shift+Tab moves the focus to from current, among the
// focusable controls inside root (TabStop, visible, enabled) in reading order: a parent's
// children from top to bottom, a row from left to right, a control's own children after
// it; round at the ends; the first or last when current is not among them; null when
// there is none.
TWinControl* NextTabStop(const TWinControl* root, TWinControl* current, bool forward);

// Virtual-key code of a Qt key (0 when there is none).
WORD VirtualKeyOf(int qtKey);
