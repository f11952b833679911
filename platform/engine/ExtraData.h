#pragma once
// The tags of a media file (album, artist, title, ...): read when the reader opens the
// file with extra data enabled, written back into the file at each set.
#include "platform/engine/Com.h"

#include <array>
#include <cstdint>
#include <string>

// The ten text tags, in this order, and the two number tags.
enum KZMTextTag : std::int32_t {
    kzmTagAlbum,
    kzmTagArtist,
    kzmTagComments,
    kzmTagCopyright,
    kzmTagTitle,
    kzmTagURL,
    kzmTagEncodedBy,
    kzmTagComposer,
    kzmTagGenre,
    kzmTagOriginalArtist,
    kzmTextTagCount
};
enum KZMNumberTag : std::int32_t { kzmTagTrack, kzmTagYear, kzmNumberTagCount };

class IKZMExtraData : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMExtraData"};
    // Reads give the file's value ("" or 0 when it has none). A set writes the file at
    // once (through a copy renamed over it, so a failed write leaves the file as it was)
    // and fails without changing the value read when the file cannot be written.
    virtual HRESULT get_Album(std::string* value) = 0;
    virtual HRESULT set_Album(const std::string& value) = 0;
    virtual HRESULT get_Artist(std::string* value) = 0;
    virtual HRESULT set_Artist(const std::string& value) = 0;
    virtual HRESULT get_Comments(std::string* value) = 0;
    virtual HRESULT set_Comments(const std::string& value) = 0;
    virtual HRESULT get_Copyright(std::string* value) = 0;
    virtual HRESULT set_Copyright(const std::string& value) = 0;
    virtual HRESULT get_Title(std::string* value) = 0;
    virtual HRESULT set_Title(const std::string& value) = 0;
    virtual HRESULT get_URL(std::string* value) = 0;
    virtual HRESULT set_URL(const std::string& value) = 0;
    virtual HRESULT get_EncodedBy(std::string* value) = 0;
    virtual HRESULT set_EncodedBy(const std::string& value) = 0;
    virtual HRESULT get_Composer(std::string* value) = 0;
    virtual HRESULT set_Composer(const std::string& value) = 0;
    virtual HRESULT get_Genre(std::string* value) = 0;
    virtual HRESULT set_Genre(const std::string& value) = 0;
    virtual HRESULT get_OriginalArtist(std::string* value) = 0;
    virtual HRESULT set_OriginalArtist(const std::string& value) = 0;
    virtual HRESULT get_Track(std::int32_t* value) = 0;
    virtual HRESULT set_Track(std::int32_t value) = 0;
    virtual HRESULT get_Year(std::int32_t* value) = 0;
    virtual HRESULT set_Year(std::int32_t value) = 0;

protected:
    ~IKZMExtraData() = default;
};

struct KZMTagValues {
    std::array<std::string, kzmTextTagCount> texts;
    std::array<std::int32_t, kzmNumberTagCount> numbers{};
};
