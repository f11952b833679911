/*
 * Finds the longest title of a DVD-Video folder through libdvdread and serves its cells as one
 * byte stream. considerTitle keeps the longest title's cells, cell times and audio languages. open
 * then opens that title set's VOB files, clips the cells to the sectors the files hold and checks
 * the first sectors for scrambling before handing the stream out. TitleBytes maps byte positions
 * onto cell sectors through a cache of up to 32 blocks.
 */
#include "platform/engine/private/DvdTitle.h"

#include "platform/win/PathNames.h"

#include <dvdread/dvd_reader.h>
#include <dvdread/ifo_read.h>
#include <dvdread/ifo_types.h>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace kzm {
namespace {

struct Range {
    std::uint32_t first;
    std::uint32_t last;
};

// One deleter serves all three libdvdread handle types by overload, so each unique_ptr closes its
// handle with the matching call.
struct DvdCloser {
    void operator()(dvd_reader_t* d) const { DVDClose(d); }
    void operator()(ifo_handle_t* i) const { ifoClose(i); }
    void operator()(dvd_file_t* f) const { DVDCloseFile(f); }
};
using DvdPtr = std::unique_ptr<dvd_reader_t, DvdCloser>;
using IfoPtr = std::unique_ptr<ifo_handle_t, DvdCloser>;
using FilePtr = std::unique_ptr<dvd_file_t, DvdCloser>;

// Binary-coded decimal: 0x59 gives 5 * 10 + 9 = 59.
int bcd(std::uint8_t value) { return (value >> 4) * 10 + (value & 0x0F); }

double playbackMs(const dvd_time_t& t)
{
    // The top two bits of frame_u code the frame rate: 1 means 25, and anything else is taken as
    // 29.97.
    const double fps = (t.frame_u >> 6) == 1 ? 25.0 : 29.97;
    // For 01:30:15 and frame 0x12 at 25 fps: 5415 s plus 12 * 1000 / 25 = 480 ms gives 5415480 ms.
    return ((bcd(t.hour) * 60.0 + bcd(t.minute)) * 60.0 + bcd(t.second)) * 1000.0 +
           bcd(t.frame_u & 0x3F) * 1000.0 / fps;
}

// A program stream pack whose first PES packet is marked scrambled.
bool scrambled(const std::uint8_t* sector)
{
    // An MPEG program stream pack starts 00 00 01 BA; anything else is not looked at further.
    if (sector[0] != 0 || sector[1] != 0 || sector[2] != 1 || sector[3] != 0xBA)
        return false;
    // The pack header is 14 bytes long, and the low three bits of its last byte give the stuffing
    // that follows.
    const int stuffing = sector[13] & 0x07;
    std::size_t at = 14 + stuffing;
    // Skip a system header, then look at the PES header's scrambling bits.
    for (int packets = 0; packets < 2 && at + 7 < DVD_VIDEO_LB_LEN; ++packets) {
        if (sector[at] != 0 || sector[at + 1] != 0 || sector[at + 2] != 1)
            return false;
        const std::uint8_t id = sector[at + 3];
        // A system header, padding or private stream 2 carries no scrambling bits; its length
        // field lets the loop step to the next packet.
        if (id == 0xBB || id == 0xBE || id == 0xBF) {
            at += 6 + ((sector[at + 4] << 8) | sector[at + 5]);
            continue;
        }
        // The byte after the PES length must start with the bits 10, and the next two bits, the
        // scrambling control, are nonzero when the packet is scrambled.
        return (sector[at + 6] & 0xC0) == 0x80 && (sector[at + 6] & 0x30) != 0;
    }
    return false;
}

// The title's cells read as one stream of bytes.
class TitleBytes final : public ByteSource {
public:
    // Only the sectors the VOB files hold, `held` of them, are read: a title whose files were
    // cut short ends where they do.
    TitleBytes(DvdPtr dvd, FilePtr file, std::vector<Range> cells, std::int64_t held)
        : dvd_(std::move(dvd)), file_(std::move(file))
    {
        // Cells starting past the held sectors are dropped, and the cell the files end in is cut:
        // cell 90 to 120 with 100 held keeps 90 to 99.
        for (const Range& r : cells)
            if (std::int64_t(r.first) < held)
                cells_.push_back({r.first, std::uint32_t(std::min<std::int64_t>(r.last, held - 1))});
        for (const Range& r : cells_)
            size_ += std::int64_t(r.last - r.first + 1) * DVD_VIDEO_LB_LEN;
    }

    int read(std::uint8_t* buffer, int size) override
    {
        int done = 0;
        while (done < size && position_ < size_) {
            const std::int64_t block = position_ / DVD_VIDEO_LB_LEN;
            // A failed read ends the call with what was copied so far, or -1 when nothing was.
            if (!cached(block) && !fill(block))
                return done > 0 ? done : -1;
            const std::int64_t offset = position_ - firstCached_ * DVD_VIDEO_LB_LEN;
            const int n = static_cast<int>(
                std::min<std::int64_t>(size - done, std::int64_t(cachedCount_) * DVD_VIDEO_LB_LEN - offset));
            std::memcpy(buffer + done, cache_.data() + offset, static_cast<std::size_t>(n));
            done += n;
            position_ += n;
        }
        return done;
    }

    std::int64_t seek(std::int64_t position) override
    {
        if (position < 0 || position > size_)
            return -1;
        position_ = position;
        return position_;
    }

    std::int64_t size() const override { return size_; }

    bool firstSectorsScrambled()
    {
        constexpr int kSectorsChecked = 64;
        // Checks at most 64 blocks, fewer for a shorter title; a block that cannot be read ends
        // the check as not scrambled. This fills the cache but leaves the read position where it
        // was.
        for (std::int64_t block = 0; block < std::min<std::int64_t>(kSectorsChecked, size_ / DVD_VIDEO_LB_LEN);
             ++block) {
            if (!cached(block) && !fill(block))
                return false;
            if (scrambled(cache_.data() + (block - firstCached_) * DVD_VIDEO_LB_LEN))
                return true;
        }
        return false;
    }

private:
    bool cached(std::int64_t block) const { return block >= firstCached_ && block < firstCached_ + cachedCount_; }

    // Reads the blocks from `block` on, up to the end of its cell, into the cache.
    bool fill(std::int64_t block)
    {
        // `block` counts blocks across the kept cells, so subtracting each cell's count finds the
        // cell holding it and its sector within that cell.
        std::int64_t inCell = block;
        for (const Range& r : cells_) {
            const std::int64_t count = r.last - r.first + 1;
            if (inCell < count) {
                // The read stops at the cell's end because consecutive cells need not be adjacent
                // sectors in the VOB files.
                const int n = static_cast<int>(std::min<std::int64_t>(kCachedBlocks, count - inCell));
                const auto sector = static_cast<int>(r.first + inCell);
                if (DVDReadBlocks(file_.get(), sector, static_cast<std::size_t>(n), cache_.data()) != n) {
                    // A failed read empties the cache, so no stale blocks count as cached.
                    cachedCount_ = 0;
                    return false;
                }
                firstCached_ = block;
                cachedCount_ = n;
                return true;
            }
            inCell -= count;
        }
        return false;
    }

    DvdPtr dvd_;
    FilePtr file_;
    std::vector<Range> cells_;
    std::int64_t size_ = 0;
    std::int64_t position_ = 0;
    static constexpr int kCachedBlocks = 32;
    std::int64_t firstCached_ = 0;
    int cachedCount_ = 0;
    std::vector<std::uint8_t> cache_ = std::vector<std::uint8_t>(std::size_t(kCachedBlocks) * DVD_VIDEO_LB_LEN);
};

struct MainTitle {
    int titleSet = 0;
    double durationMs = -1.0;
    std::vector<Range> cells;
    std::vector<double> cellMs; // each cell's playback time
    bool clockRestarts = false; // at a cell after the first
    std::vector<std::uint16_t> languages;
};

void considerTitle(dvd_reader_t* dvd, const title_info_t& title, MainTitle& best)
{
    // A title set that cannot be opened, or that lacks the tables used below, is passed over.
    IfoPtr vts(ifoOpen(dvd, title.title_set_nr));
    if (!vts || !vts->vts_ptt_srpt || !vts->vts_pgcit || !vts->vtsi_mat)
        return;
    const int ttn = title.vts_ttn;
    if (ttn < 1 || ttn > vts->vts_ptt_srpt->nr_of_srpts || vts->vts_ptt_srpt->title[ttn - 1].nr_of_ptts < 1)
        return;
    const int pgcn = vts->vts_ptt_srpt->title[ttn - 1].ptt[0].pgcn;
    if (pgcn < 1 || pgcn > vts->vts_pgcit->nr_of_pgci_srp)
        return;
    const pgc_t* pgc = vts->vts_pgcit->pgci_srp[pgcn - 1].pgc;
    if (!pgc || !pgc->cell_playback || pgc->nr_of_cells == 0)
        return;
    const double ms = playbackMs(pgc->playback_time);
    // Only a strictly longer title replaces the best, so of equal ones the first considered stays.
    if (ms <= best.durationMs)
        return;
    best = MainTitle{title.title_set_nr, ms, {}, {}, false, {}};
    for (int i = 0; i < pgc->nr_of_cells; ++i) {
        const cell_playback_t& cell = pgc->cell_playback[i];
        // Of an angle block only the first angle plays.
        if (cell.block_type == BLOCK_TYPE_ANGLE_BLOCK && cell.block_mode != BLOCK_MODE_FIRST_CELL)
            continue;
        if (cell.last_sector >= cell.first_sector) {
            best.clockRestarts = best.clockRestarts || (!best.cells.empty() && cell.stc_discontinuity);
            best.cells.push_back({cell.first_sector, cell.last_sector});
            best.cellMs.push_back(playbackMs(cell.playback_time));
        }
    }
    const vtsi_mat_t* mat = vts->vtsi_mat;
    for (int i = 0; i < std::min<int>(mat->nr_of_vts_audio_streams, 8); ++i)
        best.languages.push_back(mat->vts_audio_attr[i].lang_code);
}

// The playback time of the cells the title's VOB files hold, `sectors` long: a cell they end
// in counts by the share of its sectors they hold.
double heldMs(const MainTitle& title, std::int64_t sectors)
{
    double held = 0;
    for (std::size_t i = 0; i < title.cells.size(); ++i) {
        const Range& cell = title.cells[i];
        const double count = double(cell.last - cell.first + 1);
        // A cell on sectors 100 to 199 lasting 10000 ms, with 150 sectors held, keeps 50 of its
        // 100 sectors and adds 5000 ms.
        const double kept = std::clamp(double(sectors) - double(cell.first), 0.0, count);
        held += title.cellMs[i] * kept / count;
    }
    return held;
}

} // namespace

bool DvdTitle::looksLikeDvdPath(const std::string& path)
{
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".ifo" || ext == ".vob";
}

HRESULT DvdTitle::open(const std::string& path, DvdInfo& info, std::unique_ptr<ByteSource>& title)
{
    info = DvdInfo{};
    title.reset();
    // The library's notes (no decryption module, ...) are not the program's output.
    static const dvd_logger_cb quiet{[](void*, dvd_logger_level_t, const char*, va_list) {}};
    // The disc is opened from the folder holding `path`, so `path` may name any of the disc's
    // files.
    DvdPtr dvd(DVDOpen2(nullptr, &quiet, ContainingFolder(path).c_str()));
    if (!dvd)
        return KZM_E_NOTFOUND;
    IfoPtr vmg(ifoOpen(dvd.get(), 0));
    if (!vmg || !vmg->vmgi_mat || !vmg->tt_srpt)
        return KZM_E_NOTFOUND;
    // From here on the disc's table has been read, so noDiscThere answers false even if a later
    // step fails.
    info.discRead = true;
    // Bits 16 to 23 of the category hold the region mask.
    info.regionMask = static_cast<std::int32_t>((vmg->vmgi_mat->vmg_category >> 16) & 0xFF);

    MainTitle best;
    for (int i = 0; i < vmg->tt_srpt->nr_of_srpts; ++i)
        considerTitle(dvd.get(), vmg->tt_srpt->title[i], best);
    if (best.cells.empty())
        return KZM_E_NOTFOUND;
    info.durationMs = best.durationMs;
    info.audioLanguages = best.languages;
    info.clockRestarts = best.clockRestarts;
    // Closing it here keeps the IFO from outliving the reader, which is closed when `bytes` is
    // destroyed on the protected return below.
    vmg.reset(); // before the disc handle moves into the title

    FilePtr vobs(DVDOpenFile(dvd.get(), best.titleSet, DVD_READ_TITLE_VOBS));
    if (!vobs)
        return KZM_E_NOTFOUND;
    // The size is in logical blocks, which the cells' sectors are compared with; a negative size
    // counts as none held.
    const std::int64_t heldSectors = std::max<std::int64_t>(0, DVDFileSize(vobs.get()));
    // The summed cell times are capped by the title's own playback time.
    info.heldMs = std::min(info.durationMs, heldMs(best, heldSectors));
    auto bytes = std::make_unique<TitleBytes>(std::move(dvd), std::move(vobs), best.cells, heldSectors);
    info.titleBytes = bytes->size();
    // The stream is withheld when it is scrambled, but `info` stays filled.
    if (bytes->firstSectorsScrambled())
        return KZM_E_PROTECTED;
    title = std::move(bytes);
    return S_OK;
}

} // namespace kzm
