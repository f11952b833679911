// Feeds arbitrary bytes to the media-file reader's open path: probe, open, the index pass
// of a Windows Media file, a few reads and a seek; then opens them as sound (sound-only
// files too, with their tags) and decodes a few audio blocks, and reads them as raw VOX
// sound. Nothing may crash, hang or leak.
#include "platform/engine/AudioFile3.h"
#include "platform/engine/ExtraData.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFile3.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// A few bytes can declare a picture of up to 16384 x 16384 pixels, which the reader
// accepts; turning a handful of those into frames takes seconds, far more under the
// sanitizers, and the fuzzer would report them as hangs. Such files are opened, not read.
constexpr std::int64_t kMaxReadPixels = std::int64_t(2048) * 2048;

std::string scratchFile() { return "/tmp/reelform-media-fuzz-" + std::to_string(::getpid()) + ".bin"; }

bool hugePictures(IVideoFile3* reader)
{
    KZMComPtr<IUnknown> format;
    KZMVideoFormatValues values;
    return reader->get_videoFormat(format.put()) == S_OK && KZMReadVideoFormat(format.get(), values) &&
           std::int64_t(values.width) * values.height > kMaxReadPixels;
}

// The sound side: blocks and tags through the reader, and the audio-file reader's VOX path.
void readSound(const std::string& path)
{
    KZMComPtr<IVideoFile3> reader;
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)))
        return;
    reader->SetAdditionalParam("SoundOnly", KZMVariant::fromBool(true));
    reader->set_ExtraDataEnabled(VARIANT_TRUE);
    if (reader->OpenFile(path) == S_OK) {
        KZMComPtr<IUnknown> tags;
        auto extra = reader->get_ExtraData(tags.put()) == S_OK ? KZMComPtr<IKZMExtraData>::query(tags) : nullptr;
        if (extra) {
            std::string title;
            std::int32_t year = 0;
            extra->get_Title(&title);
            extra->get_Year(&year);
        }
        KZMComPtr<IUnknown> block;
        for (int i = 0; i < 3 && reader->ReadAudio(200.0, block.put()) == S_OK; ++i) {
        }
        reader->Seek(100.0);
        reader->ReadAudio(200.0, block.put());
    }
    KZMComPtr<IAudioFile3> vox;
    if (FAILED(KZMCreateInstance("CAudioFile3", vox)) || FAILED(vox->SetFormatVOX(8000)) || vox->OpenFile(path) != S_OK)
        return;
    KZMSampleArray samples;
    vox->ReadFile(16000, &samples);
}

// A Windows Media file without an index is indexed, as the program asks to: one pass over
// all its packets, which also learns the lengths its header leaves open.
void indexWindowsMedia(IVideoFile3* reader)
{
    KZMComPtr<IUnknown> inner;
    if (reader->GetInternalInterface(inner.put()) != S_OK)
        return;
    if (auto wmv = KZMComPtr<IWMVFile3>::query(inner))
        wmv->set_IndexingEnabled(VARIANT_TRUE);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::string path = scratchFile();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    KZMComPtr<IVideoFile3> reader;
    if (FAILED(KZMCreateInstance("CVideoFile3", reader)))
        return 0;
    std::int32_t type = 0;
    reader->GetFileType(path, &type);
    readSound(path);
    if (reader->OpenFile(path) != S_OK)
        return 0;
    indexWindowsMedia(reader.get());
    if (!hugePictures(reader.get())) {
        KZMComPtr<IUnknown> frame;
        for (int i = 0; i < 3 && reader->ReadVideo(frame.put()) == S_OK; ++i) {
        }
        double duration = 0;
        reader->get_videoDuration(&duration);
        reader->Seek(duration / 2);
        reader->ReadVideo(frame.put());
    }
    reader->CloseFile();
    return 0;
}
