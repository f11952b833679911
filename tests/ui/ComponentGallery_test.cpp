// One of each main control of the component library's families, filled with a little data
// and a selection, painted in the plain look and in every stored skin. The pictures go to
// build/test-artifacts/ for a person to look at; the test checks that each control painted
// something of its own.
#include "controls/audio/EnvelopeContainer.h"
#include "controls/audio/TraffGraphic.h"
#include "controls/lists/ExtTreeView.h"
#include "controls/lists/PanelListView.h"
#include "controls/lists/StaticListView.h"
#include "controls/timeline/Line.h"
#include "controls/timeline/LineGroup.h"
#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLine.h"
#include "platform/skin/SkinComboBox.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/QtInterop.h"
#include "tests/support/Looks.h"
#include "tests/support/PixelContrast.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ui/SkinControlList.h"
#include "ui/StoredSkinsData.h"
#include "ucp/UcpColumns.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpGroupHeaderView.h"
#include "ucp/UcpSelectedItemsGrouped.h"
#include "ucp/UcpStackView.h"
#include "ucp/UcpStandardGroups.h"
#include "ucp/UcpStandardList.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A stored skin of the program by name, or none for the plain look.
std::unique_ptr<TspSkinData> storedSkin(const std::string& name)
{
    // An empty name stands for the plain look: no skin is built, and the controls are then given a
    // null skin.
    if (name.empty())
        return nullptr;
    RegisterSystemSkinKinds();
    // The search compares exact names over the stored blobs and stops at the first match, so with
    // a duplicated name only the first blob is ever loaded.
    for (const StoredSkinBlob& blob : StoredSkinBlobs()) {
        if (name != blob.name)
            continue;
        TspCompressedStoredSkin stored;
        // The bytes are copied with their explicit size, so zero bytes inside the compressed data
        // are kept rather than ending the string early.
        stored.SetData(std::string(reinterpret_cast<const char*>(blob.data), blob.size));
        auto skin = std::make_unique<TspSkinData>();
        // A failed load is recorded as a test failure naming the skin, but the skin object is
        // still returned, so the gallery for that look is still painted and saved.
        EXPECT_TRUE(skin->LoadCompressedStoredSkin(stored)) << name;
        return skin;
    }
    // An unknown name fails the test and falls back to the plain look, so the loop over the
    // remaining looks goes on.
    ADD_FAILURE() << "no stored skin " << name;
    return nullptr;
}

// The item-view family: a grouped report with a column header (a right-aligned size beside the
// kind) and a row selected through the view's selection.
struct ItemViewReport {
    explicit ItemViewReport(TspSkinData* skin)
    {
        // The items below are made with new and handed to the collection; nothing in this struct
        // deletes them.
        collection.AllowItemsDestroying = true;
        // All groups and items are added between BeginUpdate and EndUpdate.
        collection.BeginUpdate();
        // Each row holds a name, a size and a kind, in the column order set up below.
        const char* names[][3] = {{"Intro", "12 MB", "clip"},
                                  {"Interview", "310 MB", "clip"},
                                  {"Street", "64 MB", "clip"},
                                  {"Credits", "1 MB", "title"}};
        // Two groups of two items each: row g * 2 + i, so g = 1, i = 0 picks row 2, "Street", for
        // the evening group.
        for (int g = 0; g < 2; ++g) {
            groups.push_back(std::make_unique<UcpStandardGroup>(g == 0 ? "Morning shots" : "Evening shots"));
            collection.GetStandardGroups()->Add(groups.back().get());
            for (int i = 0; i < 2; ++i) {
                // Each item goes into the flat collection and into its group, so the group view
                // can list it under its header.
                auto* item = new UcpStandardListItem(names[g * 2 + i][0]);
                item->GetSubItems()->Add(names[g * 2 + i][1]);
                item->GetSubItems()->Add(names[g * 2 + i][2]);
                collection.Add(item);
                groups.back()->Add(item);
            }
        }
        collection.EndUpdate();
        view.SetAllowSoftScroll(false);
        // The collection, item view and view are attached to the container before the columns,
        // header and skin are set up.
        container.SetCollection(&collection);
        container.SetItemView(&itemView);
        container.SetView(&view);
        view.SetUseColumns(true);
        view.SetShowColumnHeader(true);
        view.SetShowInGroups(true);
        // The widths add up to 270, which fits inside the 290-pixel-wide container that the
        // gallery gives this report.
        for (const auto& [caption, width] : {std::pair{"Name", 110}, std::pair{"Size", 70}, std::pair{"Kind", 90}}) {
            columns.push_back(std::make_unique<UcpColumn>(caption));
            columns.back()->SetWidth(width);
            view.GetColumns()->Add(columns.back().get());
        }
        // Index 1 is the "Size" column, so the sizes line up on their right edges.
        columns[1]->SetAlignment(taRightJustify);
        header.SetView(&view);
        // All three parts use the same skin data name, and the skin itself is handed to the
        // container only.
        view.SetSkinDataName("UcpItemView");
        itemView.SetSkinDataName("UcpItemView");
        header.SetSkinDataName("UcpItemView");
        container.SetSkinData(skin);
        // Index 2 is the third item in the order the items were added, "Street", the first row of
        // the second group.
        view.GetSelectedItems()->Select(2);
    }
    // The container is a member rather than a heap control owned by the form, so it is detached
    // here; in Gallery this object is destroyed before the form it was parented to.
    ~ItemViewReport() { container.SetParent(nullptr); }

    // Groups and columns are owned here through unique_ptr, while the items are left to the
    // collection.
    std::vector<std::unique_ptr<UcpStandardGroup>> groups;
    std::vector<std::unique_ptr<UcpColumn>> columns;
    // Declared before the container and views, so the collection is destroyed after everything
    // that shows it.
    UcpStandardListCollection collection{nullptr};
    UcpContainer container{nullptr};
    UcpStackView view{nullptr};
    UcpExampleItemView itemView{nullptr};
    UcpStandardGroupHeaderView header{nullptr};
};

// Every family's main control on one form.
struct Gallery {
    // Because the form is declared before the report, it already exists when the report is built;
    // the report's container is only parented to the form later in the body.
    explicit Gallery(TspSkinData* skin) : report(skin)
    {
        // Layout: the timeline takes the top band, then rows at y 270 and 480 each hold three
        // controls 290 to 300 wide, and the edit sits at the bottom.
        form.SetBounds(0, 0, 920, 736);
        addTimeline(skin);
        addTree(skin);
        addPanelList(skin);
        addListView(skin);
        addGraphs(skin);
        report.container.SetParent(&form);
        report.container.SetBounds(620, 480, 290, 210);
        // Each control is created with the form as owner and parent; the pointer fields only refer
        // to them and delete nothing.
        edit = new TspSkinEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 700, 300, 26);
        edit->SetSkinData(skin);
        edit->SetText("holiday.mp4");
        // The form is shown only after every control is in place and filled.
        form.Show();
    }
    ~Gallery() { form.Hide(); }

    void addTimeline(TspSkinData* skin)
    {
        timeline = new TKZMTimeLine3(&form);
        timeline->SetParent(&form);
        timeline->SetBounds(10, 10, 900, 250);
        // The ruler gets an owner but no parent: the timeline reaches it through SetScale.
        ruler = new TKZMScaleSlider3(&form);
        ruler->SetHeight(24); // its least height: one row for the time labels and the markers' captions
        timeline->SetSkinData(skin);
        ruler->SetSkinData(skin);
        timeline->SetScale(ruler);
        // A range of 8190 shown whole by ZoomFull keeps every selection and marker below, from 500
        // to 6500, in view.
        ruler->SetMaxPos(8190);
        ruler->ZoomFull();
        TKZMLineGroup3* group = timeline->AddGroup();
        group->SetCaption("Video");
        // "Camera" belongs to the "Video" group, while "Music" is added with no group.
        TKZMLine3* camera = timeline->AddLine(group);
        camera->SetCaption("Camera");
        TKZMSelection3* shot = camera->AddSelection();
        shot->SetPos(500, 2500);
        shot->SetCaption("Shot 1");
        TKZMSelection3* chosen = camera->AddSelection();
        chosen->SetPos(3000, 5200);
        chosen->SetCaption("Shot 2");
        // "Shot 2" is the selected clip; the ruler's select position of 4000 falls inside its span
        // from 3000 to 5200.
        chosen->SetSelected(true);
        TKZMLine3* music = timeline->AddLine(nullptr);
        music->SetCaption("Music");
        TKZMSelection3* song = music->AddSelection();
        song->SetPos(1000, 6000);
        // The fades of 500 and 800 both fit inside the song's span from 1000 to 6000.
        song->SetFadeIn(500);
        song->SetFadeOut(800);
        song->SetCaption("Song");
        for (const auto& [at, caption] : {std::pair{1500.0, "cut"}, std::pair{4600.0, "chorus"}})
            ruler->Markers.AddMarker(at)->SetCaption(caption);
        // Only this last marker is drawn with full draw, so the picture shows both kinds of
        // marker.
        TKZMMarker3* marker = ruler->Markers.AddMarker(6500);
        marker->SetCaption("End");
        marker->SetFullDraw(true);
        ruler->SetSelectPos(4000);
    }

    void addTree(TspSkinData* skin)
    {
        tree = new TKZMExtTreeView(&form);
        tree->SetParent(&form);
        tree->SetBounds(10, 270, 300, 200);
        tree->SetSkinData(skin);
        tree->SetShowCheckBoxes(true);
        // The two section widths, 170 and 120, add up to 290, inside the tree's 300-pixel width.
        tree->SetSectionWidth(0, 170);
        tree->AddSection("Size");
        tree->SetSectionWidth(1, 120);
        TKZMExtTreeViewNodes* nodes = tree->Nodes();
        TKZMExtTreeViewNode* videos = nodes->Add(nullptr, "Videos");
        TKZMExtTreeViewNode* party = nullptr;
        // The loop keeps a pointer to "party.avi" so it can be selected after its parent is
        // expanded.
        for (const auto& [name, size] : {std::pair{"holiday.mp4", "120 MB"}, std::pair{"party.avi", "64 MB"},
                                         std::pair{"talk.mkv", "310 MB"}}) {
            TKZMExtTreeViewNode* node = nodes->AddChild(videos, name);
            node->SubItems()->Add(size);
            if (std::string(name) == "party.avi")
                party = node;
        }
        // A node is selected once it shows: selecting a hidden one does nothing.
        videos->Expand(false);
        party->SetSelected(true);
        party->SetChecked(1);
        // A second top-level node with no children, added after the selection so the selection
        // stays on "party.avi".
        nodes->Add(nullptr, "Pictures")->SubItems()->Add("2 files");
    }

    void addPanelList(TspSkinData* skin)
    {
        panelList = new TKZMPanelListView(&form);
        panelList->SetParent(&form);
        panelList->SetBounds(320, 270, 290, 200);
        panelList->SetSkinData(skin);
        panelList->SetShowCheckBoxes(true);
        panelList->AddSection("Length");
        panelList->SetSectionWidth(0, 190);
        for (const auto& [name, length] : {std::pair{"Intro", "0:12"}, std::pair{"Interview", "4:05"},
                                           std::pair{"Credits", "0:30"}}) {
            TKZMPanelListItem* item = panelList->Items()->Add(name);
            item->AddSubItem(length);
        }
        // Item 1, "Interview", is both checked and selected, so one row shows both marks.
        panelList->Items()->GetItem(1)->SetChecked(true);
        panelList->SetSelectedIndex(1);
    }

    void addListView(TspSkinData* skin)
    {
        listView = new TStaticListView(&form);
        listView->SetParent(&form);
        listView->SetBounds(620, 270, 290, 200);
        listView->SetSkinData(skin);
        // With HideSelection off, the selected row is drawn even though the list does not have the
        // focus.
        listView->SetHideSelection(false);
        listView->SetViewStyle(vsReport);
        listView->SetRowSelect(true);
        // The two column widths add up to 270, inside the list's 290-pixel width.
        for (const auto& [caption, width] : {std::pair{"Title", 150}, std::pair{"Kind", 120}}) {
            TListColumn* column = listView->Columns()->Add();
            column->SetCaption(caption);
            column->SetWidth(width);
        }
        for (const auto& [title, kind] : {std::pair{"Fade", "transition"}, std::pair{"Wipe", "transition"},
                                          std::pair{"Title", "text"}}) {
            TListItem* item = listView->Items()->Add();
            item->SetCaption(title);
            item->SubItems()->Add(kind);
        }
        // The second row, "Wipe", is selected; with RowSelect the whole row is highlighted.
        listView->Items()->Item(1)->SetSelected(true);
    }

    void addGraphs(TspSkinData* skin)
    {
        traffic = new TKZMTraffGraphic(&form);
        traffic->SetParent(&form);
        traffic->SetBounds(10, 480, 300, 210);
        traffic->SetSkinData(skin);
        traffic->SetWidthCaption(30);
        // A fixed clock: the time labels read the same at every run.
        traffic->Clock = [] { return 55 * 60 + 30.0; };
        traffic->SetPointToSecond(1);
        traffic->AddSeries("in", clRed, 20);
        // Auto size is turned off so that the fixed maximum of 176.4 sets the vertical scale.
        traffic->SetAutoSize(false);
        traffic->SetMaxY(176.4);
        // The values repeat 40, 46, ... 76 every seven points, all below the maximum, which gives
        // a sawtooth of 20 points.
        for (int i = 0; i < 20; ++i)
            traffic->AppendPoints({40.0 + 6 * (i % 7)});
        envelope = new TKZMEnvelopeContainer(&form);
        envelope->SetParent(&form);
        envelope->SetBounds(320, 480, 290, 210);
        envelope->SetSkinData(skin);
        envelope->SetBottomScaleVisible(true);
        envelope->SetLeftScaleVisible(true);
        envelope->AddPoint(0.5, 1.0, false);
    }

    QImage shot()
    {
        // The bitmap takes the form's full size, so every control's bounds lie inside the picture.
        TBitmap picture(form.Width(), form.Height());
        form.PaintTo(picture.Canvas(), 0, 0);
        // copy() gives an image that outlives the local bitmap whose surface it was taken from.
        return picture.Surface()->copy();
    }

    // The form is declared first, so it is built before every control and destroyed after the
    // report has detached its container.
    TForm form{nullptr};
    TKZMTimeLine3* timeline = nullptr;
    TKZMScaleSlider3* ruler = nullptr;
    TKZMExtTreeView* tree = nullptr;
    TKZMPanelListView* panelList = nullptr;
    TStaticListView* listView = nullptr;
    TKZMTraffGraphic* traffic = nullptr;
    TKZMEnvelopeContainer* envelope = nullptr;
    TspSkinEdit* edit = nullptr;
    ItemViewReport report;
};

// How many colours a control's area of the picture shows: a blank control shows one or two.
int coloursIn(const QImage& image, const TRect& r)
{
    // Colours are kept in a small vector and searched linearly; the early return below keeps it at
    // nine entries at most.
    std::vector<QRgb> seen;
    // Every second pixel in both directions is sampled; bottom and right are exclusive, and an
    // empty rectangle gives 0.
    for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2) {
            const QRgb c = image.pixel(x, y);
            if (std::find(seen.begin(), seen.end(), c) == seen.end())
                seen.push_back(c);
            // Counting stops at nine colours, because callers only need to know whether there are
            // more than a few.
            if (seen.size() > 8)
                return static_cast<int>(seen.size());
        }
    return static_cast<int>(seen.size());
}

} // namespace

TEST(ComponentGallery, EveryFamilyPaintsInThePlainLookAndEveryStoredSkin)
{
    const std::string folder = REELFORM_ARTIFACT_DIR;
    std::filesystem::create_directories(folder);
    for (const std::string& look : testsupport::EveryLook()) {
        // The skin is declared before the gallery, so each iteration destroys the gallery's
        // controls before the skin they were painted with.
        const std::unique_ptr<TspSkinData> skin = storedSkin(look);
        Gallery gallery(skin.get());
        const QImage image = gallery.shot();
        const std::string file = folder + "/gallery-" + testsupport::LookName(look) + ".png";
        EXPECT_TRUE(image.save(QString::fromStdString(file), "PNG")) << file;
        // The ruler and the report's header are painted inside the timeline and the container, so
        // only the outer controls are checked.
        const std::pair<const char*, const TControl*> controls[] = {
            {"timeline", gallery.timeline}, {"tree", gallery.tree},           {"panel list", gallery.panelList},
            {"list view", gallery.listView}, {"traffic graph", gallery.traffic}, {"envelope", gallery.envelope},
            {"item view", &gallery.report.container}, {"edit", gallery.edit}};
        // More than three sampled colours means a control drew content of its own and not just a
        // plain or bordered ground.
        for (const auto& [name, control] : controls)
            EXPECT_GT(coloursIn(image, control->BoundsRect()), 3) << name << " in " << testsupport::LookName(look);
    }
}

namespace {

// A skinned combo box of the look with its list open, on a form in the look's face colour.
struct OpenDropDown {
    explicit OpenDropDown(TspSkinData* skin)
    {
        form.SetBounds(0, 0, 240, 200);
        (new TspDynamicSkinForm(&form))->SetSkinData(skin);
        box = new TspSkinComboBox(&form);
        box->SetParent(&form);
        box->SetBounds(20, 40, 150, 21);
        box->SetSkinData(skin);
        for (const char* size : {"320 x 240", "640 x 360", "1280 x 720", "1920 x 1080"})
            box->Items()->Add(size);
        // kCurrent is 1, so "640 x 360" is the current item and is the row that the second test
        // inspects.
        box->SetItemIndex(kCurrent);
        // The form is shown before the list is dropped down.
        form.Show();
        box->DropDown();
    }
    ~OpenDropDown()
    {
        // The list is closed before the form is hidden.
        box->CloseUp();
        form.Hide();
    }

    // The form with the open list laid over it where it shows.
    QImage shot()
    {
        TBitmap formPicture(form.Width(), form.Height());
        form.PaintTo(formPicture.Canvas(), 0, 0);
        QImage picture = formPicture.Surface()->copy();
        QPainter painter(&picture);
        // The dropped list is a separate menu widget that the form's PaintTo does not draw, so it
        // is grabbed and laid over the form picture.
        painter.drawImage(listPlace(), list());
        return picture;
    }
    QImage list() const { return box->DropDownMenu()->grab().toImage(); }
    // Where the list lies on the form.
    QPoint listPlace()
    {
        // The menu's geometry is taken in screen coordinates and the form's screen origin is
        // subtracted; a menu at (500, 300) over a form at (480, 220) lies at (20, 80).
        return box->DropDownMenu()->geometry().topLeft() - WidgetOf(&form)->mapToGlobal(QPoint(0, 0));
    }
    QRect currentRow() const
    {
        QMenu* menu = box->DropDownMenu();
        // The geometry of the current row, in the menu's own coordinates, which are those of the
        // grabbed list image.
        return menu->actionGeometry(menu->actions().at(kCurrent));
    }

    static constexpr int kCurrent = 1;
    TForm form{nullptr};
    TspSkinComboBox* box = nullptr;
};

TColor colorAt(const QImage& image, int x, int y)
{
    const QColor c = image.pixelColor(x, y);
    // Alpha is dropped: only red, green and blue go into the TColor.
    return static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
}

// The strongest contrast a pixel of the rectangle has against the ground.
double strongestIn(const QImage& image, const QRect& r, TColor ground)
{
    // Starting at 1.0 means an empty rectangle gives 1.0; the bounds are inclusive, as QRect's
    // right and bottom are.
    double best = 1.0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            best = std::max(best, pixel_contrast::Ratio(colorAt(image, x, y), ground));
    return best;
}

} // namespace

TEST(ComponentGallery, AnOpenDropDownShowsWhereItEndsAndItsCurrentItemInEveryLook)
{
    const std::string folder = REELFORM_ARTIFACT_DIR;
    std::filesystem::create_directories(folder);
    for (const std::string& look : testsupport::EveryLook()) {
        const std::string name = testsupport::LookName(look);
        const std::unique_ptr<TspSkinData> skin = storedSkin(look);
        OpenDropDown open(skin.get());
        // Without a menu there is nothing to grab, so the whole test stops here rather than
        // dereferencing null.
        ASSERT_NE(open.box->DropDownMenu(), nullptr) << name;
        const QImage picture = open.shot();
        const std::string file = folder + "/gallery-dropdown-" + name + ".png";
        EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;

        const QImage list = open.list();
        const QRect current = open.currentRow();
        // The row one row-height above the current one: with kCurrent at 1 this is row 0, the
        // first item.
        const QRect other = open.currentRow().translated(0, -current.height());
        // The list's own ground: the far end of a row that is not current, where no text is.
        const TColor ground = colorAt(list, other.right() - 2, other.center().y());
        // What lies around the list: the form beside it.
        const QPoint place = open.listPlace();
        // Four pixels to the right of the list's right edge, at its middle height, on the form
        // picture.
        const TColor around = colorAt(picture, place.x() + list.width() + 4, place.y() + list.height() / 2);
        // The middle pixel of each of the list's four outer edges.
        const QPoint edges[] = {{0, list.height() / 2},
                                {list.width() - 1, list.height() / 2},
                                {list.width() / 2, 0},
                                {list.width() / 2, list.height() - 1}};
        for (const QPoint& edge : edges) {
            const TColor border = colorAt(list, edge.x(), edge.y());
            EXPECT_GE(pixel_contrast::Ratio(border, ground), pixel_contrast::kMarkVisible)
                << "the list's border at (" << edge.x() << ", " << edge.y() << ") on its ground in " << name;
            EXPECT_GE(pixel_contrast::Ratio(border, around), pixel_contrast::kMarkVisible)
                << "the list's border at (" << edge.x() << ", " << edge.y() << ") on the window in " << name;
        }
        // The current item is marked, and its text reads on the mark.
        const TColor mark = colorAt(list, current.right() - 2, current.center().y());
        EXPECT_GE(pixel_contrast::Ratio(mark, ground), pixel_contrast::kMarkVisible) << "the current item in " << name;
        // The row is shrunk by 2 pixels on each side and 1 at top and bottom, so that only text
        // pixels can exceed the readable contrast against the mark.
        EXPECT_GE(strongestIn(list, current.adjusted(2, 1, -2, -1), mark), pixel_contrast::kTextReadable)
            << "the current item's text in " << name;
    }
}
