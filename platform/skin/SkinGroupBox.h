#pragma once
// TspSkinGroupBox: a captioned frame around a group of controls. With a "groupbox"
// entry (panel kind) the entry's picture is drawn as a nine-part picture over the whole
// box and the caption sits in the band of the entry's caption rectangle (its left and
// right ends anchored to the box's sides), placed as the entry's alignment says. Without
// one, an etched frame runs through the middle of the caption line, the caption at its
// left end on the parent's background.
#include "platform/skin/SkinStdControls.h"

class TspSkinGroupBox : public TspSkinPanel {
public:
    explicit TspSkinGroupBox(TComponent* owner);

    // Where the caption is written, in the box's coordinates.
    TRect CaptionArea() const;

protected:
    void CreateControlDefaultImage(TBitmap* bitmap) override;
    void CreateControlSkinImage(TBitmap* bitmap) override;

private:
    // The height of one line of the caption's font on the canvas.
    int captionHeight(TCanvas* canvas) const;
    void setCaptionFont(TCanvas* canvas) const;
};
