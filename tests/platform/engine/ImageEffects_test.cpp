/*
 * Exercises the image transform engine end to end: solid-colour frames are built in memory, a
 * transform script is rendered over them, and the result is checked by counting or sampling
 * pixels. The helpers work as a pipeline: solid() makes a source, composeScript() or textScript()
 * builds the XML, render() feeds sources, time and script to a fresh transformer and returns the
 * result frame, and countPixels(), differentPixels() and at() inspect it. Each render() call
 * creates its own transformer, so no state carries over between renders. The catalogue object is
 * used separately to enumerate transition ids and check its argument handling.
 */
#include "platform/engine/ImageCompose.h"
#include "platform/engine/ImageTransforms.h"
#include "platform/engine/VideoFrame.h"
#include "tests/support/TempDir.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u; // 0xAARRGGBB as the frame holds it
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// Returns a w by h frame with every pixel set to the given 0xAARRGGBB value, as an IUnknown so it
// can go into a source variant.
KZMComPtr<IUnknown> solid(std::uint32_t pixel, std::int32_t w = 128, std::int32_t h = 96)
{
    auto frame = CKZMUncompressedVideoFrame::create(w, h);
    const KZMFrameView view = KZMViewFrame(frame.get());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            view.row(y)[x] = pixel;
    return KZMComPtr<IUnknown>::query(frame);
}

std::uint32_t at(IUnknown* frame, int x, int y) { return KZMViewFrame(frame).row(y)[x]; }

// Counts pixels for which test returns true, reading width and height from the frame itself, so it
// works on any result size.
int countPixels(IUnknown* frame, const std::function<bool(std::uint32_t)>& test)
{
    const KZMFrameView view = KZMViewFrame(frame);
    int count = 0;
    for (int y = 0; y < view.height; ++y)
        for (int x = 0; x < view.width; ++x)
            count += test(view.row(y)[x]) ? 1 : 0;
    return count;
}

// Counts positions whose pixels differ, walking only a's size; b must be at least as large as a.
int differentPixels(IUnknown* a, IUnknown* b)
{
    const KZMFrameView va = KZMViewFrame(a), vb = KZMViewFrame(b);
    int count = 0;
    for (int y = 0; y < va.height; ++y)
        for (int x = 0; x < va.width; ++x)
            count += va.row(y)[x] != vb.row(y)[x] ? 1 : 0;
    return count;
}

// The EXPECT_EQ records a failure but still returns; later calls on an empty pointer would then
// fail in the caller.
KZMComPtr<IImageTransforms> transformer()
{
    KZMComPtr<IImageTransforms> t;
    EXPECT_EQ(KZMCreateInstance("ImageTransforms", t), S_OK);
    return t;
}

// Builds a single ImageCompose-Render transition with the given id on an 8 by 6 tile grid. With
// the default timeline the transition begins at 0 and its fade-in lasts 60, so time 30 is halfway
// and time 60 is the end picture.
std::string composeScript(int id,
                          const std::string& timeline =
                              R"(<timeline type="1" begin="0" end="80" fadein="60" fadeout="0" completeness="1.0" />)")
{
    return "<transforms><ImageCompose-Render effectid=\"" + std::to_string(id) +
           "\" tileswidth=\"8\" tilesheight=\"6\"> " + timeline + "</ImageCompose-Render></transforms>";
}

// Renders a script over sources 0-2 at a time; empty when it does not render.
KZMComPtr<IUnknown> render(const std::string& script, double time, IUnknown* first, IUnknown* second)
{
    // Source 0 and source 1 both get the first picture and source 2 gets the second; the
    // transition test elsewhere shows a transition fails without source 2. SetXml is checked
    // through ok, so a refused script returns an empty pointer.
    auto t = transformer();
    t->SetSource(0, KZMVariant::fromUnknown(first));
    t->SetSource(1, KZMVariant::fromUnknown(first));
    t->SetSource(2, KZMVariant::fromUnknown(second));
    t->SetTime(time);
    VARIANT_BOOL ok = VARIANT_FALSE;
    t->SetXml(script, &ok);
    if (ok != VARIANT_TRUE || t->Transform(&ok) != S_OK)
        return nullptr;
    KZMVariant result;
    t->GetResult(0, &result);
    return KZMComPtr<IUnknown>(result.unknown());
}

// Checks that the catalogue's per-category listings add up to the overall list (category -1) and
// that ids are positive and unique across categories. EffectsType accepts only 2 among the values
// tried, and unknown parameter names are refused.
TEST(ImageCompose, ListsTransitionsByCategoryWithUniqueIds)
{
    KZMComPtr<IImageCompose3> catalogue;
    ASSERT_EQ(KZMCreateInstance("ImageCompose3", catalogue), S_OK);
    EXPECT_EQ(catalogue->SetParam("EffectsType", KZMVariant::fromI4(2)), S_OK);
    EXPECT_EQ(catalogue->SetParam("EffectsType", KZMVariant::fromI4(1)), E_INVALIDARG);
    EXPECT_EQ(catalogue->SetParam("Other", KZMVariant::fromI4(2)), E_INVALIDARG);
    std::int32_t categories = 0, total = 0, sum = 0;
    catalogue->GetCategoriesCount(&categories);
    catalogue->GetEffectsCount(-1, &total);
    ASSERT_GE(categories, 4);
    std::set<std::int32_t> ids;
    for (int c = 0; c < categories; ++c) {
        std::string name;
        EXPECT_EQ(catalogue->GetCategoryName(c, &name), S_OK);
        EXPECT_FALSE(name.empty());
        std::int32_t count = 0;
        catalogue->GetEffectsCount(c, &count);
        sum += count;
        for (int e = 0; e < count; ++e) {
            std::int32_t id = 0;
            EXPECT_EQ(catalogue->GetEffectName(c, e, &name), S_OK);
            EXPECT_EQ(catalogue->GetEffectAt(c, e, &id), S_OK);
            EXPECT_GT(id, 0);
            ids.insert(id);
        }
    }
    EXPECT_EQ(sum, total);
    // The set has as many entries as the total only when no id appears twice across categories.
    EXPECT_EQ(int(ids.size()), total);
    std::int32_t id = 0, count = 0;
    // Category -1 indexes the flat list of all effects, so total - 1 is its last valid index and
    // total is one past it.
    EXPECT_EQ(catalogue->GetEffectAt(-1, total - 1, &id), S_OK);
    EXPECT_EQ(catalogue->GetEffectAt(-1, total, &id), E_INVALIDARG);
    // A refused lookup also resets the output id to 0.
    EXPECT_EQ(id, 0);
    // An out-of-range category gives S_FALSE with a count of -1 rather than an error code, unlike
    // GetCategoryName below, which gives E_INVALIDARG and clears the name.
    EXPECT_EQ(catalogue->GetEffectsCount(categories, &count), S_FALSE);
    EXPECT_EQ(count, -1);
    std::string name = "x";
    EXPECT_EQ(catalogue->GetCategoryName(categories, &name), E_INVALIDARG);
    EXPECT_EQ(name, "");
    std::int32_t tiles = 0;
    catalogue->get_TilesWidth(&tiles);
    EXPECT_GT(tiles, 0);
    catalogue->get_TilesHeight(&tiles);
    EXPECT_GT(tiles, 0);
}

TEST(ImageCompose, StaticTextPainterIsMadeAndReleased)
{
    KZMComPtr<IImageTextStatic3> painter;
    EXPECT_EQ(KZMCreateInstance("ImageTextStatic3", painter), S_OK);
    EXPECT_TRUE(painter);
}

// Every transition starts at the first picture (also before the timeline's begin) and ends
// at the second.
TEST(ImageTransforms, EveryTransitionRunsFromTheFirstPictureToTheSecond)
{
    // For every id in the catalogue, renders red to blue at times before the start (-10), at the
    // start (0), at and after the fade-in end (60, 90), and at 30, where the picture must be
    // neither wholly red nor wholly blue.
    KZMComPtr<IImageCompose3> catalogue;
    KZMCreateInstance("ImageCompose3", catalogue);
    std::int32_t total = 0;
    catalogue->GetEffectsCount(-1, &total);
    const auto red = solid(kRed);
    const auto blue = solid(kBlue);
    const auto isRed = [](std::uint32_t p) { return p == kRed; };
    const auto isBlue = [](std::uint32_t p) { return p == kBlue; };
    for (int e = 0; e < total; ++e) {
        std::int32_t id = 0;
        catalogue->GetEffectAt(-1, e, &id);
        SCOPED_TRACE(id);
        const std::string script = composeScript(id);
        for (double time : {-10.0, 0.0}) {
            const auto start = render(script, time, red.get(), blue.get());
            ASSERT_TRUE(start);
            EXPECT_EQ(countPixels(start.get(), isRed), 128 * 96);
        }
        for (double time : {60.0, 90.0}) {
            const auto end = render(script, time, red.get(), blue.get());
            ASSERT_TRUE(end);
            EXPECT_EQ(countPixels(end.get(), isBlue), 128 * 96);
        }
        const auto middle = render(script, 30.0, red.get(), blue.get());
        EXPECT_LT(countPixels(middle.get(), isRed), 128 * 96);
        EXPECT_LT(countPixels(middle.get(), isBlue), 128 * 96);
    }
}

// Samples one pixel per case at time 30, halfway through the 60-long fade-in, on 128 by 96 frames.
// For example, for id 101 x = 10 lies in the left half and must already be blue while x = 118 is
// still red.
TEST(ImageTransforms, HalfwayTransitionsByPixels)
{
    const auto red = solid(kRed);
    const auto blue = solid(kBlue);
    struct Case {
        int id;
        int x, y;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {101, 10, 48, kBlue}, {101, 118, 48, kRed},  // wipe right: the left half is new
        {102, 10, 48, kRed},  {102, 118, 48, kBlue}, // wipe left
        {103, 64, 10, kBlue}, {103, 64, 86, kRed},   // wipe down
        {201, 10, 48, kBlue}, {201, 118, 48, kRed},  // slide in from the left
        {202, 10, 48, kRed},  {202, 118, 48, kBlue}, // from the right
        {301, 64, 48, kBlue}, {301, 1, 1, kRed},     // circle opens from the middle
        {303, 64, 48, kBlue}, {303, 1, 48, kRed},    // barn doors
        {2, 64, 48, kBlack},                         // fade through black
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const auto frame = render(composeScript(c.id), 30.0, red.get(), blue.get());
        ASSERT_TRUE(frame);
        EXPECT_EQ(at(frame.get(), c.x, c.y), c.expected);
    }
    // Id 1 mixes the pictures: halfway between red 0xFF and blue 0xFF each channel is near 128,
    // with 2 of tolerance for rounding.
    const auto fade = render(composeScript(1), 30.0, red.get(), blue.get());
    const std::uint32_t p = at(fade.get(), 64, 48);
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 2);
    EXPECT_NEAR(int(p & 0xFF), 128, 2);
}

// Each script here must be refused by SetXml with E_INVALIDARG and ok set false; afterwards
// Transform and GetResult still fail with E_FAIL and leave the result empty even though a source
// is set, so a refused script leaves nothing runnable behind.
TEST(ImageTransforms, RefusesScriptsItCannotRun)
{
    // The cases cover an empty string, non-XML, unclosed XML, a wrong root, an unknown element, an
    // unknown effect id, two timelines, an unknown child, a timeline under an element that does
    // not take one, a document type declaration with an external entity, and a script of 2 << 20
    // spaces (2 MiB).
    const std::string refused[] = {
        "",
        "not xml",
        "<transforms>",
        "<other/>",
        "<transforms><Unknown/></transforms>",
        "<transforms><ImageCompose-Render effectid=\"999999\"/></transforms>",
        "<transforms><ImageCompose-Render effectid=\"1\"><timeline/><timeline/></ImageCompose-Render></transforms>",
        "<transforms><ImageCompose-Render effectid=\"1\"><other/></ImageCompose-Render></transforms>",
        "<transforms><ImageTransform-TransformResize><timeline/></ImageTransform-TransformResize></transforms>",
        "<!DOCTYPE t [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><transforms><ImagePaint-DrawAnimatedText "
        "text=\"&e;\"/></transforms>",
        "<transforms>" + std::string(2u << 20, ' ') + "</transforms>",
    };
    for (const std::string& script : refused) {
        SCOPED_TRACE(script.substr(0, 80));
        auto t = transformer();
        VARIANT_BOOL ok = VARIANT_TRUE;
        EXPECT_EQ(t->SetXml(script, &ok), E_INVALIDARG);
        EXPECT_EQ(ok, VARIANT_FALSE);
        t->SetSource(0, KZMVariant::fromUnknown(solid(kRed).get()));
        EXPECT_EQ(t->Transform(&ok), E_FAIL);
        KZMVariant result;
        EXPECT_EQ(t->GetResult(0, &result), E_FAIL);
        EXPECT_TRUE(result.isEmpty());
    }
}

// Resize attributes out of range or unparseable still give a frame of defined size whose first
// pixel is the source colour. From the cases: 153.6 by 115.2 rounds to 154 by 115; -5 and 0 become
// 1 by 1; infinity, NaN and text fall back to the 32 by 24 source size; 100000 wide is capped at
// 4096.
TEST(ImageTransforms, AbsurdAttributesGiveDefinedPictures)
{
    const auto red = solid(kRed, 32, 24);
    struct Case {
        const char* resize;
        int width, height;
    };
    const Case cases[] = {
        {R"(width="64" height="48" type="1")", 64, 48},
        {R"(width="153.6" height="115.2" type="257")", 154, 115},
        {R"(width="-5" height="0" type="1")", 1, 1},
        {R"(width="1e999" height="nan" type="1")", 32, 24},
        {R"(width="abc" type="7")", 32, 24},
        {R"(width="100000" height="2")", 4096, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resize);
        const auto frame =
            render(std::string("<transforms><ImageTransform-TransformResize ") + c.resize + "/></transforms>", 0,
                   red.get(), red.get());
        ASSERT_TRUE(frame);
        const KZMFrameView view = KZMViewFrame(frame.get());
        EXPECT_EQ(view.width, c.width);
        EXPECT_EQ(view.height, c.height);
        EXPECT_EQ(view.row(0)[0], kRed);
    }
    // A text element with infinite, NaN, negative and far out-of-range values and a timeline that
    // ends before it begins must still render a frame.
    const std::string text = R"(<transforms><ImagePaint-DrawAnimatedText text="A" font-size="1e999" rect-left="nan" )"
                             R"(shadow-visible="1" shadow-blursize="-3" edge-visible="1" edge-dist="1e300" )"
                             R"(brush-alpha1="99999" animation-fadein="-7"> <timeline begin="50" end="-50" )"
                             R"(fadein="nan" completeness="7" /> </ImagePaint-DrawAnimatedText></transforms>)";
    EXPECT_TRUE(render(text, 0, red.get(), red.get()));
}

// KZM_TRANSFORM_SOURCES is one past the last valid source index; a source must be an object rather
// than an integer variant, and the time must not be NaN. A valid transition script then still
// fails to transform until both source 0 and source 2 are set, and only result 0 exists.
TEST(ImageTransforms, SourcesAndResultsAreChecked)
{
    auto t = transformer();
    EXPECT_EQ(t->SetSource(-1, KZMVariant::fromUnknown(solid(kRed).get())), E_INVALIDARG);
    EXPECT_EQ(t->SetSource(KZM_TRANSFORM_SOURCES, KZMVariant::fromUnknown(solid(kRed).get())), E_INVALIDARG);
    EXPECT_EQ(t->SetSource(0, KZMVariant::fromI4(3)), E_INVALIDARG);
    EXPECT_EQ(t->SetTime(std::numeric_limits<double>::quiet_NaN()), E_INVALIDARG);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(t->SetXml(composeScript(1), &ok), S_OK);
    EXPECT_EQ(t->Transform(&ok), E_FAIL) << "no source 0";
    t->SetSource(0, KZMVariant::fromUnknown(solid(kRed).get()));
    EXPECT_EQ(t->Transform(&ok), E_FAIL) << "a transition needs source 2";
    t->SetSource(2, KZMVariant::fromUnknown(solid(kBlue).get()));
    EXPECT_EQ(t->Transform(&ok), S_OK);
    KZMVariant result;
    EXPECT_EQ(t->GetResult(1, &result), E_INVALIDARG);
    EXPECT_EQ(t->GetResult(0, &result), S_OK);
    EXPECT_EQ(result.vt(), VT_UNKNOWN);
}

// Builds a text element with the text box at 1% to 99% of the frame, font size 0.35 and bold, plus
// extra attributes and an optional timeline. Colour attributes are read as 0x00BBGGRR: the tests
// expect 255 to show as red and 65280 as green.
std::string textScript(const std::string& attributes, const std::string& timeline = "")
{
    return R"(<transforms><ImagePaint-DrawAnimatedText metric="3" rect-left="0.01" rect-top="0.01" )"
           R"(rect-right="0.99" rect-bottom="0.99" text="Text" font-size="0.35" font-bold="1" )" +
           attributes + "> " + timeline + " </ImagePaint-DrawAnimatedText></transforms>";
}

// With fade-in and fade-out of 30 over 0 to 100, time 15 is halfway into the entrance, time 40 and
// 50 show the text at rest, and -20 lies before the timeline.
const std::string kTextTimeline =
    R"(<timeline type="1" begin="0" end="100" fadein="30" fadeout="30" completeness="1.0" />)";

TEST(ImageTransforms, PaintsTextWithItsBrushShadowAndEdge)
{
    // The predicates mask off alpha so they compare only the RGB part of each result pixel.
    const auto black = solid(kBlack);
    const auto isWhite = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFFFFFF; };
    const auto isGreen = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0x00FF00; };
    const auto isRed = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFF0000; };
    const auto plain =
        render(textScript(R"(brush-type="0" brush-color1="16777215")", kTextTimeline), 40, black.get(), black.get());
    ASSERT_TRUE(plain);
    EXPECT_GT(countPixels(plain.get(), isWhite), 200);
    // Before its timeline begins, a fading text is not there yet.
    const auto before = render(textScript(R"(brush-color1="16777215")", kTextTimeline), -20, black.get(), black.get());
    EXPECT_EQ(countPixels(before.get(), [](std::uint32_t p) { return p == kBlack; }), 128 * 96);
    const auto edged = render(textScript(R"(brush-color1="16777215" edge-visible="1" edge-dist="0.03" )"
                                         R"(edge-color="65280" edge-alpha="255")"),
                              40, black.get(), black.get());
    EXPECT_GT(countPixels(edged.get(), isGreen), 100);
    const auto shadowed = render(textScript(R"(brush-color1="16777215" shadow-visible="1" shadow-distancex="0.05" )"
                                            R"(shadow-distancey="0.05" shadow-color="255" shadow-alpha="255")"),
                                 40, black.get(), black.get());
    EXPECT_GT(countPixels(shadowed.get(), isRed), 50);
    // Brush type 1000 blends colour 1 into colour 2 from top to bottom; the loop counts pixels in
    // the top half whose red exceeds blue by more than 40, and in the bottom half those whose blue
    // exceeds red by more than 40.
    const auto gradient = render(textScript(R"(brush-type="1000" brush-color1="255" brush-color2="16711680")"), 40,
                                 black.get(), black.get());
    const KZMFrameView view = KZMViewFrame(gradient.get());
    int reddish = 0, bluish = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::uint32_t p = view.row(y)[x];
            const int r = (p >> 16) & 0xFF, b = p & 0xFF;
            (y < 48 ? reddish : bluish) += (y < 48 ? r > b + 40 : b > r + 40) ? 1 : 0;
        }
    EXPECT_GT(reddish, 20) << "colour 1 at the top";
    EXPECT_GT(bluish, 20) << "colour 2 at the bottom";
}

// Writes an 8 by 8 green PNG into a temporary directory and uses it as a type 1 brush texture,
// expecting green text and no red; a texture path that does not exist must fall back to
// brush-color1 (255, red).
TEST(ImageTransforms, TexturesFillTheTextAndAMissingOneFallsBackToColourOne)
{
    testsupport::TempDir dir;
    QImage texture(8, 8, QImage::Format_ARGB32);
    texture.fill(QColor(0, 255, 0));
    ASSERT_TRUE(texture.save(QString::fromStdString(dir.file("green.png"))));
    const auto black = solid(kBlack);
    const auto isGreen = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0x00FF00; };
    const auto isRed = [](std::uint32_t p) { return (p & 0xFFFFFF) == 0xFF0000; };
    const auto textured =
        render(textScript(R"(brush-type="1" brush-color1="255" brush-texturepath=")" + dir.file("green.png") + "\""),
               40, black.get(), black.get());
    EXPECT_GT(countPixels(textured.get(), isGreen), 200);
    EXPECT_EQ(countPixels(textured.get(), isRed), 0);
    const auto missing =
        render(textScript(R"(brush-type="1" brush-color1="255" brush-texturepath=")" + dir.file("missing.png") + "\""),
               40, black.get(), black.get());
    EXPECT_GT(countPixels(missing.get(), isRed), 200);
}

// Each entrance moves the text in: halfway through it shows less of the text than at rest.
TEST(ImageTransforms, EntranceAnimationsShowPartOfTheText)
{
    // lit tests the low (blue) byte because brush-color1 16711680 is 0x00BBGGRR blue. whole is the
    // lit count at time 50, when the text is at rest.
    const auto black = solid(kBlack);
    const auto lit = [](std::uint32_t p) { return (p & 0xFF) > 128; };
    const auto rest = render(textScript(R"(brush-color1="16711680" animation-state="3")", kTextTimeline), 50,
                             black.get(), black.get());
    const int whole = countPixels(rest.get(), lit);
    ASSERT_GT(whole, 200);
    // Entrance ids 0 to 8 each start with under a quarter of the text lit, differ from the rest
    // picture by more than 50 pixels at time 15, and match the rest count exactly once the fade-in
    // is over.
    for (int id = 0; id <= 8; ++id) {
        SCOPED_TRACE(id);
        const std::string attributes =
            R"(brush-color1="16711680" animation-state="3" animation-fadein=")" + std::to_string(id) + "\"";
        const auto start = render(textScript(attributes, kTextTimeline), 0, black.get(), black.get());
        EXPECT_LT(countPixels(start.get(), lit), whole / 4);
        if (id != 1) { // appearing shows all or nothing
            const auto half = render(textScript(attributes, kTextTimeline), 15, black.get(), black.get());
            EXPECT_GT(differentPixels(half.get(), rest.get()), 50) << "halfway differs from the text at rest";
        }
        const auto shown = render(textScript(attributes, kTextTimeline), 50, black.get(), black.get());
        EXPECT_EQ(countPixels(shown.get(), lit), whole);
    }
    // Without the entrance bit the text is whole from the start.
    const auto still = render(textScript(R"(brush-color1="16711680" animation-state="2")", kTextTimeline), 0,
                              black.get(), black.get());
    EXPECT_EQ(countPixels(still.get(), lit), whole);
}

} // namespace
