#pragma once
// The sections of a list or tree header: their texts, alignments, images and widths, the
// events they raise, where they lie across the header and the pointer's state over them.
// x counts from the left end of the first section. A control with such a header derives
// from it and keeps what differs (how a width change, an added or a deleted section
// moves the others) to itself.
#include "platform/vcl/Classes.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Controls.h"

#include <functional>
#include <string>
#include <vector>

struct TKZMHeaderSection {
    int Width = 0;
    std::string Text;
    TAlignment Alignment = taLeftJustify;
    int ImageIndex = -1;
};

using TKZMSectionEvent = std::function<void(TObject* Sender, int Section)>;
using TKZMSectionTrackEvent = std::function<void(TObject* Sender, int Section, int Width, TSectionTrackState State)>;

class TKZMHeaderSections {
public:
    // The control the header belongs to: it repaints on a change and sends the events.
    explicit TKZMHeaderSections(TControl* control) : headerControl_(control) {}
    TKZMHeaderSections(const TKZMHeaderSections&) = delete;
    TKZMHeaderSections& operator=(const TKZMHeaderSections&) = delete;

    int GetSectionsCount() const { return static_cast<int>(sections_.size()); }
    int GetSectionsWidth() const;
    // Out of range: an empty text, left alignment, zero width, no image.
    std::string GetSectionText(int index) const;
    TAlignment GetSectionTextAlign(int index) const;
    int GetSectionWidth(int index) const;
    int GetSectionImageIndex(int index) const;
    void SetSectionText(int index, const std::string& text);
    void SetSectionTextAlign(int index, TAlignment alignment);
    void SetSectionImageIndex(int index, int imageIndex);
    // Where a text of that width starts in a section that wide.
    static int GetTextOffSet(int textWidth, int width, TAlignment alignment);

    TKZMSectionEvent OnSectionClick;
    TKZMSectionEvent OnSectionDblClick;
    TKZMSectionTrackEvent OnSectionTrack;
    TMouseEvent OnHeaderMouseDown;
    TMouseMoveEvent OnHeaderMouseMove;
    TMouseEvent OnHeaderMouseUp;

protected:
    ~TKZMHeaderSections() = default;

    // Within this distance of a section border the mouse resizes.
    static constexpr int kBorderZone = 5;
    // The section under x; -1 right of the last.
    int sectionAt(int x) const;
    // The left end of the section; the sections' width for one past the last.
    int sectionLeft(int index) const;
    // The section whose right border a double click on a border hit; the first when none.
    int sectionBorderAt(int x) const;
    // A press in the header at x: presses the hot section or, in the border zone, starts
    // resizing the section left of the border.
    void pressSection(int x);
    // A click on the control: OnSectionClick for one that began on a section, OnClick for
    // any other. After a press that started resizing, the section is clicked only when
    // `evenAfterResize`.
    void click(bool evenAfterResize);
    // Sets the width as it is (the control bounds it first); repaints on a change.
    void setSectionWidth(int index, int width);

    std::vector<TKZMHeaderSection> sections_;
    int hotColumn_ = -1, pressedColumn_ = -1, clickedColumn_ = -1, resizedColumn_ = -1;
    int resizeStartX_ = 0, resizeStartWidth_ = 0;
    // Whether the pointer is within reach of a border (or resizing).
    bool inResizeZone_ = false;

private:
    TKZMHeaderSection* section(int index);
    const TKZMHeaderSection* section(int index) const;

    TControl* headerControl_;
};
