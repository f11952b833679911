#pragma once
// How the texts of a menu bar's captions and of an open popup menu's items read, as they are
// painted: each in the place its text is written, on the ground that changes only from row to
// row there (pixel_contrast::TextOnRowGrounds).
#include "platform/vcl/Bitmap.h"
#include "tests/support/PixelContrast.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace pixel_contrast {

inline std::unique_ptr<TBitmap> PaintMenu(QMenu& menu)
{
    auto picture = std::make_unique<TBitmap>(menu.width(), menu.height());
    menu.render(picture->Surface());
    return picture;
}

// Where a caption or a menu item writes its text: its rectangle inside the corners of the
// picture that marks it (a rounded outline; the shading of a bevel's edges).
inline TRect TextPlace(const TRect& r) { return {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3}; }
inline TRect TextPlace(const QRect& r) { return TextPlace(TRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1)); }

// The column the open menu's items write their texts from: the first an unchecked item inks at
// rest (a checked item's mark lies left of it); the menu's left edge when every item is checked.
inline int TextColumn(QMenu& menu)
{
    menu.setActiveAction(nullptr);
    const auto picture = PaintMenu(menu);
    int column = menu.width();
    bool found = false;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || action->isChecked())
            continue;
        const TRect r = TextPlace(menu.actionGeometry(action));
        for (int y = r.top; y < r.bottom; ++y) {
            const TColor ground = MostCommon(*picture, TRect(r.left, y, r.right, y + 1));
            for (int x = r.left; x < std::min(r.right, column); ++x)
                if (picture->Canvas()->Pixel(x, y) != ground) {
                    column = x;
                    found = true;
                    break;
                }
        }
    }
    return found ? column : 0;
}

// Every item of the open menu reads on it at rest and under the pointer (a checked one as
// well, its text apart from its mark); disabled, it is still drawn.
inline void ExpectMenuItemsRead(QMenu& menu, const std::string& name, const std::string& look)
{
    const int textColumn = TextColumn(menu);
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        const std::string caption = action->text().toStdString();
        const QRect r = menu.actionGeometry(action);
        TRect place = TextPlace(r);
        place.left = std::max(place.left, textColumn);
        const std::string state = action->isChecked() ? ", checked," : "";
        menu.setActiveAction(nullptr);
        EXPECT_TRUE(ReadsOnGround(TextOnRowGrounds(*PaintMenu(menu), place), caption, name + state + " at rest", look));
        QMouseEvent move(QEvent::MouseMove, QPointF(r.center()), QPointF(menu.mapToGlobal(r.center())), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&menu, &move);
        EXPECT_EQ(menu.activeAction(), action) << caption << " under the pointer in the " << look << " look";
        EXPECT_TRUE(ReadsOnGround(TextOnRowGrounds(*PaintMenu(menu), place), caption,
                                  name + state + " under the pointer", look));
        menu.setActiveAction(nullptr);
        action->setEnabled(false);
        const TextReading disabled = TextOnRowGrounds(*PaintMenu(menu), place);
        action->setEnabled(true);
        EXPECT_GT(disabled.inkPixels, 0) << "'" << caption << "' disabled is not drawn on the " << name << " in the "
                                         << testsupport::LookName(look) << " look";
    }
}

} // namespace pixel_contrast
