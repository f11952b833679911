// The format serializer: one element whose attributes carry every value of a format.
//   <format kind="video" codec="H.264" fcc="0x34363248" codectype="2" width="320"
//           height="240" framerate="25" bitrate="400000" aspectx="4" aspecty="3"/>
//   <format kind="audio" codec="MP3" formattag="85" samplerate="44100" samplesize="16"
//           channels="2" bitrate="128000"/>
// A source's turned picture adds rotation="90" (180, 270); output formats never carry it.
// Numbers are written so that reading them gives the same value back exactly.
#include "platform/engine/MediaFormatSerialize.h"

#include "platform/engine/private/LibXml.h"

#include <charconv>
#include <optional>

namespace {

using kzm::xml::DocPtr;
using kzm::xml::X;

// to_chars without a precision writes the shortest text that reads back as the same value, for
// both integers and doubles.
template <class T>
std::string numberText(T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The output is lowercase hex with no padding and a 0x prefix, e.g. 0x34363248.
std::string hexText(std::uint32_t value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    return "0x" + std::string(buffer, result.ptr);
}

class Writer {
public:
    explicit Writer(xmlNode* node) : node_(node) {}
    template <class T>
    void number(const char* name, T value)
    {
        text(name, numberText(value));
    }
    template <class T>
    void numberUnlessZero(const char* name, T value)
    {
        // A value equal to T{} (zero) writes no attribute, so rotation 0 leaves rotation out.
        if (value != T{})
            number(name, value);
    }
    void hex(const char* name, std::uint32_t value) { text(name, hexText(value)); }
    void text(const char* name, const std::string& value) { xmlSetProp(node_, X(name), X(value.c_str())); }

private:
    xmlNode* node_;
};

class Reader {
public:
    explicit Reader(xmlNode* node) : node_(node) {}
    std::optional<std::string> text(const char* name) const { return kzm::xml::Attribute(node_, name); }
    // A missing number reads as 0; a malformed one makes the whole format unreadable.
    template <class T>
    void number(const char* name, T& out, int base = 10)
    {
        // out is reset first, so a missing attribute gives 0 and never an earlier value.
        out = T{};
        const auto value = text(name);
        if (!value)
            return;
        std::string digits = *value;
        // The 0x prefix is dropped only in base 16, because from_chars does not accept it.
        if (base == 16 && digits.rfind("0x", 0) == 0)
            digits.erase(0, 2);
        std::from_chars_result result;
        if constexpr (std::is_floating_point_v<T>)
            result = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        else
            result = std::from_chars(digits.data(), digits.data() + digits.size(), out, base);
        // The whole text must parse. Text like "25fps" or an empty attribute marks the reader
        // failed, and the caller then discards every value.
        if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
            ok_ = false;
    }
    template <class T>
    void numberUnlessZero(const char* name, T& out)
    {
        // A missing attribute already reads as 0 in number, so the reading side needs no separate
        // case.
        number(name, out);
    }
    void hex(const char* name, std::uint32_t& out) { number(name, out, 16); }
    void text(const char* name, std::string& out) const { out = text(name).value_or(""); }
    bool ok() const { return ok_; }

private:
    xmlNode* node_;
    bool ok_ = true;
};

// Each kind's attributes, listed once: the writer and the reader walk the same list.
template <class Walker, class Values>
void videoFields(Walker& w, Values& v)
{
    // Walker is either Writer, which reads the fields, or Reader, which fills them. An attribute
    // added or renamed here changes saving and loading together.
    w.text("codec", v.codecName);
    w.hex("fcc", v.fccHandler);
    w.number("codectype", v.internalCodecType);
    w.number("width", v.width);
    w.number("height", v.height);
    w.number("framerate", v.frameRate);
    w.number("bitrate", v.bitrate);
    w.number("aspectx", v.aspectX);
    w.number("aspecty", v.aspectY);
    w.numberUnlessZero("rotation", v.rotation);
}

template <class Walker, class Values>
void audioFields(Walker& w, Values& v)
{
    w.text("codec", v.codecName);
    w.number("formattag", v.formatTag);
    w.number("samplerate", v.sampleRate);
    w.number("samplesize", v.sampleSize);
    w.number("channels", v.channels);
    w.number("bitrate", v.bitrate);
}

void writeVideo(Writer& w, const KZMVideoFormatValues& v)
{
    w.text("kind", "video");
    videoFields(w, v);
}

void writeAudio(Writer& w, const KZMAudioFormatValues& v)
{
    w.text("kind", "audio");
    audioFields(w, v);
}

KZMComPtr<IUnknown> readVideo(Reader& r)
{
    KZMVideoFormatValues v;
    videoFields(r, v);
    if (!r.ok())
        return nullptr;
    return KZMComPtr<IUnknown>::query(KZMNewVideoFormat(v));
}

KZMComPtr<IUnknown> readAudio(Reader& r)
{
    KZMAudioFormatValues v;
    audioFields(r, v);
    if (!r.ok())
        return nullptr;
    return KZMComPtr<IUnknown>::query(KZMNewAudioFormat(v));
}

} // namespace

HRESULT CKZMMediaFormatSerialize::SaveToXML(IUnknown* format, const std::string& elementName, std::string* xml)
{
    if (!format || !xml)
        return E_POINTER;
    // The parser is initialised before any other libxml2 call.
    kzm::xml::InitParser();
    // The element name must be a valid XML name; otherwise the result is E_INVALIDARG and nothing
    // is written.
    if (xmlValidateName(X(elementName.c_str()), 0) != 0)
        return E_INVALIDARG;
    DocPtr doc(xmlNewDoc(X("1.0")));
    xmlNode* root = xmlNewDocNode(doc.get(), nullptr, X(elementName.c_str()), nullptr);
    xmlDocSetRootElement(doc.get(), root);
    Writer writer(root);
    KZMVideoFormatValues video;
    KZMAudioFormatValues audio;
    // The video interface is tried first. An object answering neither gives E_NOINTERFACE, and
    // DocPtr frees the document on that return.
    if (KZMReadVideoFormat(format, video))
        writeVideo(writer, video);
    else if (KZMReadAudioFormat(format, audio))
        writeAudio(writer, audio);
    else
        return E_NOINTERFACE;
    xmlChar* text = nullptr;
    int size = 0;
    // The whole document, XML declaration included, is written as UTF-8 into a buffer that libxml2
    // allocates.
    xmlDocDumpMemoryEnc(doc.get(), &text, &size, "UTF-8");
    if (!text)
        return E_OUTOFMEMORY;
    xml->assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size));
    // The buffer is released with xmlFree once it has been copied into xml.
    xmlFree(text);
    return S_OK;
}

HRESULT CKZMMediaFormatSerialize::LoadFromXML(const std::string& xml, IUnknown** format)
{
    if (!format)
        return E_POINTER;
    *format = nullptr;
    kzm::xml::InitParser();
    // No network access and no entity expansion: the text may come from any file.
    DocPtr doc(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
                             XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Text that does not parse gives no document and is treated like a missing root.
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!root)
        return E_INVALIDARG;
    Reader reader(root);
    // The root element's name is not checked. Only kind chooses the reader, and a missing or
    // unknown kind gives E_INVALIDARG.
    const std::string kind = reader.text("kind").value_or("");
    KZMComPtr<IUnknown> result = kind == "video" ? readVideo(reader) : kind == "audio" ? readAudio(reader) : nullptr;
    if (!result)
        return E_INVALIDARG;
    *format = result.detach();
    return S_OK;
}
