#pragma once
// The static list view with a hover animation: while the mouse is over the control a
// 15 ms timer advances the progress of the item under the pointer and repaints it, so
// the item can show a moving preview; an item the pointer leaves returns to its resting
// picture. Items may carry an engine video frame as their picture.
#include "controls/lists/StaticListView.h"
#include "platform/engine/Com.h"

class TTimer;

class TDynamicListItem : public TStaticListItem {
public:
    using TStaticListItem::TStaticListItem;

    double Progress() const { return progress_; }
    double StartProgress() const { return startProgress_; }
    double DefaultProgress() const { return defaultProgress_; }
    // The frame shown in icon view (owned; null for none).
    IUnknown* VideoFrame() const { return videoFrame_.get(); }
    void SetVideoFrame(IUnknown* frame) { videoFrame_ = KZMComPtr<IUnknown>(frame); }

    void SetStartProgress(double progress) { startProgress_ = progress; }
    // A new resting position: progress and default progress, then the picture again.
    virtual void SetDefaultProgress(double progress);
    // One step of 0.01, from 0.0 again past 1.0.
    virtual void UpdateProgress();
    // The item became the hovered one.
    virtual void BeginProgress();
    // Back to the resting position.
    virtual void ResetProgress();
    // Renders the picture for the current progress; nothing here.
    virtual void UpdateImage() {}

    void DrawIcon(TCanvas* canvas, const TRect& rect) override;

protected:
    double progress_ = 0.4;
    double startProgress_ = 0.4;
    double defaultProgress_ = 0.4;

private:
    KZMComPtr<IUnknown> videoFrame_;
};

class TDynamicListView : public TStaticListView {
public:
    explicit TDynamicListView(TComponent* owner);
    ~TDynamicListView() override;

    // The item under the pointer being animated, or null.
    TListItem* HoveredItem() const { return hovered_; }
    TTimer* HoverTimer() const { return timer_; }
    void Dispatch(TMessage& message) override;

protected:
    TListItem* CreateListItem() override;
    void Delete(TListItem* item) override;
    // One tick of the hover timer.
    virtual void OnTimer(TObject* sender);

private:
    // The hovered item returns to rest, is repainted and forgotten.
    void releaseHovered();
    void repaint(TListItem* item);

    TTimer* timer_ = nullptr;
    TListItem* hovered_ = nullptr;
};
