#pragma once
// Named positions on the time axis (cue points) and their owning, ordered list. The time
// ruler keeps one list and draws, hints and drags its markers; the line container keeps
// another as its bound list (pixel positions of the edges of the selection being changed).
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TKZMMarker3;

// Told about a change of one marker, or with null about a change of the list as a whole.
using TKZMMarkerChangeEvent = std::function<void(TKZMMarker3* marker)>;

class TKZMMarker3 {
public:
    TKZMMarker3() = default;
    TKZMMarker3(const TKZMMarker3&) = delete;
    TKZMMarker3& operator=(const TKZMMarker3&) = delete;

    double Value() const { return value_; }
    const std::string& Caption() const { return caption_; }
    bool Visible() const { return visible_; }
    bool FullDraw() const { return fullDraw_; }
    // Each setter stores a different value and then tells the change callback.
    void SetValue(double value);
    void SetCaption(const std::string& caption);
    void SetVisible(bool visible);
    // Drawn across the whole height, through the lines too.
    void SetFullDraw(bool fullDraw);

    // Shown as the ruler's hint while the pointer rests on the marker.
    std::string Hint;
    // Drawn in the fixed-marker look and cannot be dragged.
    bool Fixed = false;

private:
    friend class TKZMMarkers3;
    void changed();

    double value_ = 0;
    std::string caption_;
    bool visible_ = true;
    bool fullDraw_ = false;
    TKZMMarkerChangeEvent onChange_;
};

class TKZMMarkers3 {
public:
    TKZMMarkers3() = default;
    TKZMMarkers3(const TKZMMarkers3&) = delete;
    TKZMMarkers3& operator=(const TKZMMarkers3&) = delete;

    int Count() const { return static_cast<int>(markers_.size()); }
    // The marker at the index, or null.
    TKZMMarker3* GetMarker(int index) const;
    TKZMMarker3* AddMarker(double value);
    // Appends for an index outside 0..Count() - 2 (the last index appends too).
    TKZMMarker3* InsertMarker(int index, double value);
    // Out of range: nothing.
    void DeleteMarker(int index);
    // Only when both indexes lie inside the list.
    void Move(int from, int to);
    // Searched from the last marker; -1 when absent.
    int IndexOf(const TKZMMarker3* marker) const;
    void Clear();

    // The highlighted marker; any integer is kept, -1 means none.
    int ActivedMarker() const { return activedMarker_; }
    void SetActivedMarker(int index);
    const TKZMMarkerChangeEvent& OnChange() const { return onChange_; }
    // Handed to every marker of the list.
    void SetOnChange(TKZMMarkerChangeEvent onChange);

    // Only when set does the time ruler show the markers' hints.
    bool HintsEnabled = false;

private:
    TKZMMarker3* insertAt(std::size_t index, double value);
    void changed(TKZMMarker3* marker);

    std::vector<std::unique_ptr<TKZMMarker3>> markers_;
    TKZMMarkerChangeEvent onChange_;
    int activedMarker_ = -1;
};
