// Draws the picture of a player-template skin into a folder, under the name the skin's
// ini file gives it.
//   reelform_playerskin <skin.ini> <folder>
#include "PlayerSkinPictures.h"

#include "platform/vcl/IniFiles.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: reelform_playerskin <skin.ini> <folder>\n";
        return 2;
    }
    const std::filesystem::path ini = argv[1];
    const TMemIniFile skin(ini.string());
    const std::string pictureName = skin.ReadString("PICTURES", "0", "");
    const QImage picture = DrawPlayerSkinPicture(skin);
    if (pictureName.empty() || picture.isNull()) {
        std::cerr << "reelform_playerskin: " << ini << " names no picture or no rectangle\n";
        return 1;
    }
    const std::filesystem::path folder = argv[2];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path target = folder / pictureName;
    if (!picture.save(QString::fromStdString(target.string()), "PNG")) {
        std::cerr << "reelform_playerskin: cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
