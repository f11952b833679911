/*
 * Implements the engine's video and audio format objects and helpers to read them. Each object
 * keeps a values struct; getters copy one field out through KZMCopyOut and setters store one
 * field. There are two exceptions: the video colour space accepts only the two BGRA32 codes, and
 * an audio bitrate is adjusted to what the codec named by the format tag can encode.
 * KZMReadVideoFormat and KZMReadAudioFormat query for the interface and fill a struct field by
 * field, and KZMFourCCText turns a FourCC number back into text.
 */
#include "platform/engine/MediaFormat.h"

#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/VideoFrame.h"

namespace {

class VideoFormat final : public kzm::Object<IKZMVideoFormat> {
public:
    explicit VideoFormat(KZMVideoFormatValues values) : values_(std::move(values)) {}

    HRESULT get_Width(std::int32_t* value) override { return KZMCopyOut(value, values_.width); }
    HRESULT set_Width(std::int32_t value) override
    {
        values_.width = value;
        return S_OK;
    }
    HRESULT get_Height(std::int32_t* value) override { return KZMCopyOut(value, values_.height); }
    HRESULT set_Height(std::int32_t value) override
    {
        values_.height = value;
        return S_OK;
    }
    HRESULT get_FrameRate(double* value) override { return KZMCopyOut(value, values_.frameRate); }
    HRESULT set_FrameRate(double value) override
    {
        values_.frameRate = value;
        return S_OK;
    }
    HRESULT get_Bitrate(std::int32_t* value) override { return KZMCopyOut(value, values_.bitrate); }
    HRESULT set_Bitrate(std::int32_t value) override
    {
        values_.bitrate = value;
        return S_OK;
    }
    HRESULT get_AspectRatioX(std::int32_t* value) override { return KZMCopyOut(value, values_.aspectX); }
    HRESULT set_AspectRatioX(std::int32_t value) override
    {
        values_.aspectX = value;
        return S_OK;
    }
    HRESULT get_AspectRatioY(std::int32_t* value) override { return KZMCopyOut(value, values_.aspectY); }
    HRESULT set_AspectRatioY(std::int32_t value) override
    {
        values_.aspectY = value;
        return S_OK;
    }
    HRESULT get_CodecName(std::string* value) override { return KZMCopyOut(value, values_.codecName); }
    HRESULT get_fccHandler(std::uint32_t* value) override { return KZMCopyOut(value, values_.fccHandler); }
    HRESULT get_InternalCodecType(std::int32_t* value) override { return KZMCopyOut(value, values_.internalCodecType); }
    HRESULT get_Rotation(std::int32_t* value) override { return KZMCopyOut(value, values_.rotation); }

    // The copy gets its own copy of values_, so later sets on either object leave the other alone.
    // detach hands the new reference to the caller.
    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        return KZMCopyOut(copy, kzm::make<VideoFormat>(values_).detach());
    }
    HRESULT SetDefaultProperties() override
    {
        // Every field returns to the struct's defaults, the colour space included.
        values_ = KZMVideoFormatValues{};
        return S_OK;
    }
    HRESULT get_ColorSpace(std::uint32_t* value) override { return KZMCopyOut(value, values_.colorSpace); }
    HRESULT set_ColorSpace(std::uint32_t value) override
    {
        // Any other code is refused with E_INVALIDARG, and the stored value is left as it was.
        if (value != KZM_COLORSPACE_BGRA32 && value != KZM_COLORSPACE_BGRA32_BOTTOMUP)
            return E_INVALIDARG;
        values_.colorSpace = value;
        return S_OK;
    }

private:
    KZMVideoFormatValues values_;
};

class AudioFormat final : public kzm::Object<IKZMAudioFormat> {
public:
    explicit AudioFormat(KZMAudioFormatValues values) : values_(std::move(values)) {}

    HRESULT get_SampleRate(std::int32_t* value) override { return KZMCopyOut(value, values_.sampleRate); }
    HRESULT set_SampleRate(std::int32_t value) override
    {
        values_.sampleRate = value;
        return S_OK;
    }
    HRESULT get_SampleSize(std::int32_t* value) override { return KZMCopyOut(value, values_.sampleSize); }
    HRESULT set_SampleSize(std::int32_t value) override
    {
        values_.sampleSize = value;
        return S_OK;
    }
    HRESULT get_Channels(std::int32_t* value) override { return KZMCopyOut(value, values_.channels); }
    HRESULT set_Channels(std::int32_t value) override
    {
        values_.channels = value;
        return S_OK;
    }
    HRESULT get_Bitrate(std::int32_t* value) override { return KZMCopyOut(value, values_.bitrate); }
    HRESULT get_CodecName(std::string* value) override { return KZMCopyOut(value, values_.codecName); }
    HRESULT get_FormatTag(std::int32_t* value) override { return KZMCopyOut(value, values_.formatTag); }
    HRESULT get_ChannelsMask(std::int32_t* value) override
    {
        // The mask is cut to 31 bits, so it always fits a non-negative int32.
        return KZMCopyOut(value, static_cast<std::int32_t>(kzm::channelMask(values_.channels) & 0x7FFFFFFF));
    }

    // An output codec keeps the bitrate it can really encode at; a source's format
    // stores what it is told.
    HRESULT set_Bitrate(std::int32_t value) override
    {
        // The codec is looked up by format tag. The accepted bitrate depends on the stored sample
        // rate, size and channels, so those should be set before the bitrate. With no codec found,
        // the value is stored as given.
        const kzm::AudioCodecEntry* codec = kzm::findAudioCodec(values_.formatTag);
        values_.bitrate =
            codec ? kzm::acceptedAudioBitrate(*codec, value, values_.sampleRate, values_.sampleSize, values_.channels)
                  : value;
        return S_OK;
    }

    HRESULT CreateDuplicate(IUnknown** copy) override
    {
        return KZMCopyOut(copy, kzm::make<AudioFormat>(values_).detach());
    }

private:
    KZMAudioFormatValues values_;
};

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
    // If format does not answer IKZMVideoFormat, the result is false and v is not touched.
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
    video->get_ColorSpace(&v.colorSpace);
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
    // Byte i comes from bits 8i to 8i+7, the reverse of KZMFourCC, so the result is always four
    // characters with the low byte first. KZMFourCC('F','L','V','1') reads back as "FLV1".
    for (int i = 0; i < 4; ++i)
        text += static_cast<char>((fcc >> (8 * i)) & 0xFF);
    return text;
}
