#pragma once
// The engine's format objects: what a video or audio stream is (a source's, or an
// output format of the catalogue), and their XML serializer.
#include "platform/engine/Com.h"

#include <cstdint>
#include <string>

// A video stream's format. Sizes in pixels, frame rate in frames per second, bitrate in
// bit/s; the aspect is the display aspect X:Y. In an output format 0 for width, height or
// frame rate stands for the source's value. A source's size and aspect are those of its
// picture shown upright; Rotation tells by how many degrees (0, 90, 180, 270) the stored
// picture is turned clockwise to show it so.
class IKZMVideoFormat : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMVideoFormat"};
    virtual HRESULT get_Width(std::int32_t* value) = 0;
    virtual HRESULT set_Width(std::int32_t value) = 0;
    virtual HRESULT get_Height(std::int32_t* value) = 0;
    virtual HRESULT set_Height(std::int32_t value) = 0;
    virtual HRESULT get_FrameRate(double* value) = 0;
    virtual HRESULT set_FrameRate(double value) = 0;
    virtual HRESULT get_Bitrate(std::int32_t* value) = 0;
    virtual HRESULT set_Bitrate(std::int32_t value) = 0;
    virtual HRESULT get_AspectRatioX(std::int32_t* value) = 0;
    virtual HRESULT set_AspectRatioX(std::int32_t value) = 0;
    virtual HRESULT get_AspectRatioY(std::int32_t* value) = 0;
    virtual HRESULT set_AspectRatioY(std::int32_t value) = 0;
    virtual HRESULT get_CodecName(std::string* value) = 0;
    // The FourCC of the codec, first character in the low byte ('FLV1' reads "FLV1").
    virtual HRESULT get_fccHandler(std::uint32_t* value) = 0;
    // The engine's own codec number (KZMVideoCodecType).
    virtual HRESULT get_InternalCodecType(std::int32_t* value) = 0;
    virtual HRESULT get_Rotation(std::int32_t* value) = 0;
    // A new independent object with the same values.
    virtual HRESULT CreateDuplicate(IUnknown** copy) = 0;
    // As a frame transform's target: every value 0 (size and aspect 0: the source's) and
    // the colour space KZM_COLORSPACE_BGRA32.
    virtual HRESULT SetDefaultProperties() = 0;
    // The frames' colour space (VideoFrame.h); E_INVALIDARG for a code frames do not take.
    virtual HRESULT get_ColorSpace(std::uint32_t* value) = 0;
    virtual HRESULT set_ColorSpace(std::uint32_t value) = 0;

protected:
    ~IKZMVideoFormat() = default;
};

// An audio stream's format. Sample rate in Hz, sample size in bits, bitrate in bit/s.
// Channels is a layout code: 1 mono, 2 stereo, 3 "2.1", 4 "3.0", 5 "3.1", 6 "2.2",
// 7 "3.2", 8 "4.1", 9 "5.1", 10 "3.0" with a back centre, 11 "5.2", 12 "7.1".
// Setting the bitrate of an output format keeps the nearest bitrate its codec can encode.
class IKZMAudioFormat : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMAudioFormat"};
    virtual HRESULT get_SampleRate(std::int32_t* value) = 0;
    virtual HRESULT set_SampleRate(std::int32_t value) = 0;
    virtual HRESULT get_SampleSize(std::int32_t* value) = 0;
    virtual HRESULT set_SampleSize(std::int32_t value) = 0;
    virtual HRESULT get_Channels(std::int32_t* value) = 0;
    virtual HRESULT set_Channels(std::int32_t value) = 0;
    virtual HRESULT get_Bitrate(std::int32_t* value) = 0;
    virtual HRESULT set_Bitrate(std::int32_t value) = 0;
    virtual HRESULT get_CodecName(std::string* value) = 0;
    // The wave format tag of the codec (0x0055 MP3, 0x0001 PCM, ...).
    virtual HRESULT get_FormatTag(std::int32_t* value) = 0;
    // The speakers of the layout code (front left 1, front right 2, front centre 4, low
    // frequency 8, ...), as sound outputs take them.
    virtual HRESULT get_ChannelsMask(std::int32_t* value) = 0;
    virtual HRESULT CreateDuplicate(IUnknown** copy) = 0;

protected:
    ~IKZMAudioFormat() = default;
};

// A RealMedia audio format. Declared for the callers that tell such formats apart; this
// engine never produces one, so every query for it fails.
class IKZMRMAudioFormat : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMRMAudioFormat"};
    virtual HRESULT get_FormatIndex(std::int32_t* value) = 0;
    virtual HRESULT get_CodecIndex(std::int32_t* value) = 0;

protected:
    ~IKZMRMAudioFormat() = default;
};

// Turns a format object into XML and back (class "CKZMMediaFormatSerialize").
class IKZMMediaFormatSerialize : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMMediaFormatSerialize"};
    // An XML document whose root element is `elementName`, describing the format.
    virtual HRESULT SaveToXML(IUnknown* format, const std::string& elementName, std::string* xml) = 0;
    // A new format object from the complete text of such an element.
    virtual HRESULT LoadFromXML(const std::string& xml, IUnknown** format) = 0;

protected:
    ~IKZMMediaFormatSerialize() = default;
};

// The engine's codec numbers (a video format's InternalCodecType).
enum KZMVideoCodecType : std::int32_t {
    kzmVideoCodecUnknown = 0,
    kzmVideoCodecSorensonH263 = 1,
    kzmVideoCodecH264 = 2,
    kzmVideoCodecMotionJpeg = 3,
};

// Values of a format object, for making one and reading one in a single step.
struct KZMVideoFormatValues {
    std::int32_t width = 0;
    std::int32_t height = 0;
    double frameRate = 0.0;
    std::int32_t bitrate = 0;
    std::int32_t aspectX = 0;
    std::int32_t aspectY = 0;
    std::string codecName;
    std::uint32_t fccHandler = 0;
    std::int32_t internalCodecType = kzmVideoCodecUnknown;
    std::int32_t rotation = 0;              // degrees clockwise; a source's only
    std::uint32_t colorSpace = 0x80000040u; // of the frames a transform makes
    bool operator==(const KZMVideoFormatValues&) const = default;
};

struct KZMAudioFormatValues {
    std::int32_t sampleRate = 0;
    std::int32_t sampleSize = 0;
    std::int32_t channels = 0;
    std::int32_t bitrate = 0;
    std::string codecName;
    std::int32_t formatTag = 0;
    bool operator==(const KZMAudioFormatValues&) const = default;
};

KZMComPtr<IKZMVideoFormat> KZMNewVideoFormat(const KZMVideoFormatValues& values);
KZMComPtr<IKZMAudioFormat> KZMNewAudioFormat(const KZMAudioFormatValues& values);
// All values of a format object; false when `format` is not one.
bool KZMReadVideoFormat(IUnknown* format, KZMVideoFormatValues& values);
bool KZMReadAudioFormat(IUnknown* format, KZMAudioFormatValues& values);

// A FourCC from its four characters and back.
constexpr std::uint32_t KZMFourCC(char a, char b, char c, char d)
{
    return static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b) << 8 | static_cast<std::uint8_t>(c) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(d)) << 24;
}
std::string KZMFourCCText(std::uint32_t fcc);
