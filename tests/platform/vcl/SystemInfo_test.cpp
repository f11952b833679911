/*
 * Checks the system-information shims: fixed scroll-bar metrics, wheel lines taken from Qt,
 * refusal of unknown queries and of a null output, and a replaceable message clock that
 * GetMessageTime reports while a mouse press is handled.
 */
#include "platform/vcl/Forms.h"
#include "platform/vcl/SystemInfo.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

TEST(SystemInfoTest, ScrollBarSizesAndWheelLines)
{
    for (int index : {SM_CXVSCROLL, SM_CYVSCROLL, SM_CYHSCROLL})
        EXPECT_EQ(GetSystemMetrics(index), 17) << index;
    EXPECT_EQ(GetSystemMetrics(9999), 0);
    unsigned lines = 0;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
    EXPECT_EQ(lines, static_cast<unsigned>(QApplication::wheelScrollLines()));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, nullptr, 0));
    EXPECT_FALSE(SystemParametersInfo(0x1234, 0, &lines, 0));
}

TEST(SystemInfoTest, MessageClockStampsPresses)
{
    DWORD now = 1000;
    // The clock is read as each press arrives, so the presses are stamped 1000 and 1700. Passing
    // nullptr at the end removes this lambda before its captured now goes away.
    SetMessageClock([&] { return now; });
    TCustomControl control(nullptr);
    control.SetBounds(0, 0, 30, 30);
    std::vector<DWORD> stamps;
    control.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { stamps.push_back(GetMessageTime()); };
    const auto press = [&] {
        QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), WidgetOf(&control)->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(WidgetOf(&control), &e);
    };
    press();
    now = 1700;
    press();
    SetMessageClock(nullptr);
    EXPECT_EQ(stamps, (std::vector<DWORD>{1000, 1700}));
}
