#pragma once
// The common row base of a timeline: lines and collapsible groups. A row's DrawRect is
// in line-container coordinates; the container sets its global index, places it at
// every layout pass and brackets bulk changes with BeginUpdate / EndUpdate.
#include "controls/timeline/DrawItem.h"

#include <functional>

class TKZMBaseLine3;

// How selections of one line may overlap: not at all, between others, laid over each
// other (drawn translucent), or inserted into a chain that moves aside.
enum TKZMTLSuperposition : std::uint8_t { spNone = 0, spBetween = 1, spInsertIn = 2, spInsertAndMove = 3 };

// A row asks the container for a new height.
using TKZMLineHeightRequest = std::function<void(TObject* sender, TKZMBaseLine3* row, int height)>;

class TKZMBaseLine3 : public TKZMDrawItem3 {
public:
    TKZMBaseLine3();

    virtual void SetHeight(int height) = 0;
    // The indent a line gets inside a visible group.
    virtual void SetParagraph(int paragraph) { paragraph_ = paragraph; }
    virtual void ExpandCollapse(bool expand) = 0;
    virtual void BeginUpdate() { updating_ = 1; }
    virtual void EndUpdate() { updating_ = 0; }
    // The width of the row's head area.
    virtual int WidthHead() const = 0;

    // The painted height while shown, else the stored one.
    int GetHeight() const override;
    TRect GetItemRect(bool full) override;
    int HitTest(const TPoint&, TKZMDrawItem3*) override { return 0; }
    void Zoom() override {}
    // The zoom of a row out of view: a line may place its selections when it is next
    // drawn or asked about them, so a zoom step costs the rows in view.
    virtual void ZoomWhenNeeded() { Zoom(); }
    int MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    int MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    int MouseMove(TShiftState, int, int, const TKZMTryChangeCursorEvent&, bool&) override { return -1; }
    // Asks the container to scroll the row into view.
    void MakeVisible();

    bool Expanded() const { return expanded_; }
    bool HeaderSelected() const { return headerSelected_; }
    bool Updating() const { return updating_ != 0; }
    int Indent() const { return indent_; }
    int Paragraph() const { return paragraph_; }

    // Position in the container's list of rows (set by the container).
    int GlobalIndex = -1;
    // The container's ChangeLineHeigh.
    TKZMLineHeightRequest OnHeightRequest;

protected:
    bool expanded_ = true;
    bool headerSelected_ = false;
    int updating_ = 0;
    int indent_ = 0;
    int paragraph_ = 0;
};
