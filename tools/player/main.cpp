// Draws the pictures of a player-template skin next to its ini file.
//   reelform_playerskin <skin.ini>
#include "PlayerSkinPictures.h"

#include "platform/vcl/IniFiles.h"

#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: reelform_playerskin <skin.ini>\n";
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
    const std::filesystem::path target = ini.parent_path() / pictureName;
    if (!picture.save(QString::fromStdString(target.string()), "PNG")) {
        std::cerr << "reelform_playerskin: cannot write " << target << "\n";
        return 1;
    }
    return 0;
}
