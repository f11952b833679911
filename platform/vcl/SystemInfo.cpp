/*
 * Answers the scroll bar size and wheel scroll questions from the screen's resolution and from Qt.
 */
#include "platform/vcl/SystemInfo.h"

#include "platform/vcl/Forms.h"

#include <QApplication>

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    // 17 pixels at 96 pixels per inch, scaled: at 192 pixels per inch this is 34.
    case SM_CYVSCROLL: return MulDiv(17, Screen->PixelsPerInch(), 96);
    default: return 0;
    }
}

bool SystemParametersInfo(UINT action, UINT, void* data, UINT)
{
    // Only the wheel-lines action with a non-null buffer succeeds. Without an application instance
    // the answer is 3.
    if (action != SPI_GETWHEELSCROLLLINES || !data)
        return false;
    *static_cast<unsigned*>(data) =
        QApplication::instance() ? static_cast<unsigned>(QApplication::wheelScrollLines()) : 3u;
    return true;
}
