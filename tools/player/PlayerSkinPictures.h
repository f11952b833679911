#pragma once
// Draws the picture of a player-template skin from its ini file: every rectangle the
// player's entries name is painted in the skin's colours and style, so the ini file
// alone describes the look and no binary picture is kept in the sources.
#include <QImage>

#include <string>

class TCustomIniFile;

// The picture for the skin (its size is the smallest that holds every rectangle);
// a null image when the skin names no rectangle.
QImage DrawPlayerSkinPicture(const TCustomIniFile& skin);
