// The icon list view of the side-by-side benchmark against a QListView in icon mode.
#include "bench/SideBySide.h"

#include "controls/lists/StaticListView.h"
#include "platform/vcl/ImgList.h"

#include <QIcon>
#include <QListView>
#include <QPixmap>
#include <QStandardItemModel>

void BenchIconListView(int rows, TspSkinData* skin, const std::string& look)
{
    Measured full, scroll;
    TImageList large(nullptr);
    large.SetSize(48, 36);
    TBitmap picture(48, 36);
    picture.Canvas()->Brush()->SetColor(static_cast<TColor>(0x4080C0));
    // Fills the 40x28 area inside a 4-pixel margin of the 48x36 bitmap, the one image both views
    // show.
    picture.Canvas()->FillRect({4, 4, 44, 32});
    large.Add(&picture, nullptr);
    TStaticListView icons(nullptr);
    icons.SetBounds(0, 0, kWidth, kHeight);
    icons.SetLargeImages(&large);
    icons.BeginUpdate();
    for (int r = 0; r < rows; ++r) {
        TListItem* item = icons.Items()->Add();
        item->SetCaption("transition " + std::to_string(r));
        item->SetImageIndex(0);
    }
    icons.EndUpdate();
    // The skin is set after the items are in; a null skin gives the plain look.
    icons.SetSkinData(skin);
    // Starts halfway down the content, as the other views of the benchmark start from their
    // middle.
    icons.ScrollTo(0, icons.ContentHeight() / 2);
    // One cell height is the scroll step on both sides: our Scroll moves by it, and Qt gets it as
    // the step for measureQt and as its grid height.
    const int cellHeight = icons.Metrics().cellHeight;
    const std::string name = "icons-" + std::to_string(rows) + "-" + look;
    measureOurs(
        icons, [&] { icons.Invalidate(); }, [&](int direction) { icons.Scroll(0, direction * cellHeight); }, full, scroll,
        name);

    QStandardItemModel model(0, 1);
    // Qt's icon is made from the same bitmap surface, so both sides draw the same picture.
    const QIcon icon(QPixmap::fromImage(*picture.Surface()));
    for (int r = 0; r < rows; ++r)
        model.appendRow(new QStandardItem(icon, ToQString("transition " + std::to_string(r))));
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setMovement(QListView::Static);
    view.setResizeMode(QListView::Adjust);
    view.setUniformItemSizes(true);
    view.setIconSize(QSize(48, 36));
    view.setGridSize(QSize(icons.Metrics().cellWidth, cellHeight));
    // Per-pixel scrolling lets Qt's bar move by the cellHeight pixels passed to measureQt below.
    view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view.setModel(&model);
    measureQt(view, cellHeight, full, scroll, name);
    reportPair("icon list view, " + countText(rows) + " items, " + look + ": full repaint", full);
    reportPair("icon list view, " + countText(rows) + " items, " + look + ": one-row scroll", scroll);
}

