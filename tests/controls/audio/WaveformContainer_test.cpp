// The waveform container over a scripted waveform source: point lists, X range, captions and
// the Y sample range as tables; painting plain and in a stored skin.
#include "controls/audio/AudioDisplaySkinData.h"
#include "controls/audio/WaveformContainer.h"
#include "platform/skin/SkinKinds.h"
#include "platform/vcl/Bitmap.h"
#include "tests/support/Looks.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

// The defaults describe two seconds of 16-bit mono at 44100 Hz, that is 88200 samples. A start and
// end of 0 are read as no selection, as the X range cases show.
struct FakeFile {
    double duration = 2000;
    std::int32_t rate = 44100, bits = 16, channels = 1;
    std::int64_t start = 0, end = 0, total = 88200;
    std::vector<std::int32_t> minima, maxima; // none: S_FALSE
};

// A waveform source that answers what the test wrote into `file` and records what it is asked.
class FakeEditor final : public kzm::Object<IAudioEditor5, IEditor5Position, IEditor5FileInfo> {
public:
    FakeFile file;
    // One recorded GetMinMaxPointArray request; tests read the last one from `asked`.
    struct Ask {
        double fromMs, toMs;
        std::int32_t count;
    };
    std::vector<Ask> asked;
    // The container registers this callback through SetEventSink, and a test calls it to imitate
    // an editor event.
    std::function<void(std::int32_t)> sink;

    HRESULT OpenFile(const std::string&) override { return E_NOTIMPL; }
    HRESULT CloseFile() override { return S_OK; }
    // The position and file-info interfaces are answered by this same object, so all three read
    // and write the one `file`.
    HRESULT get_Position(IEditor5Position** p) override { return QueryInterface(IEditor5Position::iid, (void**)p); }
    HRESULT get_FileInfo(IEditor5FileInfo** i) override { return QueryInterface(IEditor5FileInfo::iid, (void**)i); }
    HRESULT get_Ready(bool* ready) override { return KZMCopyOut(ready, true); }
    HRESULT SetSelection(std::int64_t start, std::int64_t end) override
    {
        file.start = start;
        file.end = end;
        return S_OK;
    }
    // The scripted arrays are returned whatever count is asked for, so a case can hand back fewer
    // entries than the columns need.
    HRESULT GetMinMaxPointArray(double fromMs, double toMs, std::int32_t count, std::vector<std::int32_t>* minima,
                                std::vector<std::int32_t>* maxima) override
    {
        asked.push_back({fromMs, toMs, count});
        *minima = file.minima;
        *maxima = file.maxima;
        // With empty minima the call reports S_FALSE, the "no arrays" case.
        return file.minima.empty() ? S_FALSE : S_OK;
    }
    HRESULT SetEventSink(std::function<void(std::int32_t)> s) override
    {
        sink = std::move(s);
        return S_OK;
    }
    HRESULT get_StartSelect(std::int64_t* v) override { return KZMCopyOut(v, file.start); }
    HRESULT get_EndSelect(std::int64_t* v) override { return KZMCopyOut(v, file.end); }
    HRESULT get_TotalSamples(std::int64_t* v) override { return KZMCopyOut(v, file.total); }
    HRESULT get_Duration(double* v) override { return KZMCopyOut(v, file.duration); }
    HRESULT get_SampleRate(std::int32_t* v) override { return KZMCopyOut(v, file.rate); }
    HRESULT get_SampleSize(std::int32_t* v) override { return KZMCopyOut(v, file.bits); }
    HRESULT get_Channels(std::int32_t* v) override { return KZMCopyOut(v, file.channels); }
};

// Opens the protected captions to the tests.
class TestContainer : public TKZMWaveformContainer {
public:
    using TKZMWaveformContainer::DisplayEntry;
    using TKZMWaveformContainer::TKZMWaveformContainer;
    using TKZMWaveformContainer::ValueToCaptionValue;
    using TKZMWaveformContainer::XValueToCaption;
};

using Points = std::vector<Gdiplus::Point>;

class Waveform : public testing::Test {
protected:
    void SetUp() override
    {
        // The factory is registered before TAudioEditor5 is built, so the editor created under
        // "CAudioEditor5" is the fake.
        fake_ = kzm::make<FakeEditor>();
        KZMSetClassFactory("CAudioEditor5", [this] { return KZMComPtr<IUnknown>::query(fake_); });
        editor_ = std::make_unique<TAudioEditor5>(nullptr);
        container_.SetBounds(0, 0, 200, 100);
    }
    void TearDown() override
    {
        // Teardown runs in reverse order: the container lets go of the editor before the editor is
        // freed, and the factory is cleared last.
        container_.SetAudioEditor(nullptr);
        editor_.reset();
        KZMSetClassFactory("CAudioEditor5", {});
    }
    FakeFile& file() { return fake_->file; }
    // Tests change `file()` first and attach afterwards, since the X and Y ranges checked later
    // are taken from the editor at this call.
    void attach() { container_.SetAudioEditor(editor_.get()); }
    // Upper edge rows left to right, then lower edge rows left to right.
    static std::vector<int> rows(const Points& points)
    {
        std::vector<int> out;
        for (const auto& p : points)
            out.push_back(p.Y);
        const std::size_t w = out.size() / 2;
        std::reverse(out.begin() + std::ptrdiff_t(w), out.end());
        return out;
    }
    std::unique_ptr<TBitmap> paint()
    {
        auto bitmap = std::make_unique<TBitmap>();
        container_.PaintToBitmap(bitmap.get());
        return bitmap;
    }

    KZMComPtr<FakeEditor> fake_;
    std::unique_ptr<TAudioEditor5> editor_;
    TestContainer container_{nullptr};
};

TEST_F(Waveform, PointListsFollowTheArrays)
{
    // Half and full 16-bit scale. At height 100, full maps to row 0, half to 25, 0 to 50 and -full
    // to 100.
    constexpr std::int32_t half = 16384, full = 32767;
    const struct {
        const char* what;
        std::int32_t channels, bits;
        std::int64_t total;
        std::vector<std::int32_t> minima, maxima;
        std::vector<int> rows; // upper edge, then lower edge, left to right; height 100
    } cases[] = {
        {"mono band", 1, 16, 88200, {-half, 0}, {half, full}, {25, 0, 75, 50}},
        {"stereo: the wider of both channels",
         2,
         16,
         88200,
         {-full, 0, 0, -half},
         {100, half, full, 0},
         {0, 25, 100, 75}},
        {"stereo zoomed in: one trace along the maxima",
         2,
         16,
         20,
         {-full, 0, 0, -half},
         {100, half, full, 0},
         {0, 25, 0, 25}},
        {"24 bits scaled to 32", 1, 24, 88200, {-(1 << 30), 0}, {1 << 30, INT_MAX}, {25, 0, 75, 50}},
        {"values beyond full scale stay inside", 1, 16, 88200, {INT_MIN, 0}, {INT_MAX, 0}, {0, 50, 100, 50}},
        {"seven-bit samples", 1, 7, 88200, {-63, 0}, {63, 1000}, {0, 0, 100, 50}},
    };
    for (const auto& c : cases) {
        file().channels = c.channels;
        file().bits = c.bits;
        file().total = c.total;
        file().minima = c.minima;
        file().maxima = c.maxima;
        attach();
        Points wave, result;
        ASSERT_TRUE(container_.BuildPointLists(2, 100, false, wave, result)) << c.what;
        EXPECT_EQ(rows(wave), c.rows) << c.what;
        // With two columns, the second point lies at x = 1.
        EXPECT_EQ(wave[1].X, 1);
        EXPECT_TRUE(result.empty());
        const FakeEditor::Ask asked = fake_->asked.back();
        EXPECT_EQ(asked.count, 2);
        // At 44100 Hz one millisecond is 44.1 samples, so the requested span is total / 44.1:
        // 88200 samples give 2000 ms.
        EXPECT_DOUBLE_EQ(asked.toMs - asked.fromMs, c.total / 44.1) << c.what;
    }
}

TEST_F(Waveform, NothingToDrawFromUnusableFilesOrArrays)
{
    const struct {
        const char* what;
        double duration;
        std::int32_t rate, bits, channels;
        std::size_t entries;
    } cases[] = {
        {"no file", 0, 0, 16, 1, 2},
        {"no sample rate", 2000, 0, 16, 1, 2},
        {"no arrays", 2000, 44100, 16, 1, 0},
        {"arrays shorter than asked", 2000, 44100, 16, 2, 3},
        {"no channels", 2000, 44100, 16, 0, 2},
        {"sample size 0", 2000, 44100, 0, 1, 2},
        {"sample size 64", 2000, 44100, 64, 1, 2},
    };
    for (const auto& c : cases) {
        file().duration = c.duration;
        file().rate = c.rate;
        file().bits = c.bits;
        file().channels = c.channels;
        file().minima.assign(c.entries, -5);
        file().maxima.assign(c.entries, 5);
        attach();
        Points wave, result;
        EXPECT_FALSE(container_.BuildPointLists(2, 100, true, wave, result)) << c.what;
        EXPECT_TRUE(wave.empty()) << c.what;
        // Painting runs with the full waveform and the frame scale (style 2) for each unusable
        // file. Style 0 is set back afterwards for the next case.
        container_.SetShowWaveForm(sdwfFull);
        container_.SetScaleXStyle(2);
        paint(); // draws no waveform and divides by nothing
        container_.SetScaleXStyle(0);
    }
}

TEST_F(Waveform, TheResultIsTheWaveformTimesTheEnvelope)
{
    file().minima = {-32767, -32767};
    file().maxima = {32767, 16384};
    attach();
    // Every envelope point is set to 0.5, halving the result.
    for (int i = 0; i < container_.GetPointCount(); ++i)
        container_.SetPointYValue(i, 0.5, true);
    Points wave, result;
    ASSERT_TRUE(container_.BuildPointLists(2, 100, true, wave, result));
    // Half of full scale is 25 rows from the centre, giving 25 and 75. Half of 16384 is 12.5 rows,
    // so the upper edge lands at 37.
    EXPECT_EQ(rows(result), (std::vector<int>{25, 37, 75, 75}));
    EXPECT_EQ(rows(wave), (std::vector<int>{0, 25, 100, 100}));
}

TEST_F(Waveform, TheXRangeIsTheSelectionOrTheWholeFile)
{
    const struct {
        std::int64_t start, end, total;
        double min, max;
    } cases[] = {
        {0, 0, 88200, 0, 88200},               // no selection: the whole file
        {100, 300, 88200, 100, 300},           // the selection
        {50000, 80000, 88200, 50000, 80000},   // wholly right of the former range
        {0, 0, 3000000000LL, 0, 3000000000.0}, // beyond 2^31 samples
        {2500000000LL, 2500000000LL, 3000000000LL, 2500000000.0, 3000000000.0},
    };
    for (const auto& c : cases) {
        // Each case starts from the same stale range of 0..2 with no editor attached, so attaching
        // must replace it.
        container_.SetAudioEditor(nullptr);
        container_.SetMinScaleXValue(0);
        container_.SetMaxScaleXValue(2);
        file().start = c.start;
        file().end = c.end;
        file().total = c.total;
        attach();
        EXPECT_EQ(container_.MinScaleXValue(), c.min) << c.start;
        EXPECT_EQ(container_.MaxScaleXValue(), c.max) << c.start;
    }
    // A new selection told by the editor is followed.
    file().start = 10;
    file().end = 20;
    // The event makes the container read the new start and end from the fake.
    fake_->sink(aeSelectionChanged);
    EXPECT_EQ(container_.MinScaleXValue(), 10);
    EXPECT_EQ(container_.MaxScaleXValue(), 20);
}

TEST_F(Waveform, CaptionsInSamplesMillisecondsAndFrames)
{
    const struct {
        int style;
        double frameRate;
        std::int32_t rate;
        double duration, x;
        const char* caption;
    } cases[] = {
        {0, 25, 44100, 2000, 1234.9, "1234"},
        {1, 25, 44100, 2000, 66150, "00:00:01.5"},
        {2, 25, 44100, 2000, 44100, "25"},
        {2, 29.97, 48000, 2000, 4800000, "2997"},      // the exact rate: no drift
        {2, 25, 44100, 2000, 3000000000.0, "1700680"}, // beyond 2^31 samples
        {2, 30000.0 / 1001, 48000, 2000, 48048, "30"}, // rounded, not truncated
        {1, 25, 0, 2000, 1234, "1234"},                // no rate: the plain number
        {2, 25, 44100, 0, 1234, "1234"},               // no file: the plain number
    };
    for (const auto& c : cases) {
        file().rate = c.rate;
        file().duration = c.duration;
        attach();
        container_.SetScaleXStyle(c.style);
        container_.SetFrameRate(c.frameRate);
        EXPECT_EQ(container_.XValueToCaption(c.x), c.caption) << c.style << " " << c.x;
    }
    // At 1000 Hz a sample equals a millisecond, so a 2000-sample file spans captions 0..2000.
    // Pixels outside ValueArea are clamped to those ends.
    file().rate = 1000;
    file().duration = 2000;
    file().total = 2000;
    attach();
    container_.SetScaleXStyle(1);
    const TRect area = container_.ValueArea();
    EXPECT_EQ(container_.ValueToCaptionValue(area.left - 5), 0) << "left of the area: the minimum";
    EXPECT_EQ(container_.ValueToCaptionValue(area.right + 5), 2000) << "right of it: the maximum";
    EXPECT_NEAR(container_.InternalToExternalXValue(1500), 1500, 1e-9);
    EXPECT_NEAR(container_.ExternalToInternalXValue(container_.InternalToExternalXValue(777)), 777, 1e-9);
}

TEST_F(Waveform, FrameRatesThatAreNotPositiveAreIgnored)
{
    container_.SetFrameRate(30);
    // Zero, negative, NaN and infinite rates each leave the earlier rate of 30 in place.
    for (double bad : {0.0, -25.0, std::nan(""), double(INFINITY)})
        container_.SetFrameRate(bad);
    EXPECT_EQ(container_.FrameRate(), 30);
}

TEST_F(Waveform, YStyleThreeTakesTheSampleRangeWithoutStoringTheStyle)
{
    const struct {
        std::int32_t bits;
        double duration, max;
        int style;
    } cases[] = {{16, 2000, 32767, 0}, {24, 2000, 2147483647.0, 0}, {8, 2000, 127, 0}, {16, 0, 2, 3}, {64, 2000, 2, 3}};
    for (const auto& c : cases) {
        container_.SetScaleYStyle(0);
        container_.SetMinScaleYValue(0);
        container_.SetMaxScaleYValue(2);
        file().bits = c.bits;
        file().duration = c.duration;
        attach();
        container_.SetScaleYStyle(3);
        EXPECT_EQ(container_.MaxScaleYValue(), c.max) << c.bits;
        EXPECT_EQ(container_.MinScaleYValue(), 0);
        EXPECT_EQ(container_.ScaleYStyle(), c.style) << c.bits << " " << c.duration;
        container_.SetLeftScaleVisible(true);
        paint(); // style 3 draws as style 0
        container_.SetLeftScaleVisible(false);
    }
}

TEST_F(Waveform, AFreedEditorIsForgotten)
{
    attach();
    // Freeing the editor alone must clear the container's link to it, and the later paint must
    // still return.
    editor_.reset();
    EXPECT_EQ(container_.AudioEditor(), nullptr);
    container_.SetShowWaveForm(sdwfFull);
    paint();
}

// ---- painting

class WaveformPainting : public Waveform {
protected:
    void SetUp() override
    {
        Waveform::SetUp();
        // Grid, centre and gain lines are off, so the sampled pixels show only the fills. The
        // arrays give one ±16384 entry, half scale, per column of ValueArea.
        container_.SetGridVisible(false);
        container_.SetCenterLineVisible(false);
        container_.SetGainLineVisible(false);
        // Half scale up and down in every column.
        file().minima.assign(std::size_t(container_.ValueArea().Width()), -16384);
        file().maxima.assign(std::size_t(container_.ValueArea().Width()), 16384);
        attach();
    }
    // A pixel inside the band of a value (a share of full scale) at the middle column.
    TColor inBand(TBitmap& bitmap, double share)
    {
        const TRect area = container_.ValueArea();
        // The row lies a share of half the height above the centre. A share of 0.3 is inside the
        // half-scale band, 0.8 above it.
        return bitmap.Canvas()->Pixel(area.left + area.Width() / 2,
                                      area.top + area.Height() / 2 - int(area.Height() / 2 * share));
    }
};

TEST_F(WaveformPainting, PlainColoursAndTheResultBehindAHalfTransparentWaveform)
{
    container_.SetShowWaveForm(sdwfFull);
    auto bitmap = paint();
    const TColor wave = inBand(*bitmap, 0.3);
    EXPECT_GT(GetRValue(wave), 200);
    EXPECT_GT(GetGValue(wave), 200);
    EXPECT_LT(GetBValue(wave), 60) << "the yellow fill";
    const TColor outside = inBand(*bitmap, 0.8);
    EXPECT_GT(GetBValue(outside), 100) << "no fill outside the band";

    // The envelope at 0.5 makes the result a quarter of full scale, so a share of 0.1 lies inside
    // both the waveform and the result.
    for (int i = 0; i < container_.GetPointCount(); ++i)
        container_.SetPointYValue(i, 0.5, true);
    container_.SetShowWaveForm(sdwfTransparent);
    container_.SetShowResultWaveForm(sdwfBack);
    bitmap = paint();
    const TColor blend = inBand(*bitmap, 0.1);
    EXPECT_NEAR(GetRValue(blend), 128, 30) << "yellow at half alpha over the opaque blue result";
    EXPECT_NEAR(GetBValue(blend), 128, 30);
}

TEST_F(WaveformPainting, AStoredSkinGivesTheColours)
{
    // The keyword registration makes loading the skin create display entries of this type, which
    // DisplayEntry then returns.
    RegisterSkinKind(TKZMAudioTransformDisplaySkinData::kKeyword,
                     [](const std::string& name) { return std::make_unique<TKZMAudioTransformDisplaySkinData>(name); });
    const std::vector<std::string> skins = testsupport::StoredSkinNames();
    ASSERT_FALSE(skins.empty());
    TspSkinData skin;
    ASSERT_TRUE(skin.LoadFromCompressFile(testsupport::StoredSkinFile(skins.front())));
    container_.SetSkinData(&skin);
    const TKZMAudioTransformDisplaySkinData* entry = container_.DisplayEntry();
    ASSERT_NE(entry, nullptr);
    // The arrays are sized again because the skin can change ValueArea's width.
    file().minima.assign(std::size_t(container_.ValueArea().Width()), -16384);
    file().maxima.assign(std::size_t(container_.ValueArea().Width()), 16384);
    container_.SetShowWaveForm(sdwfFull);
    auto bitmap = paint();
    const TColor expected = ColorToRGB(entry->ResultWaveForm);
    const TColor got = inBand(*bitmap, 0.3);
    // Each colour channel may differ from the entry's ResultWaveForm by at most 8.
    EXPECT_NEAR(GetRValue(got), GetRValue(expected), 8) << "a waveform alone takes the result's fill";
    EXPECT_NEAR(GetGValue(got), GetGValue(expected), 8);
    EXPECT_NEAR(GetBValue(got), GetBValue(expected), 8);
    // The skin is detached before the local `skin` object is destroyed.
    container_.SetSkinData(nullptr);
}

} // namespace
