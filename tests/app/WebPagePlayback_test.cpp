// The web page of a finished conversion in a current browser, which has no Flash: the
// page is served from a local web server, as it is when shared, and headless Chromium's
// screenshot of it must show the converted video's pictures, for every kind of output
// the shipped profiles make.
#include "tests/app/MainWindowHarness.h"
#include "tests/support/media/TestClip.h"

#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <filesystem>

using apptest::MainWindowHarness;

namespace {

constexpr int kPageConversionTimeoutMs = 120000;
constexpr int kBrowserTimeoutMs = 180000;
// How long the page plays before the screenshot: the Flash runtime compiles its modules
// first, which takes a loaded machine many seconds.
constexpr int kPlaySeconds = 30;
constexpr int kShotWidth = 480, kShotHeight = 400;

// Serves a folder; "/wait" answers only after kPlaySeconds, which holds the load event of
// a page that asks for it, and with it the browser's screenshot.
constexpr const char* kServer = R"(
import functools, http.server, sys, time
class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == '/wait':
            time.sleep(float(sys.argv[2]))
            self.send_response(204)
            self.end_headers()
            return
        super().do_GET()
    def log_message(self, *arguments):
        pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), functools.partial(Handler, directory=sys.argv[1]))
print(server.server_address[1], flush=True)
server.serve_forever()
)";

class WebServer {
public:
    explicit WebServer(const std::string& folder)
    {
        process_.start("python3", {"-c", kServer, QString::fromStdString(folder), QString::number(kPlaySeconds)});
        if (process_.waitForReadyRead(60000))
            port_ = process_.readLine().trimmed().toInt();
    }
    ~WebServer()
    {
        process_.kill();
        process_.waitForFinished();
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(port_) + "/" + path;
    }
    bool Running() const { return port_ > 0; }

private:
    QProcess process_;
    int port_ = 0;
};

QString findChromium()
{
    for (const char* name : {"chromium", "chromium-browser"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// The screenshot of a page, as a browser window of kShotWidth x kShotHeight shows it.
QImage screenshot(const QString& browser, const std::string& url, const std::string& picture)
{
    testsupport::TempDir profile;
    QProcess process;
    process.start(browser, {"--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
                            "--autoplay-policy=no-user-gesture-required", "--hide-scrollbars",
                            "--user-data-dir=" + QString::fromStdString(profile.path()),
                            QString("--window-size=%1,%2").arg(kShotWidth).arg(kShotHeight),
                            "--screenshot=" + QString::fromStdString(picture), QString::fromStdString(url)});
    if (!process.waitForFinished(kBrowserTimeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    return QImage(QString::fromStdString(picture)).convertToFormat(QImage::Format_RGB888);
}

// How many pixels of the picture are near the colour.
int pixelsNear(const QImage& picture, testmedia::Rgb colour)
{
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            count += testmedia::near({static_cast<uint8_t>(qRed(pixel)), static_cast<uint8_t>(qGreen(pixel)),
                                      static_cast<uint8_t>(qBlue(pixel))},
                                     colour);
        }
    return count;
}

} // namespace

TEST(WebPagePlayback, EveryOutputKindPlaysInACurrentBrowser)
{
    const QString browser = findChromium();
    if (browser.isEmpty())
        GTEST_SKIP() << "Chromium is not installed (scripts/setup installs it)";
    const std::string artifacts = REELFORM_ARTIFACT_DIR;
    std::filesystem::create_directories(artifacts);
    const struct {
        std::string profile, kind;
    } cases[] = {
        {"Flash Video - small (320 x 240)", "sorenson"},
        {"H.264 - small (480 x 270)", "h264"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        MainWindowHarness harness;
        harness.SetUserInteger("BuldHTML", 1);
        harness.SetUserInteger("HtmlAutostart", 1);
        harness.SetUserInteger("HtmlLoop", 1);
        testmedia::ClipRecipe recipe;
        recipe.width = 320;
        recipe.height = 240;
        recipe.seconds = 4;
        const std::string clip = harness.Files.file("clip.mp4");
        ASSERT_EQ(testmedia::makeClip(clip, recipe), "");
        TfrmMain& window = harness.Start({clip});
        harness.ChooseProfile(c.profile);
        harness.ClickStart();
        ASSERT_TRUE(MainWindowHarness::PumpUntil(
            [&] { return window.ConversionState() == TfrmMain::csIdle && !harness.Questions.empty(); },
            kPageConversionTimeoutMs));
        ASSERT_TRUE(std::filesystem::exists(harness.Files.file("clip/index.htm")));

        // The page in a frame of a page that holds its load event while the video plays.
        harness.Files.write("shot.htm", "<html><body style=\"margin:0\"><iframe src=\"clip/index.htm\" width=\"" +
                                            std::to_string(kShotWidth) + "\" height=\"" +
                                            std::to_string(kShotHeight) +
                                            "\" style=\"border:0\"></iframe><img src=\"/wait\"></body></html>");
        const WebServer server(harness.Files.path());
        ASSERT_TRUE(server.Running());
        const QImage shot = screenshot(browser, server.Url("shot.htm"), artifacts + "/web-page-" + c.kind + ".png");
        ASSERT_FALSE(shot.isNull());

        // The pattern's lower half: red and green, blue and yellow, each a large area.
        for (const int y : {recipe.height * 5 / 8, recipe.height * 7 / 8})
            for (const int x : {recipe.width / 4, recipe.width * 3 / 4}) {
                const testmedia::Rgb colour = testmedia::patternPixel(0, x, y, recipe.width, recipe.height);
                EXPECT_GT(pixelsNear(shot, colour), 2000)
                    << "the colour at (" << x << ", " << y << ") of the picture is not in the page";
            }
    }
}
