// The profile's link to the engine's catalogue of formats and to a concrete source.
#include "profiles/AVProfile.h"

#include <cmath>
#include <cstdint>

#include "platform/engine/HRCheck.h"
#include "platform/engine/VideoFile3.h"

namespace ZQ3 {

namespace {

const char* const kMediaFileClass = "CVideoFile3";

// Products wrap to 32 bits as the engine's properties are 32-bit; quotients are taken in
// floating point and truncated, kept inside the 32-bit range. Absurd values in a profile
// or a source thus give absurd sizes, never undefined arithmetic.
int32_t ScaleBy(int32_t value, int32_t numerator, int32_t denominator)
{
    // The product is formed in 64 bits and then narrowed to 32, so it can wrap but the
    // multiplication itself never overflows; for example 480 * 16 gives 7680.
    const auto product = static_cast<int32_t>(static_cast<int64_t>(value) * numerator);
    const double quotient = std::trunc(static_cast<double>(product) / denominator);
    // A zero denominator gives an infinity or NaN, and neither passes this range test, so
    // ScaleBy(x, a, 0) returns 0; likewise 7680 / 9 truncates to 853.
    if (!(quotient >= INT32_MIN && quotient <= INT32_MAX))
        return 0;
    return static_cast<int32_t>(quotient);
}

// Gives an independent copy, so later changes never reach the original. A null input, a failed
// CreateDuplicate, or a copy that lacks the Format interface all give an empty pointer.
template <class Format>
KZMComPtr<Format> Duplicate(Format* format)
{
    if (!format)
        return nullptr;
    KZMComPtr<IUnknown> copy;
    if (FAILED(format->CreateDuplicate(copy.put())))
        return nullptr;
    return KZMComPtr<Format>::query(copy);
}

struct SourcePicture {
    int32_t width = 320;
    int32_t height = 240;
    double frameRate = 25.0;
    int32_t aspectX = 0;
    int32_t aspectY = 0;
    // Both parts must be positive; a zero or negative part means the aspect is unknown, and sizes
    // then follow the source's pixel counts.
    bool aspectKnown() const { return aspectX > 0 && aspectY > 0; }
};

// A source that is not a video format keeps the defaults of 320 x 240 at 25 frames per second,
// with the aspect unknown.
SourcePicture ReadSourcePicture(IUnknown* source)
{
    SourcePicture picture;
    auto format = KZMComPtr<IKZMVideoFormat>::query(source);
    if (!format)
        return picture;
    picture.width = HRCHECK_GET(format.get(), IKZMVideoFormat, Width);
    picture.height = HRCHECK_GET(format.get(), IKZMVideoFormat, Height);
    picture.frameRate = HRCHECK_GET(format.get(), IKZMVideoFormat, FrameRate);
    picture.aspectX = HRCHECK_GET(format.get(), IKZMVideoFormat, AspectRatioX);
    picture.aspectY = HRCHECK_GET(format.get(), IKZMVideoFormat, AspectRatioY);
    return picture;
}

// The output size for a profile size W x H where 0 means "the source's".
void AdaptSize(int32_t& width, int32_t& height, const SourcePicture& source)
{
    const bool aspect = source.aspectKnown();
    // With both sides open, the larger of the two aspect-true sizes is kept, so no side shrinks.
    // For 720 x 576 at 16:9, w is 1024, so the result is 1024 x 576. For 1920 x 1080 at 4:3, w is
    // 1440, which is below 1920, so the result is 1920 x 1440.
    if (width == 0 && height == 0) {
        if (!aspect) {
            width = source.width;
            height = source.height;
            return;
        }
        const int32_t w = ScaleBy(source.height, source.aspectX, source.aspectY);
        if (w < source.width) {
            width = source.width;
            height = ScaleBy(source.width, source.aspectY, source.aspectX);
        } else {
            width = w;
            height = source.height;
        }
    } else if (width == 0) {
        // One open side follows the given side through the aspect; for example, height 480 at 16:9
        // gives width 853. Without an aspect, the open side takes the source's value.
        width = aspect ? ScaleBy(height, source.aspectX, source.aspectY) : source.width;
    } else if (height == 0) {
        height = aspect ? ScaleBy(width, source.aspectY, source.aspectX) : source.height;
    }
}

} // namespace

AVProfile::MediaFormatInformer::MediaFormatInformer() = default;
AVProfile::MediaFormatInformer::~MediaFormatInformer() = default;

AVProfile::MediaFormatInformer& AVProfile::FormatInformer()
{
    // One informer, built on first use, serves every profile. Its file object keeps whichever file
    // type was selected last, so each query selects its type again before reading.
    static MediaFormatInformer informer;
    return informer;
}

bool AVProfile::MediaFormatInformer::SelectFileType(int32_t fileType)
{
    // The file object is created lazily. If creation fails, the call returns false and the next
    // call tries again.
    if (!VideoFile) {
        KZMComPtr<IVideoFile3> created;
        if (FAILED(KZMCreateInstance(kMediaFileClass, created)))
            return false;
        VideoFile = created;
    }
    int32_t current = 0;
    // If the type cannot be read, it counts as 0, so the set below is still attempted.
    if (FAILED(VideoFile->get_VideoFileType(&current)))
        current = 0;
    // The type is set only when it differs from the current one; success means the file object now
    // has the asked type.
    return current == fileType || SUCCEEDED(VideoFile->set_VideoFileType(fileType));
}

int AVProfile::MediaFormatInformer::GetVideoFormatsCount(int32_t fileType)
{
    if (!SelectFileType(fileType))
        return 0;
    return HRCHECK_GET(VideoFile.get(), IVideoFile3, availableVideoFormatsCount);
}

int AVProfile::MediaFormatInformer::GetAudioFormatsCount(int32_t fileType)
{
    if (!SelectFileType(fileType))
        return 0;
    return HRCHECK_GET(VideoFile.get(), IVideoFile3, availableAudioFormatsCount);
}

HRESULT AVProfile::MediaFormatInformer::GetVideoFormat(int32_t fileType, int index, IKZMVideoFormat** out)
{
    // The type is selected before out is checked, so even a call that returns E_POINTER may change
    // the shared file type.
    if (!SelectFileType(fileType))
        return E_FAIL;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KZMComPtr<IUnknown> entry;
    if (FAILED(VideoFile->get_availableVideoFormat(index, entry.put())) || !entry)
        return E_FAIL;
    // The caller gets a duplicate rather than the catalogue's own entry, so editing it leaves the
    // catalogue unchanged.
    auto copy = Duplicate(KZMComPtr<IKZMVideoFormat>::query(entry).get());
    if (!copy)
        return E_FAIL;
    return KZMQuery(copy.get(), out);
}

HRESULT AVProfile::MediaFormatInformer::GetAudioFormat(int32_t fileType, int index, IKZMAudioFormat** out)
{
    if (!SelectFileType(fileType))
        return E_FAIL;
    if (!out)
        return E_POINTER;
    *out = nullptr;
    KZMComPtr<IUnknown> entry;
    if (FAILED(VideoFile->get_availableAudioFormat(index, entry.put())) || !entry)
        return E_FAIL;
    auto copy = Duplicate(KZMComPtr<IKZMAudioFormat>::query(entry).get());
    if (!copy)
        return E_FAIL;
    return KZMQuery(copy.get(), out);
}

int AVProfile::GetVideoFormatsCount() { return FormatInformer().GetVideoFormatsCount(GetFileType()); }

int AVProfile::GetAudioFormatsCount() { return FormatInformer().GetAudioFormatsCount(GetFileType()); }

HRESULT AVProfile::CreateVideoFormatHandler(int index, VideoFormatHandler** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IKZMVideoFormat* format = nullptr;
    const HRESULT hr = FormatInformer().GetVideoFormat(GetFileType(), index, &format);
    if (FAILED(hr))
        return hr;
    *out = new VideoFormatHandler(format);
    return hr;
}

HRESULT AVProfile::CreateAudioFormatHandler(int index, AudioFormatHandler** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    IKZMAudioFormat* format = nullptr;
    const HRESULT hr = FormatInformer().GetAudioFormat(GetFileType(), index, &format);
    if (FAILED(hr))
        return hr;
    *out = new AudioFormatHandler(format);
    return hr;
}

HRESULT AVProfile::SetVideoCodec(VideoFormatHandler* codec)
{
    if (!codec)
        return E_POINTER;
    if (!codec->Format)
        return E_FAIL;
    // A duplicate goes to the profile so that it shares no object with the handler, which stays
    // the caller's.
    auto copy = Duplicate(codec->Format.get());
    return SetVideoFormat(copy.get(), false) ? S_OK : E_FAIL;
}

HRESULT AVProfile::SetAudioCodec(AudioFormatHandler* codec)
{
    if (!codec)
        return E_POINTER;
    if (!codec->Format)
        return E_FAIL;
    auto copy = Duplicate(codec->Format.get());
    return SetAudioFormat(copy.get(), false) ? S_OK : E_FAIL;
}

HRESULT AVProfile::GetVideoFormatFor(IUnknown** out, IUnknown* source)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    // The profile's own format is never altered; each call adapts a fresh duplicate, and a profile
    // without a video format gives E_FAIL.
    auto copy = Duplicate(VideoHandler.Format.get());
    if (!copy)
        return E_FAIL;
    IKZMVideoFormat* format = copy.get();
    const SourcePicture picture = ReadSourcePicture(source);
    // A frame rate of 0 takes the source's rate, which is 25 when the source is not a video
    // format.
    if (HRCHECK_GET(format, IKZMVideoFormat, FrameRate) == 0.0)
        format->set_FrameRate(picture.frameRate);
    int32_t width = HRCHECK_GET(format, IKZMVideoFormat, Width);
    int32_t height = HRCHECK_GET(format, IKZMVideoFormat, Height);
    AdaptSize(width, height, picture);
    // Both sides are rounded down to even numbers, so 853 x 480 becomes 852 x 480.
    width = width / 2 * 2;
    height = height / 2 * 2;
    format->set_Width(width);
    format->set_Height(height);
    // With no aspect in the profile, the aspect becomes the output size itself, for example
    // 852:480.
    if (HRCHECK_GET(format, IKZMVideoFormat, AspectRatioX) == 0 &&
        HRCHECK_GET(format, IKZMVideoFormat, AspectRatioY) == 0) {
        format->set_AspectRatioX(width);
        format->set_AspectRatioY(height);
    }
    return KZMQuery(format, out);
}

HRESULT AVProfile::GetAudioFormatFor(IUnknown** out, IUnknown* source)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    auto copy = Duplicate(AudioHandler.Format.get());
    if (!copy)
        return E_FAIL;
    IKZMAudioFormat* format = copy.get();
    auto sourceAudio = KZMComPtr<IKZMAudioFormat>::query(source);
    // A value of 0 takes the source's, or the fallback without a source audio format.
    auto fillZero = [&](HRESULT (IKZMAudioFormat::*getter)(int32_t*), HRESULT (IKZMAudioFormat::*setter)(int32_t),
                        const char* call, int32_t fallback) {
        // A non-zero value in the profile stays. A 0 takes the source's value when the source is
        // an audio format, even if that value is 0 too, and otherwise takes the fallback. Without
        // a source, a profile with rate 0, size 16 and channels 0 gets 44100, 16 and 2.
        if (::kzm::checkedGet(format, getter, call) != 0)
            return;
        (format->*setter)(sourceAudio ? ::kzm::checkedGet(sourceAudio.get(), getter, call) : fallback);
    };
    fillZero(&IKZMAudioFormat::get_SampleRate, &IKZMAudioFormat::set_SampleRate, "IKZMAudioFormat::get_SampleRate",
             44100);
    fillZero(&IKZMAudioFormat::get_SampleSize, &IKZMAudioFormat::set_SampleSize, "IKZMAudioFormat::get_SampleSize", 16);
    fillZero(&IKZMAudioFormat::get_Channels, &IKZMAudioFormat::set_Channels, "IKZMAudioFormat::get_Channels", 2);
    return KZMQuery(format, out);
}

} // namespace ZQ3
