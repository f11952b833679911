/*
 * Holds one media file's tags in memory and serves them through the IKZMExtraData getters and
 * setters. Getters copy the cached value out. Setters write the file first and update the cache
 * only when that write returns S_OK exactly, so S_FALSE or any other success code leaves the value
 * read unchanged.
 */
#include "platform/engine/ExtraData.h"

#include "platform/engine/private/TagFile.h"

namespace kzm {
namespace {

class ExtraData final : public Object<IKZMExtraData> {
public:
    ExtraData(std::string path, KZMTagValues values) : path_(std::move(path)), values_(std::move(values)) {}

// Generates a getter and setter pair for each text tag. The tag enumerator indexes values_.texts,
// so each tag reads and writes only its own slot.
#define KZM_TEXT_TAG(Name, index)                                                                                      \
    HRESULT get_##Name(std::string* value) override { return KZMCopyOut(value, values_.texts[index]); }                \
    HRESULT set_##Name(const std::string& value) override { return setText(index, value); }
    KZM_TEXT_TAG(Album, kzmTagAlbum)
    KZM_TEXT_TAG(Artist, kzmTagArtist)
    KZM_TEXT_TAG(Comments, kzmTagComments)
    KZM_TEXT_TAG(Copyright, kzmTagCopyright)
    KZM_TEXT_TAG(Title, kzmTagTitle)
    KZM_TEXT_TAG(URL, kzmTagURL)
    KZM_TEXT_TAG(EncodedBy, kzmTagEncodedBy)
    KZM_TEXT_TAG(Composer, kzmTagComposer)
    KZM_TEXT_TAG(Genre, kzmTagGenre)
    KZM_TEXT_TAG(OriginalArtist, kzmTagOriginalArtist)
#undef KZM_TEXT_TAG

    HRESULT get_Track(std::int32_t* value) override { return KZMCopyOut(value, values_.numbers[kzmTagTrack]); }
    HRESULT set_Track(std::int32_t value) override { return setNumber(kzmTagTrack, value); }
    HRESULT get_Year(std::int32_t* value) override { return KZMCopyOut(value, values_.numbers[kzmTagYear]); }
    HRESULT set_Year(std::int32_t value) override { return setNumber(kzmTagYear, value); }

private:
    HRESULT setText(KZMTextTag tag, const std::string& value)
    {
        // The cleaned text is both written and cached, so a later get returns the cleaned form
        // rather than the caller's string.
        const std::string clean = cleanTagText(value);
        const HRESULT hr = writeTextTag(path_, tag, clean);
        if (hr == S_OK)
            values_.texts[std::size_t(tag)] = clean;
        return hr;
    }
    HRESULT setNumber(KZMNumberTag tag, std::int32_t value)
    {
        // A negative number is refused before the file is touched, so neither the file nor the
        // cache changes; zero passes.
        if (value < 0)
            return E_INVALIDARG;
        const HRESULT hr = writeNumberTag(path_, tag, value);
        if (hr == S_OK)
            values_.numbers[std::size_t(tag)] = value;
        return hr;
    }

    // The file every set writes to, fixed for the object's life.
    const std::string path_;
    KZMTagValues values_;
};

} // namespace

KZMComPtr<IUnknown> newExtraData(const std::string& path, KZMTagValues values)
{
    // The class sits in an unnamed namespace, so code outside this file reaches it only by
    // querying the returned IUnknown.
    return KZMComPtr<IUnknown>::query(make<ExtraData>(path, std::move(values)));
}

} // namespace kzm
