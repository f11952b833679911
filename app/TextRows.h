#pragma once
// Rows of controls kept readable when their texts make them grow. Each row is recorded
// with its controls' designed bounds, left to right, one of them the row's stretching
// control (an edit or a list). Arrange lays the rows out again from those bounds and the
// controls' present sizes: the controls before the stretching one keep their places or
// move right past a grown neighbour, those after it keep their right edges or move left,
// and the stretching control fills what is left between them; a row whose controls grew
// taller keeps its centre line, and a row that would then touch the row above moves down
// with every row below it. Arranging again gives the same places.
#include "platform/vcl/Types.h"

#include <vector>

class TControl;

class CTextRows {
public:
    // The row's controls in their designed places; stretch indexes the stretching one
    // (-1: none, every control keeps its left edge or moves right).
    void AddRow(const std::vector<TControl*>& controls, int stretch = -1);
    void Arrange() const;

private:
    struct Placed {
        TControl* control;
        TRect designed;
    };
    struct Row {
        std::vector<Placed> controls;
        int stretch;
    };
    std::vector<Row> rows_;
};
