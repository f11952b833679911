// The settings store with large files: parsing a key of many values, reads and writes
// through the registry object, a 50 MB file of 2 million values, and 50 MB files shaped
// as a user's are (many keys of a few values each; one key of many values), with
// non-ASCII names, escaped texts and binary data.
// Goals: a 50 MB file loads in under 2 s; a read from a loaded store costs microseconds;
// one written value costs no more than reading and writing the file once (under 2 s).
// The files are dated an hour back, as a file kept from an earlier session is.
#include "bench/BenchFigure.h"

#include "platform/win/Registry.h"
#include "platform/win/SettingsFormat.h"
#include "tests/support/TempDir.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

const std::string kProgramKey = "Software\\Brightmill\\Reelform";

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Key k of a file of the given number of keys; a file of one key holds the program key itself.
std::string keyOf(int keys, int k) { return keys > 1 ? kProgramKey + "\\Key" + std::to_string(k) : kProgramKey; }

// keys sections of valuesPerKey values; every fourth value a number, the others texts.
std::string settingsText(int keys, int valuesPerKey)
{
    std::string text = "; generated\n";
    for (int k = 0; k < keys; ++k) {
        text += "\n[" + keyOf(keys, k) + "]\n";
        for (int v = 0; v < valuesPerKey; ++v) {
            const std::string name = "\"Value" + std::to_string(v) + "\"=";
            text += v % 4 == 0 ? name + "dword:" + std::to_string(v) + "\n"
                               : name + "sz:\"sample" + std::to_string(k) + "\"\n";
        }
    }
    return text;
}

void storeSettled(const testsupport::TempDir& dir, const std::string& text)
{
    const std::string path = dir.write("current-user.settings", text);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
}

void oneKeyOfManyValues(const testsupport::TempDir& dir, int values)
{
    const std::string text = settingsText(1, values);
    auto start = std::chrono::steady_clock::now();
    const auto parsed = settings::parseSettings(text);
    const double parse = secondsSince(start);
    if (!parsed) {
        std::fprintf(stderr, "the generated text does not parse\n");
        std::exit(1);
    }
    storeSettled(dir, text);
    start = std::chrono::steady_clock::now();
    for (int call = 0; call < 8; ++call) {
        TRegistry reg(KEY_READ);
        reg.OpenKey(kProgramKey, false);
        reg.ReadInteger("Value" + std::to_string(call * 4));
    }
    const double calls = secondsSince(start);
    start = std::chrono::steady_clock::now();
    {
        TRegistry reg;
        reg.OpenKey(kProgramKey, true);
        reg.WriteInteger("Added", 1);
    }
    const double write = secondsSince(start);
    std::printf("one key of %d values (%zu KB): parse %.1f ms, 8 registry reads %.1f ms, one write %.1f ms\n", values,
                text.size() / 1024, parse * 1e3, calls * 1e3, write * 1e3);
    const std::string label = "settings, one key of " + std::to_string(values) + " values: ";
    ReportFigure(label + "parse", Figure(parse * 1e3, "ms"), "-");
    ReportFigure(label + "8 registry reads", Figure(calls * 1e3, "ms"), "-");
    ReportFigure(label + "one write", Figure(write * 1e3, "ms"), "-");
}

void largeFile(const testsupport::TempDir& dir)
{
    constexpr int kKeys = 2000;
    constexpr int kValuesPerKey = 1000;
    const std::string text = settingsText(kKeys, kValuesPerKey);
    storeSettled(dir, text);

    auto start = std::chrono::steady_clock::now();
    TRegistry reg(KEY_READ);
    if (!reg.OpenKey(keyOf(kKeys, kKeys - 1), false) || reg.ReadInteger("Value4") != 4) {
        std::fprintf(stderr, "the large file did not load\n");
        std::exit(1);
    }
    const double load = secondsSince(start);

    constexpr int kReads = 100000;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> anyKey(0, kKeys - 1);
    std::uniform_int_distribution<int> anyNumber(0, kValuesPerKey / 4 - 1);
    long long sum = 0;
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < kReads; ++i) {
        TRegistry reader(KEY_READ);
        reader.OpenKey(keyOf(kKeys, anyKey(random)), false);
        sum += reader.ReadInteger("Value" + std::to_string(4 * anyNumber(random)));
    }
    const double reads = secondsSince(start);

    start = std::chrono::steady_clock::now();
    {
        TRegistry writer;
        writer.OpenKey(kProgramKey, true);
        writer.WriteInteger("Added", 1);
    }
    const double write = secondsSince(start);

    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("%.1f MB file of %d values: first read %.2f s (goal: under 2 s); then one key opened and one value "
                "read %.1f us on average over %d reads (goal: microseconds; checksum %lld); one write %.2f s (goal: under 2 s); "
                "peak memory %ld MB\n",
                static_cast<double>(text.size()) / 1e6, kKeys * kValuesPerKey, load, reads / kReads * 1e6, kReads, sum,
                write, usage.ru_maxrss / 1024);
    ReportFigure("settings, 50 MB file: first read", Figure(load, "s", 2), "< 2 s");
    ReportFigure("settings, loaded store: one read", Figure(reads / kReads * 1e6, "us"), "microseconds");
    ReportFigure("settings, 50 MB file: one write", Figure(write, "s", 2), "< 2 s");
}

// A user's history: one key per entry below one parent, each of a few values of every type.
std::string manyKeysText(std::size_t bytes)
{
    std::string text = "; generated\n";
    for (int k = 0; text.size() < bytes; ++k) {
        const std::string n = std::to_string(k);
        text += "\n[" + kProgramKey + "\\Recent files\\Entrée " + n + "]\n";
        text += "\"Path\"=sz:\"/home/anna/Vidéos/Été 2026/clip " + n + " \\\"final\\\".mp4\"\n";
        text += "\"Title\"=sz:\"Clip № " + n + "\\tpart two\\x01\"\n";
        text += "\"Position\"=binary:00 00 00 00 00 40 8f 40\n";
        text += "\"Seconds\"=dword:" + n + "\n";
        text += "\"Flags\"=dword:-1\n";
    }
    return text;
}

// One key of many values: texts, numbers and binary data under non-ASCII names.
std::string oneKeyText(std::size_t bytes)
{
    std::string text = "; generated\n\n[" + kProgramKey + "\\Recent files]\n";
    for (int v = 0; text.size() < bytes; ++v) {
        const std::string n = std::to_string(v);
        switch (v % 3) {
        case 0: text += "\"Entrée " + n + "\"=sz:\"/home/anna/Vidéos/Été 2026/clip " + n + ".mp4\"\n"; break;
        case 1: text += "\"Größe " + n + "\"=dword:" + n + "\n"; break;
        default: text += "\"Stand " + n + "\"=binary:00 00 00 00 00 40 8f 40 01 02 03 04\n"; break;
        }
    }
    return text;
}

// The first read of a value, then one value written, as the program does them.
void userShapedFile(const testsupport::TempDir& dir, const char* shape, const std::string& text,
                    const std::string& key, const std::string& name)
{
    storeSettled(dir, text);
    auto start = std::chrono::steady_clock::now();
    {
        TRegistry reg(KEY_READ);
        if (!reg.OpenKey(key, false) || !reg.ValueExists(name)) {
            std::fprintf(stderr, "the %s file did not load\n", shape);
            std::exit(1);
        }
    }
    const double load = secondsSince(start);
    start = std::chrono::steady_clock::now();
    {
        TRegistry writer;
        writer.OpenKey(key, true);
        writer.WriteInteger("Added", 1);
    }
    const double write = secondsSince(start);
    std::printf("%.1f MB file of %s: first read %.2f s (goal: under 2 s); one write %.2f s (goal: under 2 s)\n",
                static_cast<double>(text.size()) / 1e6, shape, load, write);
    const std::string label = std::string("settings, 50 MB file of ") + shape + ": ";
    ReportFigure(label + "first read", Figure(load, "s", 2), "< 2 s");
    ReportFigure(label + "one write", Figure(write, "s", 2), "< 2 s");
}

} // namespace

int main()
{
    testsupport::TempDir dir;
    ::setenv("REELFORM_SETTINGS_DIR", dir.path().c_str(), 1);
    oneKeyOfManyValues(dir, 20000);
    oneKeyOfManyValues(dir, 80000);
    largeFile(dir);
    constexpr std::size_t kFileBytes = 50'000'000;
    userShapedFile(dir, "many keys", manyKeysText(kFileBytes), kProgramKey + "\\Recent files\\Entrée 7",
                   "Path");
    userShapedFile(dir, "one key of many values", oneKeyText(kFileBytes), kProgramKey + "\\Recent files",
                   "Entrée 3");
    return 0;
}
