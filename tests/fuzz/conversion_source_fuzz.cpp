// Feeds arbitrary bytes to the converter's source: the size its header states, opening it
// with its decoders, the check for a file cut short, and reading its packets to the end from
// the middle of its length, as a conversion of a trimmed range does. Nothing may crash, hang or leak.
#include "platform/engine/private/ContainerExtent.h"
#include "platform/engine/private/TranscodeSource.h"

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// A few hundred bytes can hold thousands of tiny packets; a conversion reads them all, the
// fuzzer needs only enough to pass the ends of the file.
constexpr int kMaxPackets = 4096;

std::string scratchFile() { return "/tmp/reelform-source-fuzz-" + std::to_string(::getpid()) + ".bin"; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kzm::transcode;
    static const std::string path = scratchFile();
    (void)containerExtent(data, size);
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    } else {
        return 0;
    }
    Source source;
    if (source.open(path, 0, true) != kzm::kConvertOk)
        return 0;
    (void)source.cutShortBefore(std::numeric_limits<double>::infinity());
    // A range from the middle: the seek and the check of where it landed.
    source.seek(source.lengthMs() / 2);
    PacketPtr packet = newPacket();
    for (int i = 0; packet && i < kMaxPackets && source.read(packet.get()) > 0; ++i)
        av_packet_unref(packet.get());
    (void)source.endsBeforeItsHeaderSays();
    return 0;
}
