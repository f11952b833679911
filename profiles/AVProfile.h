#pragma once
// A profile holding the engine's video and audio format objects, its final actions and
// an opaque "AdditionalParam" element; typed access to the values inside the formats.
// The values live only in the format objects: the profile keeps no copies.
#include <cstdint>
#include <string>

#include "platform/engine/MediaFormat.h"
#include "profiles/FinalActions.h"
#include "profiles/FormatHandlers.h"
#include "profiles/XMLProfile.h"

class IVideoFile3;

namespace ZQ3 {

class AVProfile : public XMLProfile {
public:
    // Asks the engine's catalogue for the first video and audio format of the output file
    // type; each handler holds a private copy, or nothing when the engine gives none.
    explicit AVProfile(int32_t fileType);

    bool Load(XML::XMLNodeWrapper node) override;
    bool Save(XML::XMLNodeWrapper node) override;

    // A new format object: a copy of the profile's format with the values left at 0 taken
    // from the source (any interface, may be null). The profile's own format is unchanged.
    virtual HRESULT GetVideoFormatFor(IUnknown** out, IUnknown* source);
    virtual HRESULT GetAudioFormatFor(IUnknown** out, IUnknown* source);
    virtual int32_t GetFileType() { return 0; }
    // Copy the profile's values into another format; skip true does nothing.
    virtual bool ApplyVideoSettings(IKZMVideoFormat* format, bool skip);
    virtual bool ApplyAudioSettings(IKZMAudioFormat* format, bool skip);

    // 0 when the profile holds no format of that kind.
    virtual int32_t GetWidth();
    virtual int32_t GetHeight();
    virtual double GetFrameRate();
    virtual int32_t GetVideoBitrate();
    virtual int32_t GetAspectRatioX();
    virtual int32_t GetAspectRatioY();
    virtual int32_t GetChannels();
    virtual int32_t GetSampleRate();
    virtual int32_t GetSampleSize();
    virtual int32_t GetAudioBitrate();
    virtual std::string GetExtension() { return std::string(); }
    // Nothing happens when the profile holds no format of that kind.
    virtual void SetWidth(int32_t value);
    virtual void SetHeight(int32_t value);
    virtual void SetFrameRate(double value);
    virtual void SetVideoBitrate(int32_t value);
    virtual void SetAspectRatioX(int32_t value);
    virtual void SetAspectRatioY(int32_t value);
    virtual void SetChannels(int32_t value);
    virtual void SetSampleRate(int32_t value);
    virtual void SetSampleSize(int32_t value);
    virtual void SetAudioBitrate(int32_t value);

    VideoFormatHandler* GetVideoFormatHandler() { return &VideoHandler; }
    AudioFormatHandler* GetAudioFormatHandler() { return &AudioHandler; }
    // Installs the format (the profile takes its own reference); with keepFormatSettings
    // false the profile's current values are first written into it. Null gives false.
    bool SetVideoFormat(IKZMVideoFormat* format, bool keepFormatSettings);
    bool SetAudioFormat(IKZMAudioFormat* format, bool keepFormatSettings);

    // The catalogue of the profile's file type, for the editor's codec lists.
    int GetVideoFormatsCount();
    int GetAudioFormatsCount();
    // A new handler (the caller's) holding a copy of catalogue entry number index.
    HRESULT CreateVideoFormatHandler(int index, VideoFormatHandler** out);
    HRESULT CreateAudioFormatHandler(int index, AudioFormatHandler** out);
    // Switches to a copy of the handler's codec, carrying the profile's values over.
    HRESULT SetVideoCodec(VideoFormatHandler* codec);
    HRESULT SetAudioCodec(AudioFormatHandler* codec);

    // The complete XML text of the profile's "AdditionalParam" element, or empty.
    const std::string& GetAdditionalParam() const { return AdditionalParam; }
    // Accepts empty text or a well-formed "AdditionalParam" element; anything else would
    // not survive a save and is refused (false, value unchanged).
    bool SetAdditionalParam(const std::string& xml);

    // The engine's catalogue of formats per output file type. One instance serves all
    // profiles; it makes the engine's media-file object on first use and keeps it.
    class MediaFormatInformer {
    public:
        MediaFormatInformer();
        ~MediaFormatInformer();
        MediaFormatInformer(const MediaFormatInformer&) = delete;
        MediaFormatInformer& operator=(const MediaFormatInformer&) = delete;

        bool SelectFileType(int32_t fileType);
        int GetVideoFormatsCount(int32_t fileType);
        int GetAudioFormatsCount(int32_t fileType);
        // A new private copy of the catalogue's entry; the catalogue's own objects are
        // never handed out.
        HRESULT GetVideoFormat(int32_t fileType, int index, IKZMVideoFormat** out);
        HRESULT GetAudioFormat(int32_t fileType, int index, IKZMAudioFormat** out);

    private:
        KZMComPtr<IVideoFile3> VideoFile;
    };
    static MediaFormatInformer& FormatInformer();

    FinalActionList FinalActions;
    VideoFormatHandler VideoHandler;
    AudioFormatHandler AudioHandler;

protected:
    void AfterCopyFrom(XMLProfile& source) override;

private:
    std::string AdditionalParam;
};

} // namespace ZQ3
