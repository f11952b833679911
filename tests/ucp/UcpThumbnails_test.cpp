/*
 * Tests thumbnail loading for picture files: the sizes a thumbnail is scaled and cropped to,
 * UcpTaskLoadThumbnail's loaders and their settings, and how UcpFileCollection queues thumbnail
 * tasks, delivers results to items and lets them go past a memory limit. WritePicture creates real
 * picture files with Qt in a temporary folder. Shown builds a collection over that folder and
 * attaches it to a container with a view and an item view. OpenTask exposes the task's protected
 * loaders. Collection tests ask an item for a thumbnail, let the view go idle, then pump events
 * until the item has a picture or is marked to be skipped.
 */
#include "ucp/UcpFileCollection.h"

#include "tests/support/TempDir.h"
#include "tests/ucp/UcpFixture.h"
#include "tests/ucp/UcpPumping.h"
#include "ucp/UcpFileItem.h"
#include "ucp/UcpGraphicContainers.h"
#include "ucp/UcpTaskProcessor.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

using testsupport::TempDir;
using ucptest::PumpUntil;

namespace {

// A picture file: opaque red, or with a transparent left half.
std::string WritePicture(const TempDir& dir, const std::string& name, int width, int height,
                         bool transparentHalf = false)
{
    // Format_ARGB32 keeps an alpha channel, so the cleared pixels stay transparent in the saved
    // file.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(255, 0, 0));
    if (transparentHalf) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width / 2; ++x)
                image.setPixelColor(x, y, QColor(0, 0, 0, 0));
    }
    // The full path inside the temporary folder is both written to and returned.
    const std::string path = dir.file(name);
    image.save(QString::fromStdString(path));
    return path;
}

// A task whose loaders are reachable from the test.
class OpenTask : public UcpTaskLoadThumbnail {
public:
    using UcpTaskLoadThumbnail::GetThumbnailImage;
    using UcpTaskLoadThumbnail::LoadImageA;
    using UcpTaskLoadThumbnail::Process;
    using UcpTaskLoadThumbnail::UcpTaskLoadThumbnail;
};

// A collection over a folder shown in a container with a view.
struct Shown {
    Shown()
    {
        container = std::make_unique<UcpContainer>(nullptr);
        container->SetBounds(0, 0, 200, 150);
        view = std::make_unique<UcpFixedRowsView>(nullptr);
        itemView = std::make_unique<UcpExampleItemView>(nullptr);
        container->SetCollection(&collection);
        container->SetItemView(itemView.get());
        container->SetView(view.get());
    }
    ~Shown()
    {
        // Resets in an explicit order: view, then item view, then container. The collection,
        // folder and clock are declared earlier, so they are destroyed only after these.
        view.reset();
        itemView.reset();
        container.reset();
    }
    UcpImageFileItem* Item(const std::string& name)
    {
        // IndexOf finds the item by file name; the cast gives null if that item is not an image
        // item.
        return dynamic_cast<UcpImageFileItem*>(collection.GetItem(collection.IndexOf(name)));
    }
    // Asks for a thumbnail and lets the view go idle.
    void Load(UcpImageFileItem* item, TSize box = {100, 100})
    {
        // LoadThumbnail queues the request on the container's task, and the idle call lets the
        // collection run it.
        item->LoadThumbnail(box, container.get());
        collection.OnViewIdle(container.get());
    }
    // An item is settled once it has a graphic or is marked so that loading is not tried again;
    // either one ends a wait.
    bool Settled(UcpImageFileItem* item) { return item->GetGraphicContainer() || item->GetSkipLoadingThumbnail(); }

    ManualClock clock;
    TempDir dir;
    UcpFileCollection collection{nullptr};
    std::unique_ptr<UcpContainer> container;
    std::unique_ptr<UcpFixedRowsView> view;
    std::unique_ptr<UcpExampleItemView> itemView;
};

} // namespace

TEST(UcpThumbnailSize, CoversTheBoxAndKeepsTheMiddle)
{
    struct Case {
        TSize picture, box, cover, kept;
    };
    // Worked: 400x300 covering 100x100 scales by the larger factor 1/3 to 133x100. 400x50 is
    // scaled up by 2 to 800x100, while 50x50, wholly inside the box, keeps its size. The kept size
    // crops around the middle: a 200000-wide cover becomes 800 for a 100 box, and a 5000x5000
    // cover for a 3000x5000 box becomes 4096x4096. Zero sides give 0x0.
    const Case cases[] = {
        {{400, 300}, {100, 100}, {133, 100}, {133, 100}},
        {{400, 100}, {100, 100}, {400, 100}, {400, 100}},
        {{400, 50}, {100, 100}, {800, 100}, {800, 100}},
        {{50, 50}, {100, 100}, {50, 50}, {50, 50}},
        {{20000, 10}, {100, 100}, {200000, 100}, {800, 100}},
        {{10, 20000}, {100, 100}, {100, 200000}, {100, 800}},
        {{0, 50}, {100, 100}, {0, 0}, {0, 0}},
        {{50, 50}, {0, 100}, {0, 0}, {0, 0}},
        {{65535, 65535}, {3000, 5000}, {5000, 5000}, {4096, 4096}},
    };
    for (const Case& c : cases) {
        const TSize cover = UcpThumbnailCoverSize(c.picture, c.box);
        EXPECT_EQ(cover.cx, c.cover.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(cover.cy, c.cover.cy) << c.picture.cx << "x" << c.picture.cy;
        const TSize kept = UcpThumbnailKeptSize(cover, c.box);
        EXPECT_EQ(kept.cx, c.kept.cx) << c.picture.cx << "x" << c.picture.cy;
        EXPECT_EQ(kept.cy, c.kept.cy) << c.picture.cx << "x" << c.picture.cy;
    }
}

TEST(UcpThumbnailTask, TransparentPartsShowACheckerboard)
{
    Shown shown;
    WritePicture(shown.dir, "half.png", 200, 100, true);
    shown.collection.SetDirectory(shown.dir.path());
    // The task is built and run directly in this thread, without the collection's processor.
    OpenTask task(&shown.collection, {100, 50}, shown.Item("half.png"), shown.container.get());
    ASSERT_TRUE(task.Run());
    Gdiplus::Bitmap* thumbnail = task.Thumbnail();
    ASSERT_NE(thumbnail, nullptr);
    // A 200x100 picture in a 100x50 box covers it at exactly half size, so nothing is cropped.
    EXPECT_EQ(thumbnail->GetWidth(), 100u);
    EXPECT_EQ(thumbnail->GetHeight(), 50u);
    Gdiplus::Color right;
    thumbnail->GetPixel(90, 25, &right);
    EXPECT_EQ(right.GetR(), 255);
    EXPECT_EQ(right.GetG(), 0);
    // The left half alternates white and grey squares.
    bool white = false, grey = false;
    // Samples row 5 across the left 40 columns, inside the transparent half; both checker colours
    // must appear there.
    for (int x = 0; x < 40; ++x) {
        Gdiplus::Color c;
        thumbnail->GetPixel(x, 5, &c);
        white = white || (c.GetR() == 255 && c.GetG() == 255);
        grey = grey || (c.GetR() == 159 && c.GetG() == 159);
    }
    EXPECT_TRUE(white);
    EXPECT_TRUE(grey);
    // SourceSize reports the picture's own width, not the thumbnail's.
    EXPECT_EQ(task.SourceSize().cx, 200);
}

TEST(UcpThumbnailTask, LoadersFollowTheSettings)
{
    Shown shown;
    WritePicture(shown.dir, "p.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    UcpImageFileItem* item = shown.Item("p.png");

    struct Case {
        bool allowDefault;
        bool handlerSet;
        bool handlerAsksDefault;
        bool expectPicture;
        int expectCalls;
    };
    const Case cases[] = {
        {true, true, false, true, 0},   // the file loader succeeds first
        {false, true, false, false, 1}, // the handler wants no picture: none at all
        {false, true, true, true, 1},   // the handler asks for the built-in loader
        {false, false, false, false, 0},
    };
    // calls counts how often the task asked the handler. The handler is cleared before it may be
    // set, so one case's handler never carries into the next.
    for (const Case& c : cases) {
        int calls = 0;
        shown.collection.AllowDefaultThumbLoading = c.allowDefault;
        shown.collection.OnLoadThumb = nullptr;
        if (c.handlerSet) {
            // The handler sets only defaultLoading and never an image, so any picture must come
            // from the built-in loader.
            shown.collection.OnLoadThumb = [&](TObject*, const std::string&, bool& defaultLoading, Gdiplus::Bitmap*&) {
                ++calls;
                defaultLoading = c.handlerAsksDefault;
            };
        }
        OpenTask task(&shown.collection, {100, 100}, item, shown.container.get());
        task.Run();
        EXPECT_EQ(task.Thumbnail() != nullptr, c.expectPicture) << c.allowDefault << c.handlerSet;
        EXPECT_EQ(calls, c.expectCalls) << c.allowDefault << c.handlerSet;
    }
}

TEST(UcpThumbnailTask, AJpegIsDecodedNoLargerThanTheThumbnailNeeds)
{
    Shown shown;
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 255));
    ASSERT_TRUE(photo.save(QString::fromStdString(shown.dir.file("photo.jpg")), "JPG"));
    shown.collection.SetDirectory(shown.dir.path());
    OpenTask task(&shown.collection, {100, 100}, shown.Item("photo.jpg"), shown.container.get());
    std::unique_ptr<Gdiplus::Bitmap> source;
    // The decoded size 200x150 is 1600x1200 divided by 8. The 133x100 thumbnail is then made from
    // that smaller decode, which still covers the box.
    ASSERT_TRUE(task.LoadImageA(source));
    EXPECT_EQ(source->GetWidth(), 200u) << "an eighth, still covering the box";
    EXPECT_EQ(source->GetHeight(), 150u);
    ASSERT_TRUE(task.Run());
    EXPECT_EQ(task.SourceSize().cx, 1600) << "the picture's own size is reported";
    EXPECT_EQ(task.SourceSize().cy, 1200);
    EXPECT_EQ(task.Thumbnail()->GetWidth(), 133u);
    EXPECT_EQ(task.Thumbnail()->GetHeight(), 100u);
}

TEST(UcpThumbnailTask, AJpegAnnouncingMorePixelsThanItsBytesHoldGivesNoPicture)
{
    Shown shown;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImage photo(64, 48, QImage::Format_RGB32);
    photo.fill(QColor(0, 0, 255));
    ASSERT_TRUE(photo.save(&buffer, "JPG"));
    // The frame header says 16000 x 16000; the scan still holds 64 x 48.
    const qsizetype frame = bytes.indexOf(QByteArray("\xff\xc0", 2));
    ASSERT_GT(frame, 0);
    // Each side is written high byte first: 16000 >> 8 is 62 and 16000 & 0xff is 128.
    for (const qsizetype side : {frame + 5, frame + 7}) {
        bytes[side] = static_cast<char>(16000 >> 8);
        bytes[side + 1] = static_cast<char>(16000 & 0xff);
    }
    shown.dir.write("photo.jpg", bytes.toStdString());
    shown.collection.SetDirectory(shown.dir.path());
    OpenTask task(&shown.collection, {100, 100}, shown.Item("photo.jpg"), shown.container.get());
    // Run reports failure, and no thumbnail is kept.
    EXPECT_FALSE(task.Run());
    EXPECT_EQ(task.Thumbnail(), nullptr);
}

TEST(UcpThumbnailTask, HandlersThatThrowGiveNoPicture)
{
    Shown shown;
    shown.dir.write("broken.png", "not a picture");
    shown.collection.SetDirectory(shown.dir.path());
    // The handler hands over an image and then throws; the task must still report failure and keep
    // no thumbnail.
    shown.collection.OnLoadThumb = [](TObject*, const std::string&, bool&, Gdiplus::Bitmap*& image) {
        image = new Gdiplus::Bitmap(4, 4);
        throw std::runtime_error("handler failed");
    };
    OpenTask task(&shown.collection, {100, 100}, shown.Item("broken.png"), shown.container.get());
    EXPECT_FALSE(task.Run());
    EXPECT_EQ(task.Thumbnail(), nullptr);
}

TEST(UcpFileCollectionThumbnails, ArriveOnTheItemWhileTheViewIsIdle)
{
    Shown shown;
    WritePicture(shown.dir, "wide.png", 400, 100);
    shown.collection.SetDirectory(shown.dir.path());
    UcpImageFileItem* item = shown.Item("wide.png");
    shown.Load(item, {40, 30}); // scaled up to 133 x 100 before the picture is known
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    ASSERT_NE(item->GetGraphicContainer(), nullptr);
    const TGraphic* graphic = item->GetGraphicContainer()->GetGraphic();
    // The graphic holds the whole 400x100 picture, not a 133x100 crop, and the item records the
    // same size.
    EXPECT_EQ(graphic->Width(), 400);
    EXPECT_EQ(graphic->Height(), 100);
    EXPECT_EQ(item->ImageWidth(), 400);
    EXPECT_EQ(item->ImageHeight(), 100);
    // Shown at its full width: nothing more is asked.
    item->LoadThumbnail({100, 100}, shown.container.get());
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 0);
}

TEST(UcpFileCollectionThumbnails, AnUnreadablePictureIsNotTriedAgain)
{
    Shown shown;
    shown.dir.write("text.png", "plain text, not a picture");
    shown.collection.SetDirectory(shown.dir.path());
    UcpImageFileItem* item = shown.Item("text.png");
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    // A failed load marks the item, so a later request queues no task.
    EXPECT_TRUE(item->GetSkipLoadingThumbnail());
    item->LoadThumbnail({100, 100}, shown.container.get());
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 0);
}

TEST(UcpFileCollectionThumbnails, AHandlerThatMakesNoThumbnailCountsAsAFailure)
{
    Shown shown;
    WritePicture(shown.dir, "p.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    shown.collection.AllowDefaultThumbLoading = false;
    // The built-in loader is off, and this handler neither sets an image nor asks for the default
    // loader.
    shown.collection.OnLoadThumb = [](TObject*, const std::string&, bool&, Gdiplus::Bitmap*&) {};
    UcpImageFileItem* item = shown.Item("p.png");
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    EXPECT_TRUE(item->GetSkipLoadingThumbnail());
    EXPECT_EQ(item->GetGraphicContainer(), nullptr);
}

TEST(UcpFileCollectionThumbnails, ASynchronousHandlerRunsOnTheUserInterfaceThread)
{
    Shown shown;
    WritePicture(shown.dir, "p.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    shown.collection.AllowDefaultThumbLoading = false;
    // tlcmSync runs the handler on the thread that pumps events; the atomic records whether it ran
    // there.
    shown.collection.ThumbLoadCallbackMode = tlcmSync;
    const auto main = std::this_thread::get_id();
    std::atomic<bool> onMain{false};
    shown.collection.OnLoadThumb = [&](TObject*, const std::string&, bool&, Gdiplus::Bitmap*& image) {
        onMain = std::this_thread::get_id() == main;
        image = new Gdiplus::Bitmap(30, 20);
    };
    UcpImageFileItem* item = shown.Item("p.png");
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    EXPECT_TRUE(onMain);
    ASSERT_NE(item->GetGraphicContainer(), nullptr);
    // The handler's 30x20 bitmap, not the 40x30 file, sets the item's size.
    EXPECT_EQ(item->ImageWidth(), 30);
}

TEST(UcpFileCollectionThumbnails, GdiplusContainersWhenAsked)
{
    Shown shown;
    WritePicture(shown.dir, "p.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    shown.collection.SetUseGdiplusGraphicContainer(true);
    UcpImageFileItem* item = shown.Item("p.png");
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    EXPECT_NE(dynamic_cast<UcpGdiplusGraphicContainer*>(item->GetGraphicContainer()), nullptr);
}

TEST(UcpFileCollectionThumbnails, OneTaskPerContainerAndNoneForADeletedItem)
{
    Shown shown;
    WritePicture(shown.dir, "a.png", 40, 30);
    WritePicture(shown.dir, "b.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    UcpImageFileItem* a = shown.Item("a.png");
    UcpImageFileItem* b = shown.Item("b.png");
    a->LoadThumbnail({100, 100}, shown.container.get());
    b->LoadThumbnail({100, 100}, shown.container.get());
    // Both requests share the container's single task.
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 1);
    shown.collection.Delete(shown.collection.IndexOf("a.png"));
    // Deleting a removes the shared task even though b had asked through it too, so b must ask
    // again.
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 0);
    shown.Load(b);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(b); }));
    EXPECT_NE(b->GetGraphicContainer(), nullptr);
}

TEST(UcpFileCollectionThumbnails, ADetachedContainerTakesItsTasksAlong)
{
    Shown shown;
    WritePicture(shown.dir, "a.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    shown.Item("a.png")->LoadThumbnail({100, 100}, shown.container.get());
    ASSERT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 1);
    // Detaching the container from the collection removes the task queued for it.
    shown.container->SetCollection(nullptr);
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 0);
}

TEST(UcpFileCollectionThumbnails, AModifiedPictureLoadsAgain)
{
    Shown shown;
    WritePicture(shown.dir, "p.png", 40, 30);
    shown.collection.SetDirectory(shown.dir.path());
    UcpImageFileItem* item = shown.Item("p.png");
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return item->GetGraphicContainer() != nullptr; }));
    // The file is rewritten 60 wide with no new request; the collection is expected to notice, and
    // to drop the graphic and the recorded size.
    WritePicture(shown.dir, "p.png", 60, 30);
    ASSERT_TRUE(PumpUntil([&] { return item->GetGraphicContainer() == nullptr; }));
    EXPECT_EQ(item->ImageWidth(), 0);
    shown.Load(item);
    ASSERT_TRUE(PumpUntil([&] { return item->GetGraphicContainer() != nullptr; }));
    // A fresh request then loads the new 60-wide picture.
    EXPECT_EQ(item->ImageWidth(), 60);
}

TEST(UcpFileCollectionThumbnails, TheLeastRecentlyShownAreLetGoPastTheMemoryLimit)
{
    Shown shown;
    for (const char* name : {"a.png", "b.png", "c.png"})
        WritePicture(shown.dir, name, 100, 100);
    shown.collection.SetDirectory(shown.dir.path());
    // Room for two 100x100 thumbnails at 4 bytes per pixel: 2 * 100 * 100 * 4 = 80000 bytes.
    shown.collection.SetThumbnailMemoryLimit(2 * 100 * 100 * 4);
    UcpImageFileItem* a = shown.Item("a.png");
    UcpImageFileItem* b = shown.Item("b.png");
    UcpImageFileItem* c = shown.Item("c.png");
    for (UcpImageFileItem* item : {a, b}) {
        shown.Load(item);
        ASSERT_TRUE(PumpUntil([&] { return shown.Settled(item); }));
    }
    shown.Load(a); // shown again: the most recent, and nothing to make
    EXPECT_EQ(shown.collection.ThumbnailTasks()->GetCount(), 0);
    // Loading c goes past the limit. Since a was shown again after b, b is the least recent and is
    // the one let go.
    shown.Load(c);
    ASSERT_TRUE(PumpUntil([&] { return shown.Settled(c); }));
    EXPECT_NE(a->GetGraphicContainer(), nullptr);
    EXPECT_EQ(b->GetGraphicContainer(), nullptr) << "the least recently shown";
    EXPECT_NE(c->GetGraphicContainer(), nullptr);
    EXPECT_FALSE(b->GetSkipLoadingThumbnail()) << "made again when shown";
}
