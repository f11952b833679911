// Folders as the item views see them: listing a generated folder of 10,000 files (goal
// 300 ms) and sorting it (goal 100 ms); the thumbnails of a first page of 30 generated
// 1920 x 1080 JPEGs after the view goes idle (goal 2 s, no delivery on the user-interface
// thread over 16 ms); and the shell change notification over 1,000 files in 100 folders:
// a write reported (goal 150 ms) and the processor time it takes while idle (goal none).
// A plain program that prints its numbers.
#include "bench/BenchFigure.h"

#include "controls/lists/ShellChangeNotify.h"
#include "tests/support/TempDir.h"
#include "tests/support/ucp/UcpTestViews.h"
#include "ucp/UcpContainer.h"
#include "ucp/UcpFileCollection.h"
#include "ucp/UcpFileItem.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void listingAndSorting()
{
    testsupport::TempDir dir;
    // Names are clip (i * 7919) mod 10000: 7919 shares no factor with 10000, so all 10,000 names
    // differ but are created out of order, e.g. i = 1 gives clip 7919 and i = 2 gives clip 5838.
    // Each temporary ofstream leaves an empty file.
    for (int i = 0; i < 10000; ++i)
        std::ofstream(dir.file("clip " + std::to_string((i * 7919) % 10000) + ".mp4"));
    std::vector<double> listing, sorting;
    // Three runs, each with a new collection, so no run reuses an earlier listing; the medians of
    // the three are reported.
    for (int run = 0; run < 3; ++run) {
        UcpFileCollection collection(nullptr);
        auto start = Clock::now();
        collection.SetDirectory(dir.path());
        listing.push_back(millisecondsSince(start));
        start = Clock::now();
        collection.Sort();
        sorting.push_back(millisecondsSince(start));
    }
    ReportFigure("list a folder of 10,000 files", Figure(BenchMedian(listing), "ms"), "300 ms");
    ReportFigure("sort 10,000 files", Figure(BenchMedian(sorting), "ms"), "100 ms");
}

// A 1920 x 1080 diagonal gradient saved as a JPEG at quality 85; the hue steps 12 degrees per
// seed, e.g. seed 5 runs from hue 60 to hue 240.
void writeJpeg(const std::string& path, int seed)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 1920, 1080);
    gradient.setColorAt(0, QColor::fromHsv(seed * 12 % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 12 + 180) % 360, 200, 120));
    painter.fillRect(image.rect(), gradient);
    // Painting on the image ends before the image is saved.
    painter.end();
    image.save(QString::fromStdString(path), "JPG", 85);
}

void firstPageOfThumbnails()
{
    testsupport::TempDir dir;
    for (int i = 0; i < 30; ++i)
        writeJpeg(dir.file("photo " + std::to_string(i) + ".jpg"), i);
    UcpFileCollection collection(nullptr);
    UcpContainer container(nullptr);
    UcpFixedRowsView view(nullptr);
    UcpExampleItemView itemView(nullptr);
    // The container gets its size, collection, item view and view before the directory is set.
    container.SetBounds(0, 0, 1024, 768);
    container.SetCollection(&collection);
    container.SetItemView(&itemView);
    container.SetView(&view);
    collection.SetDirectory(dir.path());

    // What a view showing the page does: each repaint asks for the pictures it lacks and
    // the idle view lets the next task run.
    const auto pending = [&] {
        // Counts the image items that have no picture yet and are not marked to skip, and asks
        // each of them again for a 160 x 120 thumbnail; zero means the page is complete.
        int missing = 0;
        for (int i = 0; i < collection.GetCount(); ++i) {
            auto* item = dynamic_cast<UcpImageFileItem*>(collection.GetItem(i));
            if (item && !item->GetGraphicContainer() && !item->GetSkipLoadingThumbnail()) {
                item->LoadThumbnail({160, 120}, &container);
                ++missing;
            }
        }
        return missing;
    };
    double longestDelivery = 0;
    const auto start = Clock::now();
    // Loops until nothing is missing or 30 s pass; each turn lets the idle collection start work,
    // then runs the pending events and times that run as one delivery.
    while (pending() > 0 && millisecondsSince(start) < 30000) {
        collection.OnViewIdle(&container);
        const auto delivery = Clock::now();
        QApplication::processEvents();
        longestDelivery = std::max(longestDelivery, millisecondsSince(delivery));
        // The 1 ms pause keeps the loop from spinning between turns.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ReportFigure("thumbnails of 30 1080p JPEGs", Figure(millisecondsSince(start), "ms", 0), "2000 ms");
    ReportFigure("longest thumbnail delivery", Figure(longestDelivery, "ms"), "16 ms");
    // Locals are destroyed in reverse order, so the view goes before the container; both links are
    // cut here first.
    container.SetView(nullptr);
    container.SetCollection(nullptr);
}

// Processor time of the whole process across all its threads, in milliseconds.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void watchedFiles()
{
    testsupport::TempDir root;
    TKZMShellChangeNotify notify(nullptr);
    std::vector<std::string> files;
    for (int folder = 0; folder < 100; ++folder) {
        const std::string name = "folder " + std::to_string(folder);
        std::filesystem::create_directory(root.file(name));
        for (int file = 0; file < 10; ++file) {
            // 100 folders of 10 one-byte files, each registered with the notifier right after it
            // is written.
            files.push_back(root.write(name + "/file " + std::to_string(file) + ".txt", "x"));
            notify.AddFile(files.back());
        }
    }
    std::string reported;
    notify.OnFileChange = [&](TObject*, const std::string&, const std::string& file, long) { reported = file; };
    std::vector<double> latencies;
    for (int run = 0; run < 7; ++run) {
        // run * 137 mod 1000 picks seven files spread over the folders: 0, 137, 274 and so on up
        // to 822.
        const std::string& target = files[static_cast<std::size_t>(run * 137 % files.size())];
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        reported.clear();
        const auto start = Clock::now();
        std::ofstream(target, std::ios::app) << run;
        // Runs events until the callback names this file, giving up after 5 s; the time is
        // recorded either way, so a missed report shows as about 5000 ms.
        while (reported != target && millisecondsSince(start) < 5000) {
            QApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        latencies.push_back(millisecondsSince(start));
    }
    ReportFigure("a write among 1,000 watched files reported", Figure(BenchMedian(latencies), "ms"), "150 ms");
    // One second of sleep after the writes, so the difference reads as processor milliseconds per
    // second of idle watching.
    const double before = processorMilliseconds();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    ReportFigure("processor time while watching idle", Figure(processorMilliseconds() - before, "ms/s", 2), "-");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    listingAndSorting();
    firstPageOfThumbnails();
    watchedFiles();
    return 0;
}
