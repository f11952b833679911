/*
 * Builds the preview frame by hand: a skinned panel holding a video panel made on demand, a play
 * button, a trim bar over the source's duration and a time label beside it. LoadSource sets the
 * bar up and opens the source in the panel. During playback PlayTimer moves the bar and label.
 * Dragging the thumb pauses, seeks and resumes the panel, and dragging a selection edge seeks to
 * that edge and shows its times in a hint. The bar's Tag marks a thumb drag, and the panel's crop
 * notices reach OnCropChanged later through Timer1.
 */
#include "app/preview/PreviewFrame.h"

#include "app/preview/VideoFile.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Canvas.h"

#include <algorithm>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>

#include <cmath>
#include <cstdio>

namespace {

// Milliseconds per day and per hour, used by FormatPlayTime.
constexpr double kMsPerDay = 86400000.0;
constexpr double kMsPerHour = 3600000.0;
constexpr int kGlyphSize = 16;

// The pictures of ilPlayback side by side, in image-index order: rewind, pause, play,
// forward, stop, start, end.
QImage playbackPictures()
{
    // Seven glyphs in a 112 by 16 strip, one 16-pixel cell each.
    QImage strip(kGlyphSize * 7, kGlyphSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Dark marks with a light rim: they read on light and dark button faces alike.
    painter.setPen(QPen(QColor(255, 255, 255, 170), 1.0));
    painter.setBrush(QColor(32, 32, 32));
    // Triangles span y 3 to 13 with their point at y 8: right(4, 9) points right from x 4 to x 13,
    // and left mirrors it.
    const auto right = [](double x, double width) {
        return QPolygonF({QPointF(x, 3), QPointF(x + width, 8), QPointF(x, 13)});
    };
    const auto left = [](double x, double width) {
        return QPolygonF({QPointF(x + width, 3), QPointF(x, 8), QPointF(x + width, 13)});
    };
    // The transform is reset before translating, so each glyph is drawn in its own 0..16 cell
    // coordinates; e.g. at(2) moves the origin to x 32.
    const auto at = [&](int index) {
        painter.resetTransform();
        painter.translate(index * kGlyphSize, 0);
    };
    at(0);
    painter.drawPolygon(left(2, 6));
    painter.drawPolygon(left(8, 6));
    at(1);
    painter.drawRect(QRectF(4, 3, 3, 10));
    painter.drawRect(QRectF(9, 3, 3, 10));
    at(2);
    painter.drawPolygon(right(4, 9));
    at(3);
    painter.drawPolygon(right(2, 6));
    painter.drawPolygon(right(8, 6));
    at(4);
    painter.drawRect(QRectF(4, 4, 8, 8));
    at(5);
    painter.drawRect(QRectF(3, 3, 2, 10));
    painter.drawPolygon(left(5, 8));
    at(6);
    painter.drawPolygon(right(3, 8));
    painter.drawRect(QRectF(11, 3, 2, 10));
    return strip;
}

} // namespace

TSimplePlayerFrame::TSimplePlayerFrame(TComponent* owner) : TFrame(owner)
{
    SetBounds(0, 0, 292, 252);
    pnlVideoPlayer = new TspSkinPanel(this);
    pnlVideoPlayer->Name = "pnlVideoPlayer";
    pnlVideoPlayer->SetParent(this);
    pnlVideoPlayer->SetAlign(alClient);
    pnlVideoPlayer->SetSkinDataName("panel");
    // FrameSkinData is the frame's own skin object, which LoadPlayerSkin and SetPlayerSkin refill.
    pnlVideoPlayer->SetSkinData(&FrameSkinData);

    lblPlayTime = new TspSkinStdLabel(this);
    lblPlayTime->SetParent(pnlVideoPlayer);
    lblPlayTime->SetBounds(234, 227, 56, 16);
    lblPlayTime->SetAnchors(TAnchors() << akRight << akBottom);

    ilPlayback = new TspPngImageList(this);
    ilPlayback->SetSize(kGlyphSize, kGlyphSize);
    TspPngImage pictures;
    pictures.SetPicture(playbackPictures());
    ilPlayback->AddPngImage(&pictures);

    btnPlay = new TspSkinButton(this);
    btnPlay->SetParent(pnlVideoPlayer);
    btnPlay->SetImageList(ilPlayback);
    btnPlay->SetImageIndex(kPlayImage);
    btnPlay->SetBounds(8, 222, 33, 23);
    btnPlay->SetAnchors(TAnchors() << akLeft << akBottom);
    btnPlay->OnClick = [this](TObject* sender) { btnPlayClick(sender); };

    btnStop = new TspSkinButton(this);
    btnStop->SetParent(pnlVideoPlayer);
    btnStop->SetVisible(false);
    btnStop->OnClick = [this](TObject* sender) { btnStopClick(sender); };

    tbPlayTime = new TKZMMultyTrim(this);
    tbPlayTime->SetParent(pnlVideoPlayer);
    tbPlayTime->SetSkinDataName("KZMMultyTrim");
    tbPlayTime->MouseSupport = true;
    tbPlayTime->MoveZoomAreaByMouse = false;
    tbPlayTime->MoveMarkerByMouse = false;
    tbPlayTime->SetMaxValue(1000);
    tbPlayTime->SetEndView(9000);
    tbPlayTime->SetBounds(49, 226, 160, 20);
    tbPlayTime->SetAnchors(TAnchors() << akLeft << akRight << akBottom);
    tbPlayTime->SetShowHint(true);
    // A click on the bar selects, it does not jump the preview there.
    tbPlayTime->JumpWhenClick = false;
    // Moves the bar from x 49 to 45, the same left edge that LoadPlayerSkin sets.
    tbPlayTime->SetLeft(tbPlayTime->Left() - 4);
    tbPlayTime->OnChange = [this](TObject* sender) { tbPlayTimeChange(sender); };
    tbPlayTime->OnStartDragButton = [this](TObject* sender) { tbPlayTimeStartDragButton(sender); };
    tbPlayTime->OnMouseUp = [this](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        tbPlayTimeMouseUp(s, b, sh, x, y);
    };
    tbPlayTime->OnChangingSelection = [this](TObject* s, int i, TKZMTLSelChanging t, int sp, int ep, int fi, int fo,
                                             bool& ok) { tbPlayTimeChangingSelection(s, i, t, sp, ep, fi, fo, ok); };
    tbPlayTime->OnChangeSelection = [this](TObject* s, int i) { tbPlayTimeChangeSelection(s, i); };

    // PlayTimer polls the playing position every 100 ms; Timer1 delays crop notices by 10 ms.
    PlayTimer = new TTimer(this);
    PlayTimer->SetEnabled(false);
    PlayTimer->SetInterval(100);
    PlayTimer->OnTimer = [this](TObject* sender) { PlayTimerTimer(sender); };
    Timer1 = new TTimer(this);
    Timer1->SetEnabled(false);
    Timer1->SetInterval(10);
    Timer1->OnTimer = [this](TObject* sender) { Timer1Timer(sender); };

    // The time grows to the left as far as its text needs; the trim bar ends before it,
    // whether the time or the whole panel changed size.
    lblPlayTime->OnResize = [this](TObject*) { fitTrimBarBesideTime(); };
    pnlVideoPlayer->OnResize = [this](TObject*) { fitTrimBarBesideTime(); };
    // The play button's first bounds; CentreInSavedRect centres the button against them after a
    // skin change.
    savedButtonRect_ = btnPlay->BoundsRect();
}

TSimplePlayerFrame::~TSimplePlayerFrame()
{
    Destroying();
    // The timers are stopped before the child components are freed, so no tick reaches a frame
    // that is half torn down.
    PlayTimer->SetEnabled(false);
    Timer1->SetEnabled(false);
    DestroyComponents();
}

CVFPlayerWP* TSimplePlayerFrame::CreateVideoPanel()
{
    // A second call returns the existing panel.
    if (panel_)
        return panel_;
    panel_ = new CVFPlayerWP(this);
    panel_->SetParent(pnlVideoPlayer);
    panel_->SetOnPlayStop([this](TObject* sender) { PlayEnded(sender); });
    // Crop notices go through notice and Timer1 instead of straight to OnCropChanged: tag 1 for a
    // resize, 2 for a move.
    panel_->OnCropResized = [this](TObject*) { notice(1); };
    panel_->OnCropMoved = [this](TObject*) { notice(2); };
    panel_->SetBounds(2, 2, 288, 216);
    panel_->Show();
    panel_->SetDisplayMode(-1);
    panel_->SetAnchors(TAnchors() << akLeft << akTop << akRight << akBottom);
    lblPlayTime->SetCaption("00:00 / 00:00");
    tbPlayTime->SetValue(0);
    return panel_;
}

void TSimplePlayerFrame::DestroyVideoPanel()
{
    if (!panel_)
        return;
    // OnPlayStarted and OnPlayPaused are cleared and the timer stopped first, so nothing calls
    // them or polls the panel while it goes.
    OnPlayStarted = nullptr;
    OnPlayPaused = nullptr;
    PlayTimer->SetEnabled(false);
    panel_->StopVideo();
    panel_->CloseVideo();
    panel_->OnCropResized = nullptr;
    panel_->OnCropMoved = nullptr;
    panel_->SetOnPlayStop(nullptr);
    delete panel_;
    panel_ = nullptr;
}

void TSimplePlayerFrame::LoadSource(KZMVideoFile* source)
{
    // Resets the bar and drops every selection, so nothing from the previous source stays.
    tbPlayTime->SetHint("");
    tbPlayTime->SetShowHint(false);
    tbPlayTime->SetMinValue(0);
    tbPlayTime->SetValue(0);
    tbPlayTime->Selections.Clear();
    if (source) {
        // The duration becomes the bar's maximum, which FormatPlayTime reads as milliseconds.
        tbPlayTime->SetMaxValue(static_cast<int>(source->GetVideoDuration()));
        durationText_ = FormatPlayTime(static_cast<double>(tbPlayTime->MaxValue()), false);
        if (source->IsIndexed() && source->IsSeekEnabled()) {
            tbPlayTime->SetEnabled(true);
            // Only an indexed, seekable source gets a selection: one covering the whole bar, e.g.
            // 0..90000 for a 90-second source.
            if (TKZMMTSelection* whole = tbPlayTime->Selections.Insert(0))
                whole->SetRange(0, tbPlayTime->MaxValue());
            tbPlayTime->SetHint(NoSelectionHint);
            tbPlayTime->SetShowHint(true);
        } else {
            // The hint gives the reason the bar is off: "not indexed" when seeking works, "not
            // seekable" otherwise.
            tbPlayTime->SetHint(source->IsSeekEnabled() ? NotIndexedHint : NotSeekableHint);
            tbPlayTime->SetEnabled(false);
        }
        // Without a panel only the bar and label are set; the source is not opened.
        if (panel_) {
            KZMComPtr<IVideoFile3> file = source->GetEngineFile();
            panel_->OpenVideo(file.get());
            panel_->SeekTo(0);
        }
    } else {
        durationText_ = "00:00";
    }
    btnPlay->SetImageIndex(kPlayImage);
    lblPlayTime->SetCaption("00:00 / " + durationText_);
    UpdatePlayButton();
}

void TSimplePlayerFrame::CloseSource()
{
    if (!panel_)
        return;
    PlayTimer->SetEnabled(false);
    if (!panel_->IsStopped())
        panel_->StopVideo();
    panel_->CloseVideo();
}

void TSimplePlayerFrame::StopPreview()
{
    if (panel_)
        panel_->StopVideo();
    UpdatePlayButton();
}

void TSimplePlayerFrame::TogglePlay() { btnPlayClick(btnPlay); }

bool TSimplePlayerFrame::IsPlaying() const { return panel_ && panel_->IsPlaying(); }

void TSimplePlayerFrame::ShowCropRectangle()
{
    if (panel_)
        panel_->BeginDefaultCrop();
}

void TSimplePlayerFrame::HideCropRectangle()
{
    if (panel_)
        panel_->EndCrop();
}

TRect TSimplePlayerFrame::GetCropRect() const { return panel_ ? panel_->GetCropRect() : TRect(); }

double TSimplePlayerFrame::GetSelectionStart() const
{
    // The first selection gives the range. Without one, the start is 0 and GetSelectionEnd returns
    // the bar's maximum, i.e. the whole source.
    const TKZMMTSelection* range =
        tbPlayTime->Selections.GetCount() > 0 ? tbPlayTime->Selections.GetSelection(0) : nullptr;
    return range ? range->SPos() : 0.0;
}

double TSimplePlayerFrame::GetSelectionEnd() const
{
    const TKZMMTSelection* range =
        tbPlayTime->Selections.GetCount() > 0 ? tbPlayTime->Selections.GetSelection(0) : nullptr;
    return range ? range->EPos() : tbPlayTime->MaxValue();
}

void TSimplePlayerFrame::SetWatermarkVisible(bool on)
{
    if (panel_)
        panel_->SetOverlayEnabled(on);
}

void TSimplePlayerFrame::SetWatermark(IUnknown* frame, const TPoint& point)
{
    if (!panel_)
        return;
    // A negative coordinate means no point. A frame alone replaces the picture, a point alone
    // moves it, both set both, and neither does nothing.
    const bool withPoint = point.x >= 0 && point.y >= 0;
    if (frame && !withPoint)
        panel_->SetOverlayFrame(frame);
    else if (!frame && withPoint)
        panel_->SetOverlayPosition(point);
    else if (frame)
        panel_->SetOverlay(frame, point);
}

void TSimplePlayerFrame::UpdatePositionDisplay()
{
    if (!panel_)
        return;
    tbPlayTime->SetValue(static_cast<int>(panel_->GetPlayerPosition()));
    showPosition();
}

std::string TSimplePlayerFrame::FormatPlayTime(const double& ms, const bool& withMilliseconds)
{
    // Negative, NaN and infinite times all show as zero.
    const double time = std::isfinite(ms) && ms > 0 ? ms : 0.0;
    // Whole seconds of the day fraction, as a date-time pattern rounds them.
    const auto seconds = static_cast<std::int64_t>(std::llround(time / kMsPerDay * 86400.0 * 1000.0) / 1000);
    char text[48];
    // E.g. 3723456 ms gives 3723 whole seconds and, being an hour or more, shows as 1:02:03; 65000
    // ms shows as 01:05. Hours wrap at 24 and seconds are truncated, so 1999 ms shows as 00:01.
    if (time >= kMsPerHour)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>((seconds / 3600) % 24),
                      static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
    std::string result = text;
    if (withMilliseconds) {
        // The milliseconds past the whole second, e.g. 3723456 gives .456.
        const auto part = static_cast<long long>(time - std::trunc(time * 0.001) * 1000.0);
        std::snprintf(text, sizeof text, ".%03lld", part);
        result += text;
    }
    return result;
}

std::string TSimplePlayerFrame::positionText() const
{
    return FormatPlayTime(panel_ ? panel_->GetPlayerPosition() : 0.0, false);
}

void TSimplePlayerFrame::fitTrimBarBesideTime()
{
    constexpr int kGap = 4;
    // Only ever shrinks the bar. E.g. a label at x 234 and the bar at 45 leave room for 185, so a
    // 160-wide bar keeps its width.
    const int room = lblPlayTime->Left() - kGap - tbPlayTime->Left();
    if (tbPlayTime->Width() > room)
        tbPlayTime->SetWidth(std::max(0, room));
}

void TSimplePlayerFrame::showPosition() { lblPlayTime->SetCaption(positionText() + " / " + durationText_); }

void TSimplePlayerFrame::btnPlayClick(TObject*)
{
    if (!loaded())
        return;
    // Toggles the state. Pausing stops the polling timer and shows the play picture; playing
    // restarts the timer and shows the pause picture. The matching callback runs before the
    // button's skin is updated.
    if (panel_->IsPlaying()) {
        panel_->PauseVideo(true);
        PlayTimer->SetEnabled(false);
        btnPlay->SetImageIndex(kPlayImage);
        if (OnPlayPaused)
            OnPlayPaused(this);
    } else {
        panel_->PlayVideo();
        PlayTimer->SetEnabled(true);
        btnPlay->SetImageIndex(kPauseImage);
        if (OnPlayStarted)
            OnPlayStarted(this);
    }
    UpdatePlayButton();
}

void TSimplePlayerFrame::btnStopClick(TObject*) {}

void TSimplePlayerFrame::PlayTimerTimer(TObject*)
{
    // Off while working: the panel's waits run the message loop.
    PlayTimer->SetEnabled(false);
    // Once the panel has stopped playing the timer stays off; only a new play restarts it.
    if (!panel_ || !panel_->IsPlaying())
        return;
    const double position = panel_->GetPlayerPosition();
    showPosition();
    tbPlayTime->SetValue(static_cast<int>(position));
    PlayTimer->SetEnabled(true);
}

void TSimplePlayerFrame::PlayEnded(TObject*)
{
    PlayTimer->SetEnabled(false);
    // Rewinds to the start: the bar and label go back to zero and the button shows play before
    // OnPlayEnded runs.
    panel_->StopVideo();
    panel_->PauseVideo(true);
    btnPlay->SetImageIndex(kPlayImage);
    tbPlayTime->SetValue(0);
    lblPlayTime->SetCaption("00:00 / " + durationText_);
    UpdatePlayButton();
    if (OnPlayEnded)
        OnPlayEnded(this);
}

void TSimplePlayerFrame::tbPlayTimeStartDragButton(TObject*)
{
    if (!loaded())
        return;
    // Remembers whether to resume on mouse up, and pauses the panel and its polling for the drag.
    wasPlaying_ = panel_->IsPlaying();
    if (wasPlaying_) {
        PlayTimer->SetEnabled(false);
        panel_->PauseVideo(false);
    }
    // tbPlayTimeChange and tbPlayTimeMouseUp seek only while the bar's Tag holds kThumbDragTag;
    // any other change of the bar's value is ignored there.
    tbPlayTime->Tag = kThumbDragTag;
}

void TSimplePlayerFrame::tbPlayTimeChange(TObject*)
{
    if (tbPlayTime->Tag != kThumbDragTag || !loaded())
        return;
    tbPlayTime->Repaint();
    // Seeks at each step of the drag, so the picture follows the thumb.
    panel_->SeekTo(tbPlayTime->Value());
    showPosition();
}

void TSimplePlayerFrame::tbPlayTimeMouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (tbPlayTime->Tag == kThumbDragTag && loaded()) {
        panel_->SeekTo(tbPlayTime->Value());
        if (wasPlaying_) {
            panel_->PlayVideo();
            PlayTimer->SetEnabled(true);
        }
    }
    // Cleared on every mouse up, so a later change of the bar's value no longer seeks.
    tbPlayTime->Tag = 0;
}

void TSimplePlayerFrame::tbPlayTimeChangingSelection(TObject*, int, TKZMTLSelChanging ChangeType, int SPos, int EPos,
                                                     int, int, bool&)
{
    const int kind = static_cast<int>(ChangeType);
    selectionChangeKind_ = kind;
    // Kind 1 is handled as a drag of the start edge and kind 2 as a drag of the end edge. The
    // panel seeks to that edge, and the hint shows both edges and their distance; e.g. edges 1500
    // and 4000 give 00:01.500, 00:04.000 and 00:02.500.
    if ((kind == 1 || kind == 2) && loaded()) {
        panel_->SeekTo(kind == 1 ? SPos : EPos);
        showPosition();
        if (!tbPlayTime->ShowHint())
            tbPlayTime->SetShowHint(true);
        tbPlayTime->SetHint(StartLabel + FormatPlayTime(SPos, true) + "\n" + StopLabel + FormatPlayTime(EPos, true) +
                            "\n" + RangeLabel + FormatPlayTime(static_cast<double>(EPos) - SPos, true));
        // Shows the hint at the cursor on each change, so it follows the drag.
        Application->ActivateHint(Mouse->CursorPos());
    }
    Repaint();
}

void TSimplePlayerFrame::tbPlayTimeChangeSelection(TObject*, int Index)
{
    const TKZMMTSelection* range = tbPlayTime->Selections.GetSelection(Index);
    if (!range)
        return;
    // OnChange is taken off while the thumb moves to the edge, so tbPlayTimeChange does not seek
    // for this move, and is put back afterwards.
    TNotifyEvent change = std::move(tbPlayTime->OnChange);
    tbPlayTime->OnChange = nullptr;
    // Uses the kind saved by the last tbPlayTimeChangingSelection: the thumb goes to the edge that
    // was dragged, and any other kind leaves it where it is.
    if (selectionChangeKind_ == 1)
        tbPlayTime->SetValue(range->SPos());
    else if (selectionChangeKind_ == 2)
        tbPlayTime->SetValue(range->EPos());
    tbPlayTime->OnChange = std::move(change);
}

void TSimplePlayerFrame::notice(int tag)
{
    // When several notices arrive before Timer1 fires, only the last tag is kept.
    Timer1->Tag = tag;
    Timer1->SetEnabled(true);
}

void TSimplePlayerFrame::Timer1Timer(TObject*)
{
    Timer1->SetEnabled(false);
    const int tag = Timer1->Tag;
    // The tag is reset before the callbacks run, so a callback may start a new notice.
    Timer1->Tag = 0;
    if ((tag == 1 || tag == 2) && OnCropChanged)
        OnCropChanged(Timer1, tag);
    else if (tag == 3 && OnPreviewSwitch)
        OnPreviewSwitch(this);
}

void TSimplePlayerFrame::SetSkinned(bool skinned)
{
    skinned_ = skinned;
    UpdatePlayButton();
}

void TSimplePlayerFrame::UpdatePlayButton()
{
    if (skinned_) {
        // The template's entries carry the pictures of both states.
        btnPlay->SetImageList(nullptr);
        // When skinned, the play state picks the skin entry, so every play or pause must come
        // through here.
        btnPlay->SetSkinDataName(IsPlaying() ? "button_pause" : "button");
    } else if (!btnPlay->ImageList()) {
        btnPlay->SetImageList(ilPlayback);
        btnPlay->SetSkinDataName("button");
    }
    btnPlay->Repaint();
}

void TSimplePlayerFrame::CentreInSavedRect(TControl* control)
{
    // Shifts the control by half its size difference from the saved rectangle. E.g. a saved 33 by
    // 23 and a control now 40 by 25 give dx -7 and dy -2; halved toward zero, that is a move of 3
    // left and 1 up. The new bounds become the saved rectangle for the next call.
    const int dy = savedButtonRect_.Height() - control->Height();
    const int dx = savedButtonRect_.Width() - control->Width();
    control->SetBounds(control->Left() + dx / 2, control->Top() + dy / 2, control->Width(), control->Height());
    savedButtonRect_ = control->BoundsRect();
}

void TSimplePlayerFrame::DressWith(TspSkinData* skinData)
{
    tbPlayTime->SetSkinData(skinData);
    pnlVideoPlayer->SetSkinData(skinData);
    btnPlay->SetSkinData(skinData);
    btnStop->SetSkinData(skinData);
    // The time is written on the panel's picture: in that skin's text colour, so that it
    // reads there.
    lblPlayTime->SetSkinData(skinData);
}

void TSimplePlayerFrame::LoadPlayerSkin(const std::string& path, bool skinned)
{
    SetSkinned(skinned);
    const std::size_t dot = path.rfind('.');
    // Only a lowercase .ini ending counts as an ini skin; any other path is read as a compressed
    // skin.
    const bool iniFile = dot != std::string::npos && path.substr(dot) == ".ini";
    if (iniFile) {
        // A plain ini skin is read straight into the frame's skin object.
        CompressedSkin.Clear();
        // The compressed skin is detached so that the ini data is the one in use.
        FrameSkinData.SetCompressedStoredSkin(nullptr);
        FrameSkinData.LoadFromIniFile(path);
    } else {
        CompressedSkin.LoadFromCompressFile(path);
        FrameSkinData.SetCompressedStoredSkin(&CompressedSkin);
    }
    DressWith(&FrameSkinData);
    // Narrowed and widened back by one pixel, so the width ends as it was but the bar sees two
    // size changes under the new skin.
    tbPlayTime->SetWidth(tbPlayTime->Width() - 1);
    tbPlayTime->SetWidth(tbPlayTime->Width() + 1);
    // Both skin kinds put the bar at 45, 226; fitTrimBarBesideTime then keeps it clear of the
    // time.
    tbPlayTime->SetTop(226);
    tbPlayTime->SetLeft(45);
    fitTrimBarBesideTime();
    CentreInSavedRect(btnPlay);
}

void TSimplePlayerFrame::SetPlayerSkin(TspCompressedStoredSkin* stored)
{
    // A stored skin always uses the unskinned button, and the bar sits at 55, 220 instead.
    SetSkinned(false);
    FrameSkinData.SetCompressedStoredSkin(stored);
    tbPlayTime->SetTop(220);
    tbPlayTime->SetLeft(55);
    fitTrimBarBesideTime();
    CentreInSavedRect(btnPlay);
}
