#pragma once
// A windowed head control for the line tests: it paints itself red, so where it shows is
// plain in a picture.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Canvas.h"

class RedBox : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(clRed);
        Canvas()->FillRect(TRect(0, 0, Width(), Height()));
    }
};
