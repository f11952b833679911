/*
 * Test helpers that build profile XML as text. Format elements come from the engine's own
 * serializer, and hand-written profile and videoinfo/audioinfo wrappers go around them. Readers
 * turn format objects back into value structs so tests can compare them. Failures are reported
 * through gtest expectations, and each helper still returns its result.
 */
#include "tests/profiles/ProfileTestSupport.h"

#include <gtest/gtest.h>

namespace profiletest {

std::string FormatElement(IUnknown* format)
{
    KZMComPtr<IKZMMediaFormatSerialize> serializer;
    EXPECT_EQ(KZMCreateInstance("CKZMMediaFormatSerialize", serializer), S_OK);
    std::string xml;
    EXPECT_EQ(serializer->SaveToXML(format, "format", &xml), S_OK);
    // The element alone, without the document's declaration.
    const size_t start = xml.find("<format");
    return start == std::string::npos ? xml : xml.substr(start);
}

std::string ProfileElement(const std::string& attributes, const char* videoInfoAttributes, const char* videoInfo,
                           const char* audioInfo, const std::string& extra)
{
    // An empty attribute string gives a bare "<profile>" with no trailing space.
    std::string xml = "<profile" + (attributes.empty() ? "" : " " + attributes) + ">";
    // A null videoInfo leaves the element out, while an empty string gives an empty "videoinfo".
    // The attribute text is appended as is, so it must begin with a space.
    if (videoInfo)
        xml += std::string("<videoinfo") + (videoInfoAttributes ? videoInfoAttributes : "") + ">" + videoInfo +
               "</videoinfo>";
    if (audioInfo)
        xml += std::string("<audioinfo>") + audioInfo + "</audioinfo>";
    return xml + extra + "</profile>";
}

std::string FlvProfile(const std::string& name, int width, int height)
{
    const std::string video = VideoElement(Sorenson(width, height));
    const std::string audio = AudioElement(Mp3());
    // Filetype 10 is the value the profile tests read as FLV (.flv).
    return ProfileElement("name=\"" + name + "\"", " filetype=\"10\"", video.c_str(), audio.c_str());
}

KZMVideoFormatValues VideoValues(IUnknown* format)
{
    KZMVideoFormatValues values;
    EXPECT_TRUE(KZMReadVideoFormat(format, values));
    return values;
}

KZMAudioFormatValues AudioValues(IUnknown* format)
{
    KZMAudioFormatValues values;
    EXPECT_TRUE(KZMReadAudioFormat(format, values));
    return values;
}

} // namespace profiletest
