/*
 * Reads and writes an AV profile as XML and forwards its typed values to the engine's video and
 * audio format objects. Load and Save first handle the XMLProfile part, then make a serializer
 * through KZMCreateInstance. The serializer turns each format object to and from a "format"
 * element under "videoinfo" or "audioinfo", and the final actions and the AdditionalParam element
 * are stored beside them. The getters and setters generated at the end read and write the held
 * format objects directly, so ApplyVideoSettings and ApplyAudioSettings copy values out of the
 * current formats and must run before a new format replaces them.
 */
#include "profiles/AVProfile.h"

#include "platform/engine/HRCheck.h"

namespace ZQ3 {

namespace {

const char* const kSerializerClass = "CKZMMediaFormatSerialize";

KZMComPtr<IKZMMediaFormatSerialize> CreateSerializer()
{
    KZMComPtr<IKZMMediaFormatSerialize> serializer;
    // A failed creation leaves no object behind: the pointer is reset so that callers only need to
    // test for null.
    if (FAILED(KZMCreateInstance(kSerializerClass, serializer)))
        serializer = nullptr;
    return serializer;
}

bool NameIs(XML::XMLNodeWrapper node, const char* expected)
{
    std::string name;
    // A node whose name cannot be read counts as not matching.
    return node.GetName(name) && name == expected;
}

// The first child element of that name, else a new one appended.
XML::XMLNodeWrapper ChildOrNew(XML::XMLNodeWrapper node, const char* name)
{
    XML::XMLNodeWrapper child = node.FindNode(name);
    return child.IsEmpty() ? node.AppendNode(name) : child;
}

// A format object made by the serializer from the "format" element inside "info".
template <class Format>
KZMComPtr<Format> ReadFormat(IKZMMediaFormatSerialize* serializer, XML::XMLNodeWrapper node, const char* info)
{
    // FindNode on a missing "info" element gives an empty node, so a missing "videoinfo" and a
    // missing "format" both end in the null return below.
    XML::XMLNodeWrapper format = node.FindNode(info).FindNode("format");
    std::string xml;
    if (format.IsEmpty() || !format.GetXML(xml))
        return nullptr;
    KZMComPtr<IUnknown> object;
    serializer->LoadFromXML(xml, object.put());
    return KZMComPtr<Format>::query(object);
}

// Appends the serializer's "format" element for the format to "info"; true when written.
bool WriteFormat(IKZMMediaFormatSerialize* serializer, IUnknown* format, XML::XMLNodeWrapper info)
{
    if (!format)
        return false;
    std::string xml;
    // Only S_OK counts as written; any other result, including other success codes, gives false.
    if (serializer->SaveToXML(format, "format", &xml) != S_OK)
        return false;
    XML::XMLDocumentWrapper document;
    // The serializer's text is parsed into its own document so that its root element can be
    // appended under info as a node.
    if (!document.LoadXML(xml))
        return false;
    XML::XMLNodeWrapper root = document.GetRootNode();
    return !root.IsEmpty() && !info.AppendNode(root).IsEmpty();
}

} // namespace

AVProfile::AVProfile(int32_t fileType)
{
    // Entry 0 of the file type's catalogue seeds each handler; a handler left empty makes the
    // typed getters of that kind read 0.
    FormatInformer().GetVideoFormat(fileType, 0, VideoHandler.Format.put());
    FormatInformer().GetAudioFormat(fileType, 0, AudioHandler.Format.put());
}

bool AVProfile::Load(XML::XMLNodeWrapper node)
{
    try {
        // The base part is read first and stays read, even when the serializer cannot be made and
        // false is returned.
        XMLProfile::Load(node);
        auto serializer = CreateSerializer();
        if (!serializer)
            return false;
        auto video = ReadFormat<IKZMVideoFormat>(serializer.get(), node, "videoinfo");
        auto audio = ReadFormat<IKZMAudioFormat>(serializer.get(), node, "audioinfo");
        XML::XMLNodeWrapper actions = node.FindNode("final_actions");
        // Final actions and AdditionalParam change only when their elements are present; otherwise
        // the values already held are kept.
        if (!actions.IsEmpty())
            FinalActions.LoadFrom(actions);
        XML::XMLNodeWrapper additional = node.FindNode("AdditionalParam");
        std::string additionalXml;
        if (!additional.IsEmpty() && additional.GetXML(additionalXml))
            AdditionalParam = additionalXml;
        // keepFormatSettings true installs the loaded formats as they are, whereas false would
        // overwrite them with values read from the formats being replaced. A format that failed to
        // load leaves the held one in place, and Load succeeds when at least one kind was
        // installed.
        const bool videoSet = SetVideoFormat(video.get(), true);
        const bool audioSet = SetAudioFormat(audio.get(), true);
        return videoSet || audioSet;
    } catch (...) {
        return false;
    }
}

bool AVProfile::Save(XML::XMLNodeWrapper node)
{
    try {
        XMLProfile::Save(node);
        auto serializer = CreateSerializer();
        if (!serializer)
            return false;
        XML::XMLNodeWrapper videoInfo = ChildOrNew(node, "videoinfo");
        // The file type goes on videoinfo as an attribute; audioinfo carries only its format.
        videoInfo.SetAttributeValue("filetype", GetFileType());
        const bool videoWritten = WriteFormat(serializer.get(), VideoHandler.Format.get(), videoInfo);
        const bool audioWritten =
            WriteFormat(serializer.get(), AudioHandler.Format.get(), ChildOrNew(node, "audioinfo"));
        // Final actions are saved even when neither format could be written.
        FinalActions.SaveTo(ChildOrNew(node, "final_actions"));
        if (!AdditionalParam.empty()) {
            XML::XMLDocumentWrapper additional;
            // AdditionalParam holds the whole element, so it is appended as an "AdditionalParam"
            // child of node, where Load's FindNode finds it again; text that does not parse is
            // left out.
            if (additional.LoadXML(AdditionalParam) && !additional.GetRootNode().IsEmpty())
                node.AppendNode(additional.GetRootNode());
        }
        return videoWritten || audioWritten;
    } catch (...) {
        return false;
    }
}

bool AVProfile::SetAdditionalParam(const std::string& xml)
{
    // Empty text clears the value; other text must parse and have AdditionalParam as its root, the
    // same form that Save appends and Load reads back.
    if (!xml.empty()) {
        XML::XMLDocumentWrapper document;
        if (!document.LoadXML(xml) || !NameIs(document.GetRootNode(), "AdditionalParam"))
            return false;
    }
    AdditionalParam = xml;
    return true;
}

// A copy mirrors its source: what the source lacks, the copy gives up instead of keeping
// stale values of its own (the custom profile would otherwise convert with them).
void AVProfile::AfterCopyFrom(XMLProfile& source)
{
    auto* other = dynamic_cast<AVProfile*>(&source);
    // A source of another profile class leaves this profile unchanged.
    if (!other)
        return;
    if (!other->VideoHandler.Format)
        VideoHandler.Format = nullptr;
    if (!other->AudioHandler.Format)
        AudioHandler.Format = nullptr;
    AdditionalParam = other->AdditionalParam;
}

bool AVProfile::SetVideoFormat(IKZMVideoFormat* format, bool keepFormatSettings)
{
    if (!format)
        return false;
    // The profile's current values are read from the format still held, so they must be written
    // into the new one before the assignment below replaces it. For example, while holding a
    // 640-wide format, installing a 320-wide one with false makes it 640 wide.
    if (!keepFormatSettings)
        ApplyVideoSettings(format, false);
    VideoHandler.Format = KZMComPtr<IKZMVideoFormat>(format);
    return true;
}

bool AVProfile::SetAudioFormat(IKZMAudioFormat* format, bool keepFormatSettings)
{
    if (!format)
        return false;
    if (!keepFormatSettings)
        ApplyAudioSettings(format, false);
    AudioHandler.Format = KZMComPtr<IKZMAudioFormat>(format);
    return true;
}

bool AVProfile::ApplyVideoSettings(IKZMVideoFormat* format, bool skip)
{
    // A skip request and a null format both report success without touching anything; every path
    // here returns true.
    if (skip || !format)
        return true;
    // Each getter reads the profile's held video format, so with none held these write 0 into
    // format.
    format->set_Width(GetWidth());
    format->set_Height(GetHeight());
    format->set_FrameRate(GetFrameRate());
    format->set_Bitrate(GetVideoBitrate());
    format->set_AspectRatioX(GetAspectRatioX());
    format->set_AspectRatioY(GetAspectRatioY());
    return true;
}

bool AVProfile::ApplyAudioSettings(IKZMAudioFormat* format, bool skip)
{
    if (skip || !format)
        return true;
    // A RealMedia audio format carries its values in its codec choice; our engine never
    // produces one, the test stays for format objects of other origin.
    if (KZMComPtr<IKZMRMAudioFormat>::query(format))
        return true;
    // As with video, the values come from the held audio format, and are 0 when none is held.
    format->set_SampleRate(GetSampleRate());
    format->set_SampleSize(GetSampleSize());
    format->set_Channels(GetChannels());
    format->set_Bitrate(GetAudioBitrate());
    return true;
}

// The typed values read and write the held format object; without one they give 0 and
// do nothing. Reads report a failing engine call, writes leave the engine's result alone.
template <class Format, class T>
T ReadValue(const KZMComPtr<Format>& format, HRESULT (Format::*getter)(T*), const char* call)
{
    // Without a format the value is T{}: 0 for the integers and 0.0 for the frame rate.
    return format ? ::kzm::checkedGet(format.get(), getter, call) : T{};
}

template <class Format, class T>
void WriteValue(const KZMComPtr<Format>& format, HRESULT (Format::*setter)(T), T value)
{
    if (format)
        (format.get()->*setter)(value);
}

// Each use defines one getter and one setter on AVProfile; the call label is built by string
// pasting, so Width on the video interface is reported as "IKZMVideoFormat::get_Width".
#define ZQ3_FORMAT_VALUE(Handler, Interface, Type, Property, Getter, Setter)                                           \
    Type AVProfile::Getter()                                                                                           \
    {                                                                                                                  \
        return ReadValue(Handler.Format, &Interface::get_##Property, #Interface "::get_" #Property);                   \
    }                                                                                                                  \
    void AVProfile::Setter(Type value) { WriteValue(Handler.Format, &Interface::set_##Property, value); }

// Bitrate exists on both interfaces, so the generated names differ by kind: GetVideoBitrate reads
// the video format and GetAudioBitrate reads the audio one.
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, int32_t, Width, GetWidth, SetWidth)
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, int32_t, Height, GetHeight, SetHeight)
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, double, FrameRate, GetFrameRate, SetFrameRate)
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, int32_t, Bitrate, GetVideoBitrate, SetVideoBitrate)
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, int32_t, AspectRatioX, GetAspectRatioX, SetAspectRatioX)
ZQ3_FORMAT_VALUE(VideoHandler, IKZMVideoFormat, int32_t, AspectRatioY, GetAspectRatioY, SetAspectRatioY)
ZQ3_FORMAT_VALUE(AudioHandler, IKZMAudioFormat, int32_t, Channels, GetChannels, SetChannels)
ZQ3_FORMAT_VALUE(AudioHandler, IKZMAudioFormat, int32_t, SampleRate, GetSampleRate, SetSampleRate)
ZQ3_FORMAT_VALUE(AudioHandler, IKZMAudioFormat, int32_t, SampleSize, GetSampleSize, SetSampleSize)
ZQ3_FORMAT_VALUE(AudioHandler, IKZMAudioFormat, int32_t, Bitrate, GetAudioBitrate, SetAudioBitrate)

#undef ZQ3_FORMAT_VALUE

} // namespace ZQ3
