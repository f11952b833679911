#include "platform/engine/MediaFormat.h"

#include "platform/engine/CodecCatalogue.h"

namespace {

#define KZM_PROPERTY(Type, Name, field)                                    \
    HRESULT get_##Name(Type* value) override                               \
    {                                                                      \
        if (!value)                                                        \
            return E_POINTER;                                              \
        *value = values_.field;                                            \
        return S_OK;                                                       \
    }

#define KZM_SETTER(Type, Name, field)    \
    HRESULT set_##Name(Type value) override \
    {                                    \
        values_.field = value;           \
        return S_OK;                     \
    }

class VideoFormat final : public kzm::Object<IKZMVideoFormat> {
public:
    explicit VideoFormat(KZMVideoFormatValues values) : values_(std::move(values)) {}

    KZM_PROPERTY(std::int32_t, Width, width)
    KZM_SETTER(std::int32_t, Width, width)
    KZM_PROPERTY(std::int32_t, Height, height)
    KZM_SETTER(std::int32_t, Height, height)
    KZM_PROPERTY(double, FrameRate, frameRate)
    KZM_SETTER(double, FrameRate, frameRate)
    KZM_PROPERTY(std::int32_t, Bitrate, bitrate)
    KZM_SETTER(std::int32_t, Bitrate, bitrate)
    KZM_PROPERTY(std::int32_t, AspectRatioX, aspectX)
    KZM_SETTER(std::int32_t, AspectRatioX, aspectX)
    KZM_PROPERTY(std::int32_t, AspectRatioY, aspectY)
    KZM_SETTER(std::int32_t, AspectRatioY, aspectY)
    KZM_PROPERTY(std::string, CodecName, codecName)
    KZM_PROPERTY(std::uint32_t, fccHandler, fccHandler)
    KZM_PROPERTY(std::int32_t, InternalCodecType, internalCodecType)
    KZM_PROPERTY(std::int32_t, Rotation, rotation)

    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = kzm::make<VideoFormat>(values_).detach();
        return S_OK;
    }

private:
    KZMVideoFormatValues values_;
};

class AudioFormat final : public kzm::Object<IKZMAudioFormat> {
public:
    explicit AudioFormat(KZMAudioFormatValues values) : values_(std::move(values)) {}

    KZM_PROPERTY(std::int32_t, SampleRate, sampleRate)
    KZM_SETTER(std::int32_t, SampleRate, sampleRate)
    KZM_PROPERTY(std::int32_t, SampleSize, sampleSize)
    KZM_SETTER(std::int32_t, SampleSize, sampleSize)
    KZM_PROPERTY(std::int32_t, Channels, channels)
    KZM_SETTER(std::int32_t, Channels, channels)
    KZM_PROPERTY(std::int32_t, Bitrate, bitrate)
    KZM_PROPERTY(std::string, CodecName, codecName)
    KZM_PROPERTY(std::int32_t, FormatTag, formatTag)

    // An output codec keeps the bitrate it can really encode at; a source's format
    // stores what it is told.
    HRESULT set_Bitrate(std::int32_t value) override
    {
        const kzm::AudioCodecEntry* codec = kzm::findAudioCodec(values_.formatTag);
        values_.bitrate = codec ? kzm::acceptedAudioBitrate(*codec, value, values_.sampleRate,
                                                            values_.sampleSize, values_.channels)
                                : value;
        return S_OK;
    }

    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = kzm::make<AudioFormat>(values_).detach();
        return S_OK;
    }

private:
    KZMAudioFormatValues values_;
};

#undef KZM_PROPERTY
#undef KZM_SETTER

} // namespace

KZMComPtr<IKZMVideoFormat> KZMNewVideoFormat(const KZMVideoFormatValues& values)
{
    return KZMComPtr<IKZMVideoFormat>(kzm::make<VideoFormat>(values).get());
}

KZMComPtr<IKZMAudioFormat> KZMNewAudioFormat(const KZMAudioFormatValues& values)
{
    return KZMComPtr<IKZMAudioFormat>(kzm::make<AudioFormat>(values).get());
}

bool KZMReadVideoFormat(IUnknown* format, KZMVideoFormatValues& v)
{
    auto video = KZMComPtr<IKZMVideoFormat>::query(format);
    if (!video)
        return false;
    video->get_Width(&v.width);
    video->get_Height(&v.height);
    video->get_FrameRate(&v.frameRate);
    video->get_Bitrate(&v.bitrate);
    video->get_AspectRatioX(&v.aspectX);
    video->get_AspectRatioY(&v.aspectY);
    video->get_CodecName(&v.codecName);
    video->get_fccHandler(&v.fccHandler);
    video->get_InternalCodecType(&v.internalCodecType);
    video->get_Rotation(&v.rotation);
    return true;
}

bool KZMReadAudioFormat(IUnknown* format, KZMAudioFormatValues& v)
{
    auto audio = KZMComPtr<IKZMAudioFormat>::query(format);
    if (!audio)
        return false;
    audio->get_SampleRate(&v.sampleRate);
    audio->get_SampleSize(&v.sampleSize);
    audio->get_Channels(&v.channels);
    audio->get_Bitrate(&v.bitrate);
    audio->get_CodecName(&v.codecName);
    audio->get_FormatTag(&v.formatTag);
    return true;
}

std::string KZMFourCCText(std::uint32_t fcc)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((fcc >> (8 * i)) & 0xFF);
    return text;
}
