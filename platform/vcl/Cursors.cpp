/*
 * Cursors are HCURSOR__ objects wrapping a QCursor, owned by two process-wide maps: one keyed by
 * cursor number, filled lazily for built-in shapes or by SetCursorOfIndex, and one keyed by
 * resource name for LoadCursor. A handle stays valid while its map entry lives. SetCursor applies
 * a handle to the widget registered by SetCursorTarget, else to the widget under the pointer,
 * while SetScreenCursor keeps at most one Qt override cursor pushed.
 */
#include "platform/vcl/Cursors.h"

#include "platform/vcl/QtInterop.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <strings.h>

// A handle is a pointer to one of these; QCursorOf reads the QCursor back out.
struct HCURSOR__ {
    QCursor cursor;
};

struct HINSTANCE__ {};
namespace {
HINSTANCE__ programModule;
}
// HInstance points at an empty object; LoadCursor ignores the instance it is given.
const HINSTANCE HInstance = &programModule;

namespace {

// Owns the handles of numbered cursors; CursorOfIndex hands out raw pointers into it.
std::map<int, std::unique_ptr<HCURSOR__>>& Table()
{
    static std::map<int, std::unique_ptr<HCURSOR__>> table;
    return table;
}

// Keyed by the name exactly as passed: matching is case-insensitive, but "idc_hand" and "IDC_HAND"
// are cached as two separate handles.
std::map<std::string, std::unique_ptr<HCURSOR__>>& Loaded()
{
    static std::map<std::string, std::unique_ptr<HCURSOR__>> loaded;
    return loaded;
}

// Anything but crDefault here means exactly one override cursor is pushed in Qt.
TCursor screenCursor = crDefault;
// The last handle given to SetCursor, possibly null.
HCURSOR current = nullptr;

// crDefault, crArrow and any unlisted number fall through to the arrow.
Qt::CursorShape BuiltInShape(TCursor index)
{
    switch (index) {
    case crNone: return Qt::BlankCursor;
    case crCross: return Qt::CrossCursor;
    case crIBeam: return Qt::IBeamCursor;
    case crSizeNESW: return Qt::SizeBDiagCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crSizeNWSE: return Qt::SizeFDiagCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait: return Qt::WaitCursor;
    case crDrag:
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crAppStart: return Qt::BusyCursor;
    case crHelp: return Qt::WhatsThisCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
    }
}

// A 32 x 32 cursor drawn by the painter function, white with a black outline.
QCursor Drawn(const std::function<void(QPainterPath&)>& shape, int hotX = 16, int hotY = 16)
{
    // The transparent fill leaves only the path visible; the hot spot defaults to the centre.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    shape(path);
    p.setPen(QPen(Qt::black, 1.5));
    p.setBrush(Qt::white);
    p.drawPath(path);
    p.end();
    return QCursor(pixmap, hotX, hotY);
}

// A horizontal double bar with one arrow head pointing left (or right).
void EdgeArrow(QPainterPath& path, bool left)
{
    // s mirrors x about 16: for left the tip lands at 3 and the tail at 18, with the bar at 17 to
    // 20; for right the tip is at 29, the tail at 14, the bar at 12 to 15.
    const qreal s = left ? -1 : 1;
    QPolygonF arrow;
    arrow << QPointF(16 - s * 2, 13) << QPointF(16 + s * 6, 13) << QPointF(16 + s * 6, 9) << QPointF(16 + s * 13, 16)
          << QPointF(16 + s * 6, 23) << QPointF(16 + s * 6, 19) << QPointF(16 - s * 2, 19);
    path.addPolygon(arrow);
    path.closeSubpath();
    path.addRect(left ? QRectF(17, 6, 3, 20) : QRectF(12, 6, 3, 20));
}

void FourArrows(QPainterPath& path)
{
    // One closed outline of a four-way arrow, with tips at 2 and 30 on each axis.
    QPolygonF p;
    p << QPointF(16, 2) << QPointF(21, 8) << QPointF(18, 8) << QPointF(18, 14) << QPointF(24, 14) << QPointF(24, 11)
      << QPointF(30, 16) << QPointF(24, 21) << QPointF(24, 18) << QPointF(18, 18) << QPointF(18, 24) << QPointF(21, 24)
      << QPointF(16, 30) << QPointF(11, 24) << QPointF(14, 24) << QPointF(14, 18) << QPointF(8, 18) << QPointF(8, 21)
      << QPointF(2, 16) << QPointF(8, 11) << QPointF(8, 14) << QPointF(14, 14) << QPointF(14, 8) << QPointF(11, 8);
    path.addPolygon(p);
    path.closeSubpath();
}

void Magnifier(QPainterPath& path)
{
    // Under the path's default odd-even fill the inner circle is a hole, giving a ring; the hot
    // spot of 11, 11 sits at its centre.
    path.addEllipse(QRectF(3, 3, 16, 16));
    path.addEllipse(QRectF(6, 6, 10, 10));
    QPolygonF handle;
    handle << QPointF(16, 18) << QPointF(18, 16) << QPointF(29, 27) << QPointF(27, 29);
    path.addPolygon(handle);
    path.closeSubpath();
}

std::unique_ptr<HCURSOR__> Make(const QCursor& c)
{
    auto h = std::make_unique<HCURSOR__>();
    h->cursor = c;
    return h;
}

std::unique_ptr<HCURSOR__> ProgramCursor(const std::string& name)
{
    // Matches ignoring case.
    auto is = [&](const char* n) { return strcasecmp(name.c_str(), n) == 0; };
    if (is("IDC_HAND") || is("CURSOR_HAND4"))
        return Make(QCursor(Qt::OpenHandCursor));
    if (is("IDC_CLOSEHAND") || is("CURSOR_FIST4"))
        return Make(QCursor(Qt::ClosedHandCursor));
    if (is("IDC_MOVEV"))
        return Make(QCursor(Qt::SizeVerCursor));
    if (is("IDC_MOVEH"))
        return Make(QCursor(Qt::SizeHorCursor));
    if (is("IDC_MOVELB"))
        return Make(QCursor(Qt::SizeBDiagCursor));
    if (is("IDC_MOVERB"))
        return Make(QCursor(Qt::SizeFDiagCursor));
    if (is("IDC_MOVE"))
        return Make(QCursor(Qt::SizeAllCursor));
    if (is("IDC_MOVEL"))
        return Make(Drawn([](QPainterPath& p) { EdgeArrow(p, true); }));
    if (is("IDC_MOVER"))
        return Make(Drawn([](QPainterPath& p) { EdgeArrow(p, false); }));
    if (is("IDC_MOVE2"))
        return Make(Drawn(FourArrows));
    if (is("IDC_ZOOM"))
        return Make(Drawn(Magnifier, 11, 11));
    return nullptr;
}

// A QPointer becomes null when its widget is destroyed, so SetCursor then falls back to the widget
// under the pointer.
QPointer<QWidget>& AskingWidget()
{
    static QPointer<QWidget> widget;
    return widget;
}

} // namespace

void SetCursorTarget(QWidget* widget) { AskingWidget() = widget; }

// A null handle shows the arrow.
QCursor QCursorOf(HCURSOR__* cursor) { return cursor ? cursor->cursor : QCursor(Qt::ArrowCursor); }

HCURSOR LoadCursor(HINSTANCE, const std::string& name)
{
    auto& loaded = Loaded();
    auto it = loaded.find(name);
    if (it != loaded.end())
        return it->second.get();
    // Unknown names are not cached, so each later call repeats the comparisons.
    auto made = ProgramCursor(name);
    if (!made)
        return nullptr;
    HCURSOR h = made.get();
    loaded[name] = std::move(made);
    return h;
}

HCURSOR CursorOfIndex(TCursor index)
{
    auto& table = Table();
    auto it = table.find(index);
    if (it != table.end())
        return it->second.get();
    // crArrow is negative, so this recursion goes one level and caches the arrow.
    if (index > 0) // an unset program cursor shows the arrow
        return CursorOfIndex(crArrow);
    auto made = Make(QCursor(BuiltInShape(index)));
    HCURSOR h = made.get();
    table[index] = std::move(made);
    return h;
}

void SetCursorOfIndex(TCursor index, HCURSOR cursor)
{
    // A null handle leaves the entry unchanged.
    if (!cursor)
        return;
    // Copies the QCursor into a new handle owned by the table; the previous handle for this index
    // is freed.
    Table()[index] = Make(cursor->cursor);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // current changes even when no widget is found to receive the cursor.
    HCURSOR previous = current;
    current = cursor;
    QWidget* target = AskingWidget();
    if (!target)
        target = QApplication::widgetAt(QCursor::pos());
    if (target)
        target->setCursor(QCursorOf(cursor));
    return previous;
}

HCURSOR GetCursor() { return current; }

TCursor ScreenCursor() { return screenCursor; }

void SetScreenCursor(TCursor cursor)
{
    // Returning on an unchanged value keeps Qt's override pushes and pops balanced.
    if (screenCursor == cursor)
        return;
    if (screenCursor != crDefault)
        QApplication::restoreOverrideCursor();
    screenCursor = cursor;
    // The override takes the table's cursor as it is now; a later SetCursorOfIndex for the same
    // number does not change it.
    if (cursor != crDefault)
        QApplication::setOverrideCursor(QCursorOf(CursorOfIndex(cursor)));
}
