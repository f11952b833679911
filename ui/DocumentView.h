#pragma once
// The auto-scrolling document view: renders an RTF file once into a tall picture at
// the view's width (through RFTParser) and scrolls it slowly upward through the view,
// over a background picture, like credits. The mouse wheel changes the speed, dragging
// with the left button moves the text by hand.
//
// Speeds are in pixels per second (negative scrolls downward); the scroll timer ticks
// every 25 ms and the view is drawn only when the offset crosses a whole pixel.
#include "platform/vcl/Controls.h"

#include <memory>
#include <string>

class TBitmap;
class TPicture;
class TTimer;

class TKZMDocumentView : public TCustomControl {
public:
    static constexpr unsigned kTickMilliseconds = 25;

    explicit TKZMDocumentView(TComponent* owner);
    ~TKZMDocumentView() override;

    // The RTF document; read by LoadDocument.
    std::string FileName = "License Agreement.rtf";
    int ScrollSpeed() const { return scrollSpeed_; }
    void SetScrollSpeed(int speed) { scrollSpeed_ = speed; }
    // The largest allowed magnitude of ScrollSpeed; values below 1 are ignored.
    int MaxStep() const { return maxStep_; }
    void SetMaxStep(int maxStep);
    // The background picture: stretched over the view, or centred.
    TPicture* PictureBack() const { return pictureBack_.get(); }
    void SetPictureBack(const TPicture* picture);
    bool PictureStretch() const { return pictureStretch_; }
    void SetPictureStretch(bool stretch);
    // A click on the view, Execute: the view takes the focus.
    bool ControlScrollSpeedOnClick = false;
    bool ControlScrollSpeedOnExecute = false;

    // Loads the document and starts scrolling from below the bottom edge; nothing
    // while it already scrolls.
    void Execute();
    // Stops a running view, runs a stopped one.
    void Pause();
    // Stops the view and ends a drag in progress.
    void Stop();
    bool Running() const;
    // A wheel turn while scrolling: one step of speed in its direction.
    void UpdateScrollSpeedOnMouseWheel(int delta);
    // Changes the speed by a step: passing through zero stops the view, and the step
    // after that only leaves the stop; the magnitude stays within MaxStep.
    void UpdateScrollSpeed(double step);
    // Renders FileName at the view's width (only when the file exists); a document
    // that cannot be read gives an empty picture. The text starts below the bottom edge.
    void LoadDocument();
    // Draws the document at the present offset over the background, at once.
    void Show();
    // One tick of the scroll timer.
    void TimerEvent(TObject* sender);

    // The document row shown at the view's top edge.
    double ScrollOffset() const { return offset_; }
    void SetScrollOffset(double offset) { offset_ = offset; }
    // Height of the rendered document (0 when none or empty).
    int DocumentHeight() const;

protected:
    void Paint() override;
    void Dispatch(TMessage& message) override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;

private:
    void makeBackground();
    void compose();
    void takeFocus();

    int scrollSpeed_ = 5;
    int maxStep_ = 30;
    bool pictureStretch_ = true;
    std::unique_ptr<TPicture> pictureBack_;
    TTimer* timer_ = nullptr;
    std::unique_ptr<TBitmap> document_;
    std::unique_ptr<TBitmap> background_;
    std::unique_ptr<TBitmap> composite_;
    double offset_ = 0;
    bool dragging_ = false;
    int grabRow_ = 0;
    TCursor savedCursor_ = crDefault;
    // Set when a speed change stopped the view at zero.
    bool stoppedBySpeed_ = false;
};
