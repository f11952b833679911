// The library's views side by side with Qt's views holding the same data, each figure a
// median of repeated runs and its ratio to Qt's (goal: at most 2):
// - the multi-column tree (4 columns, folders of 100 rows, all expanded) against a
//   QTreeView over a QStandardItemModel;
// - the item-view report (4 columns) against a flat QTreeView;
// - the icon list view against a QListView in icon mode;
// each at 1,000, 10,000 and 100,000 rows, in the plain look and in a stored skin: a full
// repaint of the whole window scrolled to the middle, and a one-row scroll with its repaint;
// - the timeline's ruler zoom step over 10,000 clips against a QGraphicsView of the same
//   rows, clips, fade marks and smoothed envelopes, shown at the ruler's time ranges.
// Every repaint paints the whole window with its bars into a picture: ours through
// PaintTo, Qt's through QWidget::render. "--pictures DIR" saves the last picture of each
// side, to compare what the two draw; "--only tree|report|icons|timeline" and "--rows N"
// run a part, to profile it. A plain program that prints its numbers.
#include "bench/SideBySide.h"
#include "bench/TimelineScene.h"

#include "controls/lists/ExtTreeView.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/QtInterop.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpColumns.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStandardList.h"
#include "ui/SkinControlList.h"
#include "ui/StoredSkinsData.h"

#include <QApplication>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumnWidths[] = {300, 150, 150, 150};
constexpr int kFolderRows = 100; // a folder and its 99 files

std::string cellText(int row, int column)
{
    switch (column) {
    case 0:
        return row % kFolderRows == 0 ? "folder " + std::to_string(row / kFolderRows) : "file " + std::to_string(row);
    case 1: return std::to_string(row * 7 % 100000) + " KB";
    case 2: return row % 3 == 0 ? "Movie clip" : "Picture";
    default: return "2026-12-" + std::to_string(10 + row % 18) + " 12:" + std::to_string(10 + row % 50);
    }
}

// A stored skin as the program ships it.
std::unique_ptr<TspSkinData> loadStoredSkin()
{
    RegisterSystemSkinKinds();
    const std::vector<StoredSkinBlob>& blobs = StoredSkinBlobs();
    auto blob = std::find_if(blobs.begin(), blobs.end(),
                             [](const StoredSkinBlob& b) { return b.name == std::string("Quarzel"); });
    if (blob == blobs.end())
        blob = blobs.begin();
    TspCompressedStoredSkin stored;
    stored.SetData(std::string(reinterpret_cast<const char*>(blob->data), blob->size));
    auto skin = std::make_unique<TspSkinData>();
    skin->LoadCompressedStoredSkin(stored);
    return skin;
}

// ---------------------------------------------------------------- Qt's side

QStandardItemModel* qtModel(int rows, bool folders)
{
    auto* model = new QStandardItemModel(0, 4);
    model->setHorizontalHeaderLabels({"Name", "Size", "Type", "Date"});
    QStandardItem* folder = nullptr;
    for (int r = 0; r < rows; ++r) {
        QList<QStandardItem*> cells;
        for (int c = 0; c < 4; ++c)
            cells.append(new QStandardItem(ToQString(cellText(r, c))));
        if (folders && r % kFolderRows != 0) {
            folder->appendRow(cells);
            continue;
        }
        model->appendRow(cells);
        folder = cells.front();
    }
    return model;
}

void sizeColumns(QTreeView& view)
{
    for (int c = 0; c < 4; ++c)
        view.header()->resizeSection(c, kColumnWidths[c]);
}

void benchTree(int rows, TspSkinData* skin, const std::string& look)
{
    Measured full, scroll;
    TKZMExtTreeView tree(nullptr);
    tree.SetBounds(0, 0, kWidth, kHeight);
    for (const char* name : {"Size", "Type", "Date"})
        tree.AddSection(name);
    for (int c = 0; c < 4; ++c)
        tree.SetSectionWidth(c, kColumnWidths[c]);
    TKZMExtTreeViewNodes* nodes = tree.Nodes();
    nodes->BeginUpdate();
    TKZMExtTreeViewNode* folder = nullptr;
    for (int r = 0; r < rows; ++r) {
        TKZMExtTreeViewNode* node = r % kFolderRows == 0 ? (folder = nodes->Add(nullptr, cellText(r, 0)))
                                                         : nodes->AddChild(folder, cellText(r, 0));
        for (int c = 1; c < 4; ++c)
            node->SubItems()->Add(cellText(r, c));
    }
    nodes->EndUpdate();
    tree.FullExpand();
    tree.SetSkinData(skin);
    TspSkinScrollBar* bar = tree.VScrollBar();
    bar->SetPosition(bar->Max() / 2);
    const std::string name = "tree-" + std::to_string(rows) + "-" + look;
    measureOurs(
        tree, [&] { tree.Invalidate(); },
        [&](int direction) { bar->SetPosition(bar->Position() + direction * tree.ItemHeight()); }, full, scroll, name);

    QTreeView view;
    view.setModel(qtModel(rows, true));
    sizeColumns(view);
    view.expandAll();
    measureQt(view, 1, full, scroll, name);
    delete view.model();
    reportPair("tree, " + countText(rows) + " rows, " + look + ": full repaint", full);
    reportPair("tree, " + countText(rows) + " rows, " + look + ": one-row scroll", scroll);
}

struct ReportScene {
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpStackView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    std::vector<std::unique_ptr<UcpColumn>> columns;

    ReportScene(int rows, TspSkinData* skin)
    {
        collection.AllowItemsDestroying = true;
        container.SetBounds(0, 0, kWidth, kHeight);
        view.SetUseColumns(true);
        view.SetShowColumnHeader(true);
        view.SetAllowSoftScroll(false);
        for (int c = 0; c < 4; ++c) {
            columns.push_back(std::make_unique<UcpColumn>(std::vector<std::string>{"Name", "Size", "Type", "Date"}[c]));
            columns.back()->SetWidth(kColumnWidths[c]);
            view.GetColumns()->Add(columns.back().get());
        }
        collection.BeginUpdate();
        for (int r = 0; r < rows; ++r) {
            auto* item = new UcpStandardListItem(cellText(r, 0));
            for (int c = 1; c < 4; ++c)
                item->GetSubItems()->Add(cellText(r, c));
            collection.Add(item);
        }
        collection.EndUpdate();
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        if (skin) {
            view.SetSkinDataName("UcpItemView");
            itemView.SetSkinDataName("UcpItemView");
            container.SetSkinData(skin);
        }
    }
    ~ReportScene()
    {
        container.SetView(nullptr);
        container.SetCollection(nullptr);
    }
};

void benchReport(int rows, TspSkinData* skin, const std::string& look)
{
    Measured full, scroll;
    ReportScene scene(rows, skin);
    TspSkinScrollBar* bar = scene.container.VerticalScrollBar();
    bar->SetPosition(bar->Max() / 2);
    const int pitch = scene.view.GetItemHeight() + scene.view.GetLineSpacing();
    const std::string name = "report-" + std::to_string(rows) + "-" + look;
    measureOurs(
        scene.container, [&] { scene.container.Invalidate(); },
        [&](int direction) { bar->SetPosition(bar->Position() + direction * pitch); }, full, scroll, name);

    QTreeView view;
    view.setRootIsDecorated(false);
    view.setModel(qtModel(rows, false));
    sizeColumns(view);
    measureQt(view, 1, full, scroll, name);
    delete view.model();
    reportPair("item-view report, " + countText(rows) + " rows, " + look + ": full repaint", full);
    reportPair("item-view report, " + countText(rows) + " rows, " + look + ": one-row scroll", scroll);
}

// A curve drawn smoothed, as the library draws its envelopes, while the rest stays sharp.
class SmoothPathItem : public QGraphicsPathItem {
public:
    using QGraphicsPathItem::QGraphicsPathItem;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        QGraphicsPathItem::paint(painter, option, widget);
    }
};

// The library's envelope in scene coordinates: its points joined by quadratic pieces
// through the midpoints of the polyline, a 2-pixel pen whatever the zoom.
QGraphicsPathItem* envelopeItem(const std::vector<QPointF>& points, QGraphicsItem* parent)
{
    const auto mid = [](QPointF a, QPointF b) { return (a + b) / 2; };
    QPainterPath path(points.front());
    path.lineTo(mid(points[0], points[1]));
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        path.quadTo(points[i], mid(points[i], points[i + 1]));
    path.lineTo(points.back());
    auto* item = new SmoothPathItem(path, parent);
    QPen pen(QColor(0, 128, 0), 2);
    pen.setCosmetic(true);
    item->setPen(pen);
    return item;
}

// A fade mark: a dotted line across the clip, a pixel wide whatever the zoom.
void fadeItem(double x, double top, double bottom, QGraphicsItem* parent)
{
    QPen pen(QColor(160, 160, 160), 0);
    pen.setDashPattern({2, 2});
    (new QGraphicsLineItem(x, top, x, bottom, parent))->setPen(pen);
}

// 10,000 clips: 25 groups of 20 lines of 20 selections, a 50-point envelope on every fifth.
// Qt's side draws what ours does: each row's body, each clip's framed rectangle with its
// two fade marks, and the smoothed envelopes.
void benchTimeline()
{
    constexpr int kGroups = 25, kLinesPerGroup = 20, kClipsPerLine = 20, kEnvelopePoints = 50;
    Measured zoom;
    TimelineScene scene;
    scene.Build(kGroups, kLinesPerGroup, kClipsPerLine, kEnvelopePoints);
    scene.PaintLines();
    zoom.ours = scene.ZoomStep();
    savePicture("timeline-ours", scene.image);

    TKZMLineContainer3* lines = scene.timeline->Container();
    const int lineHeight = scene.timeline->GetLines(0)->DrawRect().Height();
    const int width = lines->Width() - lines->HeadWidth();
    QGraphicsScene clips;
    const double slot = kTimelineHour / kClipsPerLine;
    const auto toX = [&](double ms) { return ms * width / kTimelineHour; };
    const QPen frame(QColor(160, 160, 160), 0);
    for (int l = 0; l < kGroups * kLinesPerGroup; ++l) {
        const double top = l * lineHeight, bottom = top + lineHeight - 3;
        clips.addRect(0, top, width, lineHeight - 1, frame, QBrush(QColor(0xF0, 0xF0, 0xF0)));
        for (int s = 0; s < kClipsPerLine; ++s) {
            const double start = s * slot + 1000, length = slot - 2000;
            auto* clip = clips.addRect(toX(start), top + 2, toX(length), bottom - top - 2, frame,
                                       QBrush(QColor(0xE4, 0xE4, 0xE4)));
            fadeItem(toX(start + length / 10), top + 2, bottom, clip);
            fadeItem(toX(start + length - length / 10), top + 2, bottom, clip);
            if (s % 5 != 0)
                continue;
            std::vector<QPointF> points{{toX(start), (top + bottom) / 2}};
            for (int p = 1; p < kEnvelopePoints - 1; ++p)
                points.emplace_back(toX(start + length * p / (kEnvelopePoints - 1)),
                                    bottom - (bottom - top - 2) * (p % 7) / 7.0);
            points.emplace_back(toX(start + length), (top + bottom) / 2);
            envelopeItem(points, clip);
        }
    }
    QGraphicsView view(&clips);
    view.resize(width, lines->Height());
    view.show();
    QApplication::processEvents();
    QImage image(view.width(), view.height(), QImage::Format_ARGB32_Premultiplied);
    static_cast<QWidget&>(view).render(&image);
    // The same time ranges as the ruler's steps: Qt draws what ours drew.
    std::size_t step = 0;
    zoom.qt = medianMilliseconds(TimelineScene::kZoomSteps, [&] {
        const auto [start, end] = scene.views[step++ % scene.views.size()];
        view.setTransform(QTransform::fromScale(kTimelineHour / (end - start), 1.0));
        view.centerOn(toX((start + end) / 2), view.viewport()->height() / 2.0);
        static_cast<QWidget&>(view).render(&image);
    });
    savePicture("timeline-qt", image);
    reportPair("timeline, 10,000 clips: ruler zoom step", zoom);
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    std::string only;
    int onlyRows = 0;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--pictures")
            picturesFolder = argv[i + 1];
        else if (option == "--only")
            only = argv[i + 1];
        else if (option == "--rows")
            onlyRows = std::atoi(argv[i + 1]);
    }
    const auto runs = [&](const char* part, int rows) {
        return (only.empty() || only == part) && (onlyRows == 0 || rows == 0 || rows == onlyRows);
    };
    const std::unique_ptr<TspSkinData> skin = loadStoredSkin();
    for (int rows : {1000, 10000, 100000})
        for (TspSkinData* look : {static_cast<TspSkinData*>(nullptr), skin.get()}) {
            const std::string lookName = look ? "stored skin" : "plain";
            if (runs("tree", rows))
                benchTree(rows, look, lookName);
            if (runs("report", rows))
                benchReport(rows, look, lookName);
            if (runs("icons", rows))
                BenchIconListView(rows, look, lookName);
        }
    if (runs("timeline", 0))
        benchTimeline();
    return 0;
}
