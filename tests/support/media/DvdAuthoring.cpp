/*
 * Builds DVD-Video folders for tests by turning a program stream made with makeClip into a title
 * with the dvdauthor tool, and can set the scrambling bits of a finished title's packs. Every
 * authoring path ends in authorTitle, which runs dvdauthor twice through run: first for the title
 * set, then for the table of contents in the same folder. Failures come back as a reason string,
 * and an empty string means success.
 */
#include "tests/support/media/DvdAuthoring.h"

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Needed to copy the current environment into the child's.
extern char** environ;

namespace testmedia {
namespace {

// Runs a program without a shell; true when it exits with 0.
bool run(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The tool's stdout and stderr go to /dev/null, so its output stays out of the test logs.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // VIDEO_FORMAT=NTSC goes first, ahead of every inherited variable, and the rest of the
    // environment is passed on unchanged.
    std::vector<std::string> env{"VIDEO_FORMAT=NTSC"};
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawnp looks argv[0] up on PATH. A nonzero result means no child was started, so there
    // is nothing to wait for.
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal counts as failure, as does any nonzero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Writes a title of `streams` (cut into cells at `chapters`, when given) and the table of contents.
std::string authorTitle(const std::string& folder, const std::vector<std::string>& streams, const std::string& language,
                        const std::string& chapters)
{
    std::filesystem::create_directories(folder);
    // -t writes a title set, and the audio option tags the AC-3 track with the language, e.g.
    // "ac3+en".
    std::vector<std::string> title{"dvdauthor", "-o", folder, "-t", "-a", "ac3+" + language};
    if (!chapters.empty())
        title.insert(title.end(), {"-c", chapters});
    title.insert(title.end(), streams.begin(), streams.end());
    if (!run(title))
        return "dvdauthor could not write the title";
    // -T runs only after the title was written successfully, with the same output folder.
    if (!run({"dvdauthor", "-o", folder, "-T"}))
        return "dvdauthor could not write the table of contents";
    return {};
}

} // namespace

std::string authorDvd(const std::string& folder, double seconds, const std::string& language,
                      const std::string& chapters)
{
    return authorDvd(folder, ClipRecipe::dvd(false, seconds), language, chapters);
}

std::string authorDvd(const std::string& folder, const ClipRecipe& recipe, const std::string& language,
                      const std::string& chapters)
{
    std::filesystem::create_directories(folder);
    const std::string stream = folder + "/title.mpg";
    const std::string made = makeClip(stream, recipe);
    if (!made.empty())
        return made;
    const std::string authored = authorTitle(folder, {stream}, language, chapters);
    // The intermediate stream is deleted whether authoring succeeded or not. A makeClip failure
    // returns before there is anything to delete.
    std::filesystem::remove(stream);
    return authored;
}

std::string authorDvdTitle(const std::string& folder, const std::vector<std::string>& streams,
                           const std::string& language)
{
    return authorTitle(folder, streams, language, "");
}

bool scrambleTitle(const std::string& folder)
{
    std::fstream vob(folder + "/VIDEO_TS/VTS_01_1.VOB", std::ios::binary | std::ios::in | std::ios::out);
    if (!vob)
        return false;
    bool marked = false;
    // Only the first 64 sectors of 2048 bytes are examined, and a short read ends the scan.
    for (int sector = 0; sector < 64; ++sector) {
        std::vector<std::uint8_t> s(2048);
        vob.seekg(sector * 2048);
        if (!vob.read(reinterpret_cast<char*>(s.data()), 2048))
            break;
        // Sectors that do not start a pack (pack start code 0xBA at offset 3) are skipped.
        if (s[3] != 0xBA)
            continue;
        // The pack header is 14 bytes plus a stuffing length held in the low three bits of byte
        // 13. For example, s[13] = 0xF8 gives at = 14.
        std::size_t at = 14 + (s[13] & 7);
        // A system header, padding or private stream 2 packet in front is stepped over: 6 header
        // bytes plus its 16-bit length. For example, a length of 18 at offset 14 moves at to 38.
        if (s[at + 3] == 0xBB || s[at + 3] == 0xBF || s[at + 3] == 0xBE)
            at += 6 + ((s[at + 4] << 8) | s[at + 5]);
        // A pack qualifies only if it holds a video (0xE0) or private stream 1 (0xBD) PES packet
        // whose MPEG-2 marker bits read 10. The bound check keeps byte at + 6 inside the sector.
        if (at + 7 >= s.size() || s[at] != 0 || s[at + 1] != 0 || s[at + 2] != 1 ||
            (s[at + 3] != 0xE0 && s[at + 3] != 0xBD) || (s[at + 6] & 0xC0) != 0x80)
            continue;
        // Setting 0x10 makes the two PES_scrambling_control bits read 01.
        s[at + 6] |= 0x10;
        vob.seekp(sector * 2048);
        vob.write(reinterpret_cast<const char*>(s.data()), 2048);
        marked = true;
    }
    // True when at least one pack was rewritten.
    return marked;
}

} // namespace testmedia
