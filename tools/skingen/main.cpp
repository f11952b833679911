// Draws the stored skins and writes them as compressed skins into a folder, and as
// a C++ source that compiles them into the program.
//   reelform_skingen <skin folder> <source file>
#include "SkinGenerator.h"
#include "SkinPalettes.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string byteArray(const std::string& bytes)
{
    std::string text;
    text.reserve(bytes.size() * 5);
    char digits[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%u,", static_cast<unsigned char>(bytes[i]));
        text += digits;
        if (i % 24 == 23)
            text += '\n';
    }
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: reelform_skingen <skin folder> <source file>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    std::string source = "// Drawn by reelform_skingen at build time; do not edit.\n"
                         "#include \"ui/StoredSkinsData.h\"\n\nnamespace {\n";
    std::string table;
    const auto& palettes = StoredSkinPalettes();
    for (std::size_t i = 0; i < palettes.size(); ++i) {
        const std::string bytes = BuildStoredSkin(palettes[i]);
        if (bytes.empty() || !writeFile(folder / (palettes[i].name + ".skn"), bytes)) {
            std::cerr << "reelform_skingen: cannot write skin " << palettes[i].name << "\n";
            return 1;
        }
        const std::string array = "kSkin" + std::to_string(i);
        source += "const unsigned char " + array + "[] = {\n" + byteArray(bytes) + "};\n";
        table += "        {\"" + palettes[i].name + "\", " + array + ", sizeof " + array + "},\n";
    }
    source += "} // namespace\n\nconst std::vector<StoredSkinBlob>& StoredSkinBlobs()\n{\n"
              "    static const std::vector<StoredSkinBlob> blobs = {\n" +
              table + "    };\n    return blobs;\n}\n";
    if (!writeFile(argv[2], source)) {
        std::cerr << "reelform_skingen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
