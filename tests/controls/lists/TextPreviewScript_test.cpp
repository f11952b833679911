/*
 * Tests BuildPreviewScript, which turns text settings and a PreviewText into an XML transforms
 * script, and the helpers that format its numbers. Expected scripts are compared byte for byte. A
 * scale of 1, or one within a small tolerance of it, gives only the paint element; any other scale
 * puts a resize to the scaled size before the paint and a resize back to the picture size after
 * it. Texts are escaped as XML attributes, the image engine must accept the result, and numbers
 * are written in the C locale whatever the process locale is.
 */
#include "controls/lists/TextPreviewScript.h"
#include "platform/engine/ImageTransforms.h"

#include <clocale>
#include <limits>

#include <gtest/gtest.h>

namespace {

using TextListView::BuildPreviewScript;
using TextListView::PreviewText;

// The picture is 128 by 96, so the expected first resize is these sizes times the scale.
PreviewText preview(double scale = 1.0)
{
    PreviewText p;
    p.scaleSource = scale;
    p.pictureWidth = 128;
    p.pictureHeight = 96;
    return p;
}

// The paint element that default Settings produce, with the caption "Text"; it sits in the middle
// of every expected script.
const std::string kPaintOfNewRecord =
    R"(<ImagePaint-DrawAnimatedText metric="3" rect-left="0.01" rect-top="0.01" rect-right="0.99" )"
    R"(rect-bottom="0.99" animation-fadein="0" animation-state="3" animation-fadeout="0" text="Text" )"
    R"(font-name="Arial" font-size="0.350000" font-bold="0" font-italic="0" font-underline="0" )"
    R"(font-strikeout="0" font-stringalignmentvertical="1" font-stringalignmenthorizontal="1" )"
    R"(brush-type="1000" brush-color1="355" brush-color2="65536" brush-alpha1="255" brush-alpha2="255" )"
    R"(brush-texturepath="" brush-texturealpha="255" brush-texturemode="1" shadow-visible="1" )"
    R"(shadow-distancex="0.020000" shadow-distancey="0.020000" shadow-blursize="0.005000" shadow-color="0" )"
    R"(shadow-alpha="120" edge-visible="1" edge-dist="0.030000" edge-color="65536" edge-alpha="255"> )"
    R"(<timeline type="1" begin="0" end="100" fadein="30" fadeout="30" completeness="1.0" /> )"
    R"(</ImagePaint-DrawAnimatedText>)";

TEST(TextPreviewScript, IsByteExact)
{
    struct Case {
        double scale;
        std::string expected;
    };
    // A scale of 2 first resizes 128 by 96 to 256 by 192, and 0.5 resizes it to 64 by 48. 1.0005
    // counts as 1, so no resize is added.
    const Case cases[] = {
        {1.0, "<transforms>" + kPaintOfNewRecord + "</transforms>"},
        {1.0005, "<transforms>" + kPaintOfNewRecord + "</transforms>"},
        {2.0, R"(<transforms><ImageTransform-TransformResize width="256" height="192" type="1"/>)" + kPaintOfNewRecord +
                  R"(<ImageTransform-TransformResize width="128" height="96" type="257"/>)" + "</transforms>"},
        {0.5, R"(<transforms><ImageTransform-TransformResize width="64" height="48" type="1"/>)" + kPaintOfNewRecord +
                  R"(<ImageTransform-TransformResize width="128" height="96" type="257"/>)" + "</transforms>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(BuildPreviewScript(Text::Settings(), preview(c.scale)), c.expected);
    }
    // 1.002 does not count as 1: 128 times 1.002 is 128.256, and the width starts with 128.25, so
    // a fractional width is not rounded to whole pixels.
    const std::string scaled = BuildPreviewScript(Text::Settings(), preview(1.002));
    EXPECT_EQ(scaled.find("<transforms><ImageTransform-TransformResize width=\"128.25"), 0u);
    EXPECT_NE(scaled.find(R"(type="257"/></transforms>)"), std::string::npos);
}

TEST(TextPreviewScript, FadeValuesAreWholePercentsWithoutPrecisionLoss)
{
    struct Case {
        double value;
        int in, out;
    };
    // 0.29 times 100 is 28.999... in double, yet 29 is expected. 0.999 gives 99 in but 0 out, so
    // out is not 100 minus in. Negative values are not clamped, NaN gives 0 for both, and 1e300
    // clamps to the int32 limits.
    const Case cases[] = {
        {0.3, 30, 70},
        {0.7, 70, 30},
        {0.5, 50, 50},
        {0.29, 29, 71},
        {0.01, 1, 99},
        {0.999, 99, 0},
        {0.0, 0, 100},
        {-0.3, -30, 130},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {1e300, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(TextListView::FadeInPercent(c.value), c.in);
        EXPECT_EQ(TextListView::FadeOutPercent(c.value), c.out);
    }
}

// Quotes and markup in the caption, the font name or the texture path stay inside their
// attribute: every preview still parses and no element is added.
TEST(TextPreviewScript, EscapesTextsAsXml)
{
    // The caption has quotes, markup, a newline, byte 0x01 and byte 0xFF. The texture path tries
    // to close its own attribute and add an element.
    Text::Settings settings;
    settings.font.name = "Ar\"ial";
    settings.brush.texturepath = R"(/t/x"/><ImageCompose-Render effectid="1"/><a b=".png)";
    PreviewText text = preview();
    text.text = "a\"b<c>&'d\ne\x01\xFF";
    const std::string script = BuildPreviewScript(settings, text);
    // The specials become XML entities and the newline becomes &#10;. Byte 0x01 is dropped and
    // byte 0xFF becomes the three bytes shown.
    EXPECT_NE(script.find(R"(text="a&quot;b&lt;c&gt;&amp;&apos;d&#10;e)"
                          "\xEF\xBF\xBD"
                          "\""),
              std::string::npos)
        << script;
    EXPECT_NE(script.find(R"(font-name="Ar&quot;ial")"), std::string::npos);
    EXPECT_NE(script.find(R"(brush-texturepath="/t/x&quot;/&gt;&lt;ImageCompose-Render)"), std::string::npos);
    CImageTransforms* raw = new CImageTransforms;
    KZMComPtr<IImageTransforms> engine(raw);
    VARIANT_BOOL ok = VARIANT_FALSE;
    // The engine must parse the script and report success, so the escaping kept it valid XML.
    EXPECT_EQ(engine->SetXml(script, &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
}

TEST(TextPreviewScript, WritesNumbersInTheCLocale)
{
    // The current numeric locale is saved so it can be restored after the script is built.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    // Tries locales that use a comma as the decimal separator, stopping at the first one
    // installed; C at the end keeps the test running if none is.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE", "C"})
        if (std::setlocale(LC_NUMERIC, name))
            break;
    Text::Settings settings;
    settings.shadow.distancex = 0.35;
    const std::string script = BuildPreviewScript(settings, preview(1.5));
    // Restored right after the build, so the checks and later tests run in the saved locale.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_NE(script.find(R"(shadow-distancex="0.350000")"), std::string::npos);
    // A scale of 1.5 resizes 128 by 96 to 192 by 144.
    EXPECT_NE(script.find(R"(width="192" height="144")"), std::string::npos);
    // FixedText writes six decimals, so 12.75 becomes 12.750000.
    EXPECT_EQ(TextListView::FixedText(12.75), "12.750000");
}

} // namespace
