/*
 * Wraps one engine format object per handler and compares codecs. Each getter reads its property
 * from the held format, or gives empty text or 0 when no format is held. Video handlers match on
 * the FourCC, with letters compared without regard to case, and on the internal codec type. Audio
 * handlers match on the format tag, and two RealMedia audio formats must also share their format
 * and codec indexes.
 */
#include "profiles/FormatHandlers.h"

#include "platform/engine/HRCheck.h"

namespace ZQ3 {

namespace {

// Each of the four bytes is folded to lower case on its own, and other byte values pass through;
// bytes 'A','B','C','D' become 'a','b','c','d'.
uint32_t LowerFourCC(uint32_t fourCC)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t byte = (fourCC >> shift) & 0xFF;
        if (byte >= 'A' && byte <= 'Z')
            byte += 32;
        result |= byte << shift;
    }
    return result;
}

} // namespace

// The handler takes over the caller's reference without adding one of its own.
VideoFormatHandler::VideoFormatHandler(IKZMVideoFormat* format) : Format(KZMComPtr<IKZMVideoFormat>::adopt(format)) {}

std::string VideoFormatHandler::GetCodecName() const
{
    return Format ? HRCHECK_GET(Format.get(), IKZMVideoFormat, CodecName) : std::string();
}

uint32_t VideoFormatHandler::GetFccHandler() const
{
    return Format ? HRCHECK_GET(Format.get(), IKZMVideoFormat, fccHandler) : 0;
}

int32_t VideoFormatHandler::GetInternalCodecType() const
{
    return Format ? HRCHECK_GET(Format.get(), IKZMVideoFormat, InternalCodecType) : 0;
}

bool VideoFormatHandler::IsSameCodec(const VideoFormatHandler* other) const
{
    if (!other)
        return false;
    // A handler without a format reads 0 for both properties, so two empty handlers match.
    return LowerFourCC(GetFccHandler()) == LowerFourCC(other->GetFccHandler()) &&
           GetInternalCodecType() == other->GetInternalCodecType();
}

AudioFormatHandler::AudioFormatHandler(IKZMAudioFormat* format) : Format(KZMComPtr<IKZMAudioFormat>::adopt(format)) {}

std::string AudioFormatHandler::GetCodecName() const
{
    return Format ? HRCHECK_GET(Format.get(), IKZMAudioFormat, CodecName) : std::string();
}

int32_t AudioFormatHandler::GetFormatTag() const
{
    return Format ? HRCHECK_GET(Format.get(), IKZMAudioFormat, FormatTag) : 0;
}

bool AudioFormatHandler::IsSameCodec(const AudioFormatHandler* other) const
{
    if (!other || GetFormatTag() != other->GetFormatTag())
        return false;
    // RealMedia audio: one format tag covers many codecs. Our engine never produces such
    // a format; the test stays for format objects of other origin.
    auto mine = KZMComPtr<IKZMRMAudioFormat>::query(Format);
    auto theirs = KZMComPtr<IKZMRMAudioFormat>::query(other->Format);
    // Unless both formats are RealMedia, an equal format tag is enough.
    if (!mine || !theirs)
        return true;
    return HRCHECK_GET(mine.get(), IKZMRMAudioFormat, FormatIndex) ==
               HRCHECK_GET(theirs.get(), IKZMRMAudioFormat, FormatIndex) &&
           HRCHECK_GET(mine.get(), IKZMRMAudioFormat, CodecIndex) ==
               HRCHECK_GET(theirs.get(), IKZMRMAudioFormat, CodecIndex);
}

} // namespace ZQ3
