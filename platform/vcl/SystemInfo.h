#pragma once
// What the program asks the system about its look and input: sizes of standard parts
// and the wheel's scrolling.
#include "platform/vcl/Messages.h"

// GetSystemMetrics indexes: the width of a vertical scroll bar, the height of its arrow
// buttons, the height of a horizontal scroll bar.
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYVSCROLL = 20;
// The size in pixels (the classic 17 at 96 pixels per inch, scaled to the screen's); 0
// for an index the layer does not know.
int GetSystemMetrics(int index);

// SystemParametersInfo: SPI_GETWHEELSCROLLLINES writes the lines one wheel notch scrolls
// (an unsigned int at data). False for another action or no data.
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
bool SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);
