/*
 * Builds the timeline's children and keeps them wired together. The constructor makes the
 * horizontal bar first; createContainer then makes the line container and the vertical bar, and
 * hookContainerEvents routes the container's and its parameter block's events to the timeline's
 * own. SetScale attaches or detaches the external ruler and rewires its callbacks. layout feeds
 * current sizes into LayoutTimeLine and applies the rectangles it returns, skipping placement
 * while the head width and needLayout_ are unchanged. Property setters keep a copy or forward to
 * the container when one exists, and the Site class with queries_ answers the items' and the
 * ruler's parameter and colour queries.
 */
#include "controls/timeline/TimeLine.h"

#include "controls/timeline/ScaleSlider.h"
#include "controls/timeline/TimeLineLayout.h"
#include "controls/timeline/TimelineSkinData.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImgList.h"
#include "platform/vcl/SystemInfo.h"

#include <utility>

namespace {

// An event of the container or the block that calls the timeline's event of the same
// meaning, whatever the application assigned to it and when.
template <class Event>
auto forwardTo(TKZMTimeLine3* timeline, Event TKZMTimeLine3::*event)
{
    // Captures the member pointer, not the event's value, so timeline->*event is read when the
    // container fires; perfect forwarding passes each argument with its value category.
    return [timeline, event](auto&&... args) {
        // An empty event is skipped rather than called.
        if (timeline->*event)
            (timeline->*event)(std::forward<decltype(args)>(args)...);
    };
}

} // namespace

// The timeline and its container as the parent queries see them.
class TKZMTimeLine3::Site : public TKZMTimeLineSite {
public:
    // The timeline owns this object through site_, so the reference never outlives it.
    explicit Site(TKZMTimeLine3& timeline) : t_(timeline) {}

    bool HasContainer() const override { return t_.container_ != nullptr; }
    // This and the container calls below dereference container_ without a test, so they need
    // HasContainer() to be true.
    const TKZMMarkers3* BoundList() const override { return &t_.container_->BoundList(); }
    int OperationMode() const override { return t_.container_->OperationMode(); }
    void BeginUpdate() override { t_.container_->BeginUpdate(); }
    void EndUpdate() override { t_.container_->EndUpdate(); }
    void BeginMoveCursor() override { t_.container_->BeginMoveCursor(); }
    void EndMoveCursor() override { t_.container_->EndMoveCursor(); }
    void DrawMoveCursor(double pos) override { t_.container_->DrawMoveCursor(pos); }
    // Rendering all rows means invalidating the container's lines with false, the same call
    // markRowsStale makes.
    void RenderAllRows() override { t_.container_->InvalidateTL(false); }
    double FindAlign(double value) override { return t_.container_->SnapPosition(value); }
    bool PaintBackground() override { return t_.paintBackground(); }
    void Relayout() override { t_.Relayout(); }
    // The only writer of movingCursor_, which MovingCursor() reports.
    void SetMovingCursor(bool moving) override { t_.movingCursor_ = moving; }
    bool FullCursor() const override { return t_.fullCursor_; }
    bool FullSelBound() const override { return t_.fullSelBound_; }
    int AlignInterval() const override { return t_.alignInterval_; }
    const TKZMTimelineSkinData* TimelineSkin() const override { return t_.TimelineSkin(); }
    TColor SkinButtonFace() const override { return t_.SkinColor("cBtnFace", clBtnFace); }

private:
    TKZMTimeLine3& t_;
};

// site_ is built in the initializer list, so queries_.Site can point at it before any child asks a
// query.
TKZMTimeLine3::TKZMTimeLine3(TComponent* owner) : TspSkinCustomControl(owner), site_(std::make_unique<Site>(*this))
{
    TWinControl::SetTabStop(true);
    TControl::SetShowHint(true);
    queries_.Site = site_.get();

    hBar_ = new TspSkinScrollBar(this);
    hBar_->SetParent(this);
    // Only the height is set here, to the system's horizontal scroll bar height; layout places it
    // later.
    hBar_->SetBounds(0, 0, hBar_->Width(), GetSystemMetrics(SM_CYHSCROLL));
    hBar_->SetVisible(false);
    hBar_->OnChange = [this](TObject*) { hBarMoved(); };

    // Runs after hBar_ exists, so layout's guard, which needs all three children, can pass.
    createContainer();
    container_->SetDrawMoveRectIfSelectChange(true);
    container_->SetUseLBoundWhenMoveSelection(true);
    container_->SetUseRBoundWhenMoveSelection(true);
    container_->SetSuperPosition(spNone);
    container_->SetLineHeadWidth(81);
    // Pushes the default text alignment, which the constructor does not otherwise send.
    container_->SetTLTextAlign(textAlign_);

    buttonHint_.OnChange = [this](TStrings*) { buttonHintChanged(); };
    // Three head buttons by default.
    SetButtonCount(3);
    SetControlStyle(TControlStyle() << csOpaque << csDoubleClicks);
    // The first layout pass: needLayout_ starts true, so placement runs.
    layout();
    SetSkinDataName("KZMTimeline");
    // Sets resizeLine_ and copies it to the container's ResizeLine.
    SetResizeLine(true);
}

TKZMTimeLine3::~TKZMTimeLine3()
{
    // Destroying() is called first, before any child is deleted.
    Destroying();
    // layout checks this flag and returns at once, so a resize caused by deleting children places
    // nothing.
    destroying_ = true;
    // The ruler belongs to the form: it goes back there instead of dying with its parent.
    SetScale(nullptr);
    if (container_) {
        // Every callback set by createContainer captures this; clearing them before the delete
        // keeps the dying container from calling back into a half-destroyed timeline.
        container_->OnRowsChanged = nullptr;
        container_->OnHeadChange = nullptr;
        container_->Param().OnGetParametr = nullptr;
        container_->Param().OnGetColor = nullptr;
        // std::exchange nulls container_ before the delete, so Notification and layout, if reached
        // during it, see no container.
        delete std::exchange(container_, nullptr);
    }
    delete std::exchange(vBar_, nullptr);
    delete std::exchange(hBar_, nullptr);
    // Directly: a count of 0 would make a placeholder and lay out again.
    deleteButtons();
    buttonHint_.OnChange = nullptr;
    // The queries object outlives neither the ruler link nor site_, so its pointers are cleared
    // here.
    queries_.Scale = nullptr;
    queries_.Site = nullptr;
}

// ---- children

void TKZMTimeLine3::createContainer()
{
    // A second call keeps the existing container and vertical bar.
    if (container_)
        return;
    container_ = new TKZMLineContainer3(this);
    // Without a ruler the container is created disabled.
    container_->SetEnabled(scale_ != nullptr);
    container_->SetParent(this);
    container_->OnRowsChanged = [this] { updateVBar(); };
    TKZMTimeLineParam3& param = container_->Param();
    param.OnGetParametr = [this](TKZMTLIntParam3 kind, double value) { return GetParentParametr(kind, value); };
    param.OnGetColor = [this](TKZMTLIntColorParam3 kind, int index) { return GetParentColor(kind, index); };
    // The parameter block lives inside the container; queries_ reads it through this pointer.
    queries_.Param = &param;
    container_->SetTimeline(this);

    // The vertical bar is made only here, so it exists only alongside a container.
    vBar_ = new TspSkinScrollBar(this);
    vBar_->SetKind(sbVertical);
    vBar_->SetSkinDataName("vscrollbar");
    vBar_->SetSkinData(SkinData());
    vBar_->SetTop(-1);
    vBar_->OnChange = [this](TObject*) { vBarMoved(); };
    vBar_->SetParent(this);
    container_->SetTabStop(TabStop());
    container_->SetVScrollBar(vBar_);
    // With svAlways updateVBar shows it now; otherwise it starts hidden until updateVBar decides.
    if (showVScrol_ == svAlways)
        updateVBar();
    else
        vBar_->SetVisible(false);
    // The base-class setter is used so the timeline's own override does not overwrite the tab stop
    // just copied to the container.
    TWinControl::SetTabStop(true);
    hookContainerEvents();
}

void TKZMTimeLine3::hookContainerEvents()
{
    // Every event goes through forwardTo except OnHeadChange, which goes to headChange; forwarded
    // events pass on the container's own arguments, so the key events carry the container as
    // Sender.
    TKZMLineContainer3& c = *container_;
    c.OnKeyDown = forwardTo(this, &TKZMTimeLine3::OnKeyDown);
    c.OnKeyPress = forwardTo(this, &TKZMTimeLine3::OnKeyPress);
    c.OnKeyUp = forwardTo(this, &TKZMTimeLine3::OnKeyUp);
    c.OnTLDragDrop = forwardTo(this, &TKZMTimeLine3::OnDragDrop);
    c.OnTLDragOver = forwardTo(this, &TKZMTimeLine3::OnDragOver);
    c.OnTLEndDrag = forwardTo(this, &TKZMTimeLine3::OnEndDrag);
    c.OnWMChar = forwardTo(this, &TKZMTimeLine3::OnWMChar);
    c.OnAddEnvelopePoint = forwardTo(this, &TKZMTimeLine3::OnAddEnvelopePoint);
    c.OnDeleteEnvelopePoint = forwardTo(this, &TKZMTimeLine3::OnDeleteEnvelopePoint);
    c.OnChangeEnvelopePoint = forwardTo(this, &TKZMTimeLine3::OnChangeEnvelopePoint);
    c.OnSelectionChange = forwardTo(this, &TKZMTimeLine3::OnSelectionChange);
    c.OnSelectionChangeing = forwardTo(this, &TKZMTimeLine3::OnSelectionChangeing);
    c.OnMoveSelDrag = forwardTo(this, &TKZMTimeLine3::OnMoveSelDrag);
    c.OnStartSelDrag = forwardTo(this, &TKZMTimeLine3::OnStartSelDrag);
    c.OnEndSelDrag = forwardTo(this, &TKZMTimeLine3::OnEndSelDrag);
    c.OnMoveLineDrag = forwardTo(this, &TKZMTimeLine3::OnMoveLineDrag);
    c.OnStartLineDrag = forwardTo(this, &TKZMTimeLine3::OnStartLineDrag);
    c.OnEndLineDrag = forwardTo(this, &TKZMTimeLine3::OnEndLineDrag);
    c.OnLineResizeing = forwardTo(this, &TKZMTimeLine3::OnLineResizeing);
    c.OnLineResize = forwardTo(this, &TKZMTimeLine3::OnLineResize);
    c.OnGroupExpand = forwardTo(this, &TKZMTimeLine3::OnGroupExpand);
    c.OnGroupExpanding = forwardTo(this, &TKZMTimeLine3::OnGroupExpanding);
    c.OnMoveGroupDrag = forwardTo(this, &TKZMTimeLine3::OnMoveGroupDrag);
    c.OnStartGroupDrag = forwardTo(this, &TKZMTimeLine3::OnStartGroupDrag);
    c.OnEndGroupDrag = forwardTo(this, &TKZMTimeLine3::OnEndGroupDrag);
    c.OnTLMouseDown = forwardTo(this, &TKZMTimeLine3::OnMouseDown);
    c.OnTLMouseMove = forwardTo(this, &TKZMTimeLine3::OnMouseMove);
    c.OnTLMouseUp = forwardTo(this, &TKZMTimeLine3::OnMouseUp);
    c.OnDropRectDraw = forwardTo(this, &TKZMTimeLine3::OnDropRectDraw);
    c.OnDragRectDraw = forwardTo(this, &TKZMTimeLine3::OnDragRectDraw);
    c.OnSelectItem = forwardTo(this, &TKZMTimeLine3::OnSelectItem);
    c.OnTryChangeCursor = forwardTo(this, &TKZMTimeLine3::OnTryChangeCursor);
    c.OnTLContextPopup = forwardTo(this, &TKZMTimeLine3::OnContextPopup);
    TKZMTimeLineParam3& param = c.Param();
    param.OnDblClick = forwardTo(this, &TKZMTimeLine3::OnDblClick);
    param.OnBeginDraw = forwardTo(this, &TKZMTimeLine3::OnBeginDraw);
    param.OnEndDraw = forwardTo(this, &TKZMTimeLine3::OnEndDraw);
    c.OnHeadChange = [this](TObject* sender, int mode) { headChange(sender, mode); };
    // A one-time copy; later changes reach the parameter block through SetAlignToCursor.
    param.AlignToCursor = alignToCursor_;
    // Called last, once every handler above is in place.
    c.SetEventsToRows();
}

TspSkinButton* TKZMTimeLine3::HeadButton(int index) const
{
    // Example with three buttons: indices 0 to 2 return a button, while -1 or 3 return null; the
    // casts avoid signed/unsigned comparison.
    return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)]
                                                                   : nullptr;
}

// ---- the ruler

void TKZMTimeLine3::SetScale(TKZMScaleSlider3* scale)
{
    // Also covers setting null when no ruler is attached.
    if (scale == scale_)
        return;
    // scale_ is nulled before detaching, so callbacks fired meanwhile see no ruler.
    if (TKZMScaleSlider3* previous = std::exchange(scale_, nullptr)) {
        unhookRulerLinks(previous);
        previous->RemoveFreeNotification(this);
        // The old ruler goes back to the timeline's own parent.
        previous->SetParent(Parent());
    }
    scale_ = scale;
    queries_.Scale = scale;
    // SetHeadWidth rejects negative widths, so -1 matches no head width and the next layout must
    // place everything.
    lastHeadWidth_ = -1;
    if (scale) {
        // Lets Notification clear scale_ if the ruler is freed elsewhere.
        scale->FreeNotification(this);
        markRowsStale();
        scale->SetParent(this);
        hookRulerLinks(scale);
        // The horizontal bar follows the policy only while a ruler exists; otherwise it stays
        // hidden.
        if (showHScrol_ == svAlways)
            updateHBar();
        else if (hBar_)
            hBar_->SetVisible(false);
    }
    if (container_) {
        // Rows are editable only with a ruler and an enabled timeline.
        container_->SetEnabled(scale && Enabled());
        if (scale)
            container_->BoundList().SetOnChange([this](TKZMMarker3*) {
                if (scale_)
                    scale_->Invalidate();
            });
        else
            container_->BoundList().SetOnChange(nullptr);
    }
    // Lays out again so the ruler takes or gives up the top row.
    layout();
    Invalidate();
}

void TKZMTimeLine3::hookRulerLinks(TKZMScaleSlider3* scale)
{
    scale->SetSenderControl(this);
    // The ruler's queries are answered by the timeline, the same as the container's.
    scale->OnGetParametr = [this](TKZMTLIntParam3 kind, double value) { return GetParentParametr(kind, value); };
    scale->OnGetColor = [this](TKZMTLIntColorParam3 kind, int index) { return GetParentColor(kind, index); };
    scale->OnChangeArea = [this](bool lengthChanged) { viewChanged(lengthChanged); };
    scale->OnChangeFullLine = [this](bool) { fullLineRedraw(); };
}

// A ruler that leaves the timeline no longer drives it: it is its own Sender again.
void TKZMTimeLine3::unhookRulerLinks(TKZMScaleSlider3* scale)
{
    // The ruler becomes its own sender control again and keeps no callback into the timeline.
    scale->SetSenderControl(scale);
    scale->OnGetParametr = nullptr;
    scale->OnGetColor = nullptr;
    scale->OnChangeArea = nullptr;
    scale->OnChangeFullLine = nullptr;
}

void TKZMTimeLine3::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomControl::Notification(component, operation);
    // Only removals matter here.
    if (operation != opRemove)
        return;
    // A ruler being freed is not unhooked, only forgotten, and rows are disabled.
    if (component == scale_) {
        scale_ = nullptr;
        queries_.Scale = nullptr;
        if (container_) {
            container_->SetEnabled(false);
            container_->BoundList().SetOnChange(nullptr);
        }
    }
    // Going through SetImageList also removes the free notification and updates the buttons.
    if (component == imageList_)
        SetImageList(nullptr);
    if (component == container_)
        container_ = nullptr;
    if (component == vBar_)
        vBar_ = nullptr;
    if (component == hBar_)
        hBar_ = nullptr;
    // std::erase drops the component from buttons_ if present and does nothing otherwise.
    std::erase(buttons_, component);
}

// ---- layout

void TKZMTimeLine3::Relayout()
{
    // Forces a full placement even when the head width is unchanged.
    needLayout_ = true;
    layout();
}

void TKZMTimeLine3::layout()
{
    // Nothing to place while the children are going.
    if (!container_ || !vBar_ || !hBar_ || destroying_)
        return;
    const int hw = container_->HeadWidth();
    // Example: head width still 81 and needLayout_ false skips placement; the scroll bar update,
    // zoom and cache reset below still run on every call.
    if (hw != lastHeadWidth_ || needLayout_) {
        lastHeadWidth_ = hw;
        needLayout_ = false;
        // A ruler with no height gets its minimum height before that height enters the layout
        // input.
        if (scale_ && scale_->Height() == 0)
            scale_->SetHeight(scale_->CalcMinHeight());
        TKZMTimeLineLayoutInput in;
        in.Width = Width();
        in.Height = Height();
        in.HeadWidth = hw;
        in.HasRuler = scale_ != nullptr;
        in.RulerHeight = scale_ ? scale_->Height() : 0;
        in.HBarVisible = hBar_->Visible();
        in.HBarHeight = hBar_->Height();
        in.VBarVisible = vBar_->Visible();
        in.VBarWidth = GetSystemMetrics(SM_CYVSCROLL);
        in.ButtonCount = buttonCount_;
        const TKZMTimeLineLayout placed = LayoutTimeLine(in);
        if (scale_)
            scale_->SetBoundsRect(placed.Ruler);
        container_->SetBoundsRect(placed.Container);
        // A hidden bar keeps its old bounds.
        if (in.HBarVisible)
            hBar_->SetBoundsRect(placed.HBar);
        if (in.VBarVisible)
            vBar_->SetBoundsRect(placed.VBar);
        // Stops at the shorter of the two lists, so a mismatch in button count does not overrun
        // either.
        for (std::size_t i = 0; i < buttons_.size() && i < placed.Buttons.size(); ++i)
            buttons_[i]->SetBoundsRect(placed.Buttons[i]);
    }
    updateVBar();
    if (container_)
        container_->Zoom(false);
    // The cached skin picture is dropped; paintBackground rebuilds it at the new size.
    skinBackground_.reset();
}

void TKZMTimeLine3::Resize()
{
    needLayout_ = true;
    layout();
    // While an update is open the lines are redrawn at once.
    if (container_ && container_->UpdateCount() > 0)
        container_->RedrawLines(true);
    // The base Resize runs last, after the children are placed.
    TspSkinCustomControl::Resize();
}

// ---- skin and painting

bool TKZMTimeLine3::AcceptsEntry(const TspDataSkinControl* entry) const
{
    // Only entries of the timeline skin type are accepted for this control.
    return dynamic_cast<const TKZMTimelineSkinData*>(entry) != nullptr;
}

const TKZMTimelineSkinData* TKZMTimeLine3::TimelineSkin() const
{
    // Null when there is no entry or it is of another type.
    return dynamic_cast<const TKZMTimelineSkinData*>(SkinEntry());
}

void TKZMTimeLine3::SetSkinData(TspSkinData* skinData)
{
    // Children get the new skin data before the timeline itself.
    for (TspSkinButton* button : buttons_)
        button->SetSkinData(skinData);
    if (vBar_)
        vBar_->SetSkinData(skinData);
    if (hBar_)
        hBar_->SetSkinData(skinData);
    if (container_)
        container_->SetSkinData(skinData);
    TspSkinCustomControl::SetSkinData(skinData);
}

void TKZMTimeLine3::ChangeSkinData()
{
    TspSkinCustomControl::ChangeSkinData();
    // A new skin invalidates the cached picture and forces a full placement.
    skinBackground_.reset();
    Relayout();
    Invalidate();
}

// The timeline's skin picture stretched to the container, kept until the next layout pass.
bool TKZMTimeLine3::paintBackground()
{
    const TKZMTimelineSkinData* skin = TimelineSkin();
    TBitmap* buffer = container_ ? container_->RowBuffer() : nullptr;
    // A false result leaves the caller's plain background.
    if (!skin || !buffer || buffer->Empty())
        return false;
    // The picture is rebuilt only on a size change: an 800 by 200 buffer reuses an 800 by 200
    // cache, while 900 by 200 rebuilds it.
    if (!skinBackground_ || skinBackground_->Width() != buffer->Width() ||
        skinBackground_->Height() != buffer->Height()) {
        auto picture = std::make_unique<TBitmap>(buffer->Width(), buffer->Height());
        // A picture rectangle the skin cannot serve leaves the plain background.
        if (!DrawEntryPicture(SkinData(), *skin, skin->SkinRect, picture.get(),
                              {0, 0, buffer->Width(), buffer->Height()}))
            return false;
        // Stored only after a successful draw, so a failure keeps the old cache and the next call
        // tries again.
        skinBackground_ = std::move(picture);
    }
    buffer->Canvas()->Draw(0, 0, skinBackground_.get());
    return true;
}

// The background colour comes from the parent query with icpBackground and index 0.
TColor TKZMTimeLine3::backgroundColor() const { return GetParentColor(icpBackground, 0); }

// The children cover all but the square between the bars, the ruler's place without a
// ruler and the head area without buttons: the background colour shows there.
void TKZMTimeLine3::paintSurface(TBitmap* bitmap)
{
    TCanvas* canvas = bitmap->Canvas();
    canvas->Brush()->SetColor(backgroundColor());
    // The whole bitmap is filled; the children paint over their own areas.
    canvas->FillRect({0, 0, bitmap->Width(), bitmap->Height()});
}

// The default and skinned images are drawn the same way.
void TKZMTimeLine3::CreateControlDefaultImage(TBitmap* bitmap) { paintSurface(bitmap); }

void TKZMTimeLine3::CreateControlSkinImage(TBitmap* bitmap) { paintSurface(bitmap); }

// ---- the parent queries

long double TKZMTimeLine3::GetParentParametr(TKZMTLIntParam3 kind, double value)
{
    // Both queries are answered by queries_, which uses the site, the parameter block and the
    // ruler set up elsewhere in this file.
    return queries_.GetParentParametr(kind, value);
}

TColor TKZMTimeLine3::GetParentColor(TKZMTLIntColorParam3 kind, int index) const
{
    return queries_.GetParentColor(kind, index);
}

// ---- properties

void TKZMTimeLine3::markRowsStale()
{
    // Invalidates the container's lines and repaints the timeline itself.
    if (container_)
        container_->InvalidateTL(false);
    Invalidate();
}

void TKZMTimeLine3::SetDrawMoveRectIfSelectChange(bool on)
{
    drawMoveRect_ = on;
    if (container_)
        container_->SetDrawMoveRectIfSelectChange(on);
}

void TKZMTimeLine3::SetUseLBoundWhenMoveSelection(bool on)
{
    useLBound_ = on;
    if (container_)
        container_->SetUseLBoundWhenMoveSelection(on);
}

void TKZMTimeLine3::SetUseRBoundWhenMoveSelection(bool on)
{
    useRBound_ = on;
    if (container_)
        container_->SetUseRBoundWhenMoveSelection(on);
}

void TKZMTimeLine3::SetFullCursor(bool on)
{
    // An unchanged value returns without a repaint.
    if (on == fullCursor_)
        return;
    fullCursor_ = on;
    markRowsStale();
}

void TKZMTimeLine3::SetFullSelBound(bool on)
{
    if (on == fullSelBound_)
        return;
    fullSelBound_ = on;
    markRowsStale();
}

// False without a container.
bool TKZMTimeLine3::ReindexSelection() const { return container_ && container_->ReindexSelection(); }

void TKZMTimeLine3::SetReindexSelection(bool on)
{
    if (container_)
        container_->SetReindexSelection(on);
}

void TKZMTimeLine3::SetEnabled(bool enabled)
{
    // An unchanged state returns early, so neither the ruler nor the children are touched.
    if (enabled == Enabled())
        return;
    TspSkinCustomControl::SetEnabled(enabled);
    if (scale_)
        scale_->SetEnabled(enabled);
    if (container_) {
        // Without a ruler the container stays disabled: no row can be edited.
        container_->SetEnabled(enabled && scale_);
        // During an open update the lines are redrawn at once.
        if (container_->UpdateCount() > 0)
            RedrawLines(true);
    }
    // With ButtonCount 0 the only entry is the placeholder, which keeps its state.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it)
        if (buttonCount_ > 0)
            (*it)->SetEnabled(enabled);
    if (vBar_)
        vBar_->SetEnabled(enabled);
    if (hBar_)
        hBar_->SetEnabled(enabled);
}

int TKZMTimeLine3::ClientWidth() const { return container_ ? container_->Width() : 0; }

int TKZMTimeLine3::ClientHeight() const { return container_ ? container_->Height() : 0; }

int TKZMTimeLine3::HeadWidth() const { return container_ ? container_->HeadWidth() : 0; }

void TKZMTimeLine3::SetHeadWidth(int width)
{
    // Negative widths are ignored.
    if (container_ && width >= 0)
        container_->SetLineHeadWidth(width);
}

TKZMTLLineHeadType TKZMTimeLine3::HeadStyle() const { return container_ ? container_->HeadStyle() : lhtNone; }

void TKZMTimeLine3::SetHeadStyle(TKZMTLLineHeadType style)
{
    if (container_)
        container_->SetHeadStyle(style);
}

int TKZMTimeLine3::LineHeight() const { return container_ ? container_->LineHeight() : 0; }

void TKZMTimeLine3::SetLineHeight(int height)
{
    if (container_)
        container_->SetLineHeight(height);
}

int TKZMTimeLine3::GroupHeight() const { return container_ ? container_->GroupHeight() : 0; }

void TKZMTimeLine3::SetGroupHeight(int height)
{
    if (container_)
        container_->SetGroupHeight(height);
}

int TKZMTimeLine3::FixedLines() const { return container_ ? container_->GetFixedLines() : 0; }

void TKZMTimeLine3::SetFixedLines(int count)
{
    if (container_)
        container_->SetFixedLines(count);
}

// 1 without a container.
double TKZMTimeLine3::TransparentCrossSelection() const { return container_ ? container_->Transparent() : 1; }

void TKZMTimeLine3::SetTransparentCrossSelection(double transparency)
{
    if (container_)
        container_->SetTransparent(transparency);
}

const std::string& TKZMTimeLine3::Caption() const
{
    // A static empty string, so a reference can still be returned without a container.
    static const std::string none;
    return container_ ? container_->Caption() : none;
}

void TKZMTimeLine3::SetCaption(const std::string& caption)
{
    // The caption is passed on only when it differs.
    if (container_ && caption != container_->Caption())
        container_->SetCaption(caption);
}

void TKZMTimeLine3::SetTLTextAlign(TKZMAlignStyle align)
{
    textAlign_ = align;
    if (container_)
        container_->SetTLTextAlign(align);
}

void TKZMTimeLine3::SetResizeLine(bool on)
{
    resizeLine_ = on;
    if (container_)
        container_->ResizeLine = on;
}

// True without a container.
bool TKZMTimeLine3::MoveOnlySelectedObject() const { return !container_ || container_->MoveOnlySelectedObject; }

void TKZMTimeLine3::SetMoveOnlySelectedObject(bool on)
{
    if (container_)
        container_->MoveOnlySelectedObject = on;
}

void TKZMTimeLine3::SetAlignToCursor(bool on)
{
    alignToCursor_ = on;
    if (container_)
        container_->Param().AlignToCursor = on;
}

void TKZMTimeLine3::SetShowVScrol(TKZMTLScrollVisible policy)
{
    if (policy == showVScrol_)
        return;
    showVScrol_ = policy;
    // updateVBar applies the new policy.
    updateVBar();
}

void TKZMTimeLine3::SetShowHScrol(TKZMTLScrollVisible policy)
{
    if (policy == showHScrol_)
        return;
    showHScrol_ = policy;
    // Without a ruler a visible bar is hidden and a full layout runs, since hiding it frees space.
    if (scale_)
        updateHBar();
    else if (hBar_ && hBar_->Visible()) {
        hBar_->SetVisible(false);
        Relayout();
    }
}

void TKZMTimeLine3::SetSuperposition(TKZMTLSuperposition superposition)
{
    superposition_ = superposition;
    if (container_)
        container_->SetSuperPosition(superposition);
}

int TKZMTimeLine3::Paragraph() const { return container_ ? container_->LeftParagraph() : 0; }

void TKZMTimeLine3::SetParagraph(int paragraph)
{
    // The paragraph is stored as the container's left paragraph.
    if (container_)
        container_->SetLeftParagraph(paragraph);
}

void TKZMTimeLine3::SetShowHint(bool showHint)
{
    TControl::SetShowHint(showHint);
    if (container_)
        container_->SetShowHint(showHint);
    for (TspSkinButton* button : buttons_)
        button->SetShowHint(showHint);
}

void TKZMTimeLine3::SetFont(const TFont* font)
{
    TControl::SetFont(font);
    if (container_)
        container_->SetFont(font);
}

void TKZMTimeLine3::SetImageList(TCustomImageList* imageList)
{
    if (imageList == imageList_)
        return;
    // Free notification moves from the old image list to the new one, so Notification can clear a
    // freed list.
    if (imageList_)
        imageList_->RemoveFreeNotification(this);
    imageList_ = imageList;
    if (imageList_)
        imageList_->FreeNotification(this);
    // Buttons take the list only when ButtonCount is above 0; each then shows either its picture
    // or its sign.
    if (buttonCount_ > 0)
        for (TspSkinButton* button : buttons_) {
            button->SetImageList(imageList);
            showButtonSign(button);
        }
}

void TKZMTimeLine3::SetTabStop(bool tabStop)
{
    // The base setter is called, then the value is copied to the container.
    TWinControl::SetTabStop(tabStop);
    if (container_)
        container_->SetTabStop(tabStop);
}
