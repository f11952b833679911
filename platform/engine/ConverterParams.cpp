/*
 * Stores the converter's named extra values and turns the converter's settings plus those values
 * into one transcode request. set() checks each name against a fixed table, keeps numbers in a map
 * and copies a frame's pixels into a private watermark. watermark() and crop() read those values
 * back, with defaults, while buildRequest() runs. buildRequest() checks paths and formats first,
 * resolves the muxer, then fills the video and audio parts through the codec catalogue, and
 * returns the first error it meets.
 */
#include "platform/engine/ConverterParams.h"

#include "platform/engine/CodecCatalogue.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFrame.h"

#include <climits>
#include <cstring>

namespace kzm {

namespace {

// One accepted name. A picture-taking name also accepts a plain number, which removes the stored
// picture.
struct ParamKind {
    const char* name;
    bool picture; // takes a frame object (or the number 0)
};

// Every name set() accepts; any other name is refused. Lookup scans the whole table, so order does
// not matter.
const ParamKind kParams[] = {
    {"TestPicture", true}, {"TestLeft", false}, {"TestTop", false}, {"TestColorKey", false}, {"TestAlways", false},
    {"CropEnable", false}, {"CropLeft", false}, {"CropTop", false}, {"CropRight", false},    {"CropBottom", false},
};

// integer() reads each of these kinds through toInt64, so a boolean or a double is accepted as
// well as an integer.
bool isNumber(const KZMVariant& v)
{
    return v.vt() == VT_I2 || v.vt() == VT_I4 || v.vt() == VT_I8 || v.vt() == VT_BOOL || v.vt() == VT_R8;
}

// Copies the frame row by row into a packed buffer of width * 4 bytes per row, dropping any row
// padding the frame has; a 3x2 frame gives 24 bytes. On failure it returns before writing, so mark
// is left untouched.
bool copyPicture(IUnknown* frame, TranscodeWatermark& mark)
{
    const KZMFrameView view = KZMViewFrame(frame);
    if (!view || view.width <= 0 || view.height <= 0)
        return false;
    mark.width = view.width;
    mark.height = view.height;
    // The size_t cast comes before the multiplication so that a large frame cannot overflow int.
    mark.bgra.resize(std::size_t(view.width) * view.height * 4);
    for (int y = 0; y < view.height; ++y)
        std::memcpy(mark.bgra.data() + std::size_t(y) * view.width * 4, view.row(y), std::size_t(view.width) * 4);
    return true;
}

// Refuses the format unless it can be read, its codec is found by fccHandler and internal type,
// and the destination file type allows that codec. Size, rate, bitrate and aspect are passed on
// unchanged.
ConverterError videoRequest(IUnknown* format, std::int32_t fileType, TranscodeVideo& video)
{
    KZMVideoFormatValues values;
    if (!KZMReadVideoFormat(format, values))
        return kConvertBadOutputFormat;
    const VideoCodecEntry* codec = findVideoCodec(values.fccHandler, values.internalCodecType);
    if (!codec || !videoCodecAllowed(fileType, *codec))
        return kConvertBadOutputFormat;
    video.encoder = codec->encoder;
    video.width = values.width;
    video.height = values.height;
    video.frameRate = values.frameRate;
    video.bitrate = values.bitrate;
    video.aspectX = values.aspectX;
    video.aspectY = values.aspectY;
    return kConvertOk;
}

ConverterError audioRequest(IUnknown* format, std::int32_t fileType, TranscodeAudio& audio)
{
    KZMAudioFormatValues values;
    if (!KZMReadAudioFormat(format, values))
        return kConvertBadOutputFormat;
    const AudioCodecEntry* codec = findAudioCodec(values.formatTag);
    if (!codec || !audioCodecAllowed(fileType, *codec))
        return kConvertBadOutputFormat;
    // A sample size of 8 picks the codec's 8-bit encoder when it has one; otherwise the general
    // encoder is used.
    audio.encoder = values.sampleSize == 8 && codec->encoder8Bit ? codec->encoder8Bit : codec->encoder;
    audio.sampleRates.assign(codec->sampleRates.begin(), codec->sampleRates.end());
    audio.maxChannels = codec->maxChannels;
    // A rate or channel count of 0 stays 0. A positive rate snaps to the nearest rate the codec
    // supports. The bitrate is checked against the codec only when a rate is known; otherwise it
    // passes through as given.
    audio.sampleRate = values.sampleRate > 0 ? nearestSampleRate(*codec, values.sampleRate) : 0;
    audio.channels = values.channels > 0 ? outputChannelCount(*codec, values.channels) : 0;
    audio.bitrate = audio.sampleRate > 0 ? acceptedAudioBitrate(*codec, values.bitrate, audio.sampleRate,
                                                                values.sampleSize, values.channels)
                                         : values.bitrate;
    return kConvertOk;
}

} // namespace

// The first matching name decides the result. A frame object for the picture name replaces the
// stored picture; a failed copy returns false and keeps the earlier picture. For the picture name,
// any number removes the picture. For other names, the number is stored under that name and
// replaces any earlier value.
bool ConverterParams::set(const std::string& name, const KZMVariant& value)
{
    for (const ParamKind& kind : kParams) {
        if (name != kind.name)
            continue;
        if (kind.picture && value.vt() == VT_UNKNOWN) {
            TranscodeWatermark mark;
            if (!copyPicture(value.unknown(), mark))
                return false;
            picture_ = std::move(mark);
            return true;
        }
        if (!isNumber(value))
            return false;
        if (kind.picture)
            picture_.reset(); // the number 0 takes the picture away
        else
            values_[name] = value;
        return true;
    }
    return false;
}

void ConverterParams::clear()
{
    values_.clear();
    picture_.reset();
}

const KZMVariant* ConverterParams::find(const char* name) const
{
    const auto it = values_.find(name);
    return it == values_.end() ? nullptr : &it->second;
}

// Returns the fallback when the name was never set or holds a value that is not a number.
std::int64_t ConverterParams::integer(const char* name, std::int64_t fallback) const
{
    const KZMVariant* v = find(name);
    return v && isNumber(*v) ? v->toInt64() : fallback;
}

// Gives no watermark unless a picture is stored and "TestAlways" is nonzero. The colour key
// defaults to 0xFF00FF and keeps only its low 24 bits, so 0x12FF00FF becomes 0xFF00FF.
std::optional<TranscodeWatermark> ConverterParams::watermark() const
{
    if (!picture_ || integer("TestAlways", 0) == 0)
        return std::nullopt;
    TranscodeWatermark mark = *picture_;
    mark.left = int(integer("TestLeft", 0));
    mark.top = int(integer("TestTop", 0));
    mark.colorKey = std::uint32_t(integer("TestColorKey", 0xFF00FF)) & 0xFFFFFF;
    return mark;
}

std::optional<TranscodeCrop> ConverterParams::crop() const
{
    if (integer("CropEnable", 0) == 0)
        return std::nullopt;
    TranscodeCrop crop;
    crop.left = int(integer("CropLeft", 0));
    crop.top = int(integer("CropTop", 0));
    // Right and bottom default to INT_MAX when unset. Each value is narrowed to int by a cast.
    crop.right = int(integer("CropRight", INT_MAX));
    crop.bottom = int(integer("CropBottom", INT_MAX));
    return crop;
}

// The checks for empty paths, missing formats and an unknown file type come before request is
// reset, so those errors leave it untouched. A later video or audio error leaves it partly filled,
// so use it only on kConvertOk.
ConverterError buildRequest(const ConverterSettings& settings, const ConverterParams& params, TranscodeRequest& request)
{
    if (settings.sourceFile.empty() || settings.destinationFile.empty() ||
        (!settings.videoFormat && !settings.audioFormat))
        return kConvertNotConfigured;
    const char* muxer = muxerName(settings.destinationFileType);
    if (!muxer)
        return kConvertBadOutputFormat;
    request = TranscodeRequest{};
    request.source = settings.sourceFile;
    request.destination = settings.destinationFile;
    request.muxer = muxer;
    if (settings.videoFormat) {
        TranscodeVideo video;
        const ConverterError rc = videoRequest(settings.videoFormat.get(), settings.destinationFileType, video);
        if (rc != kConvertOk)
            return rc;
        request.video = video;
    }
    if (settings.audioFormat) {
        TranscodeAudio audio;
        const ConverterError rc = audioRequest(settings.audioFormat.get(), settings.destinationFileType, audio);
        if (rc != kConvertOk)
            return rc;
        request.audio = audio;
    }
    request.beginMs = settings.beginTime;
    request.endMs = settings.endTime;
    request.audioStream = settings.audioStream;
    request.oneThread = settings.oneThread;
    request.crop = params.crop();
    request.watermark = params.watermark();
    return kConvertOk;
}

} // namespace kzm
