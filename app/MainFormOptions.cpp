// The main window's options: the profile box (whose first entry opens the profile
// editor), the crop option and the watermark option with its position group.
#include "app/MainForm.h"
#include "app/ProfileSetFiles.h"
#include "app/preview/VideoFile.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "profiles/AVProfile.h"
#include "profiles/XMLProfileList.h"

#include <algorithm>

namespace {

// The position group: item i shows picture kItemPicture[i]; picture p stands for column
// p / 3 (left to right) and row p % 3 (top to bottom) of the picture.
constexpr int kItemPicture[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
constexpr const char* kItemHint[9] = {"LeftTop",     "TopCenter",  "RightTop",     "LeftCenter", "Center",
                                      "RightCenter", "LeftBottom", "BottomCenter", "RightBottom"};
// Alignment flags (1 left, 2 top, 4 right, 8 bottom, 16 centre) by picture.
constexpr std::uint8_t kPictureAlignment[9] = {3, 17, 9, 18, 16, 24, 6, 20, 12};
// The pictures: arrows towards the place in the frame.
constexpr const char* kPictureGlyph[9] = {"\u2196", "\u2190", "\u2199", "\u2191", "\u2022",
                                          "\u2193", "\u2197", "\u2192", "\u2198"};
constexpr int kInitialItem = 8;
constexpr int kPositionButtonWidth = 27, kPositionButtonHeight = 26;

} // namespace

void TfrmMain::CreatePositionButtons()
{
    for (int item = 0; item < 9; ++item) {
        auto* button = new TspSkinButton(this);
        button->Name = "btnPosition" + std::to_string(item);
        button->SetSkinDataName("resizebutton");
        button->SetBounds(1 + item % 3 * (kPositionButtonWidth + 1), 1 + item / 3 * (kPositionButtonHeight + 1),
                          kPositionButtonWidth, kPositionButtonHeight);
        button->SetCaption(kPictureGlyph[kItemPicture[item]]);
        button->SetHint(kItemHint[item]);
        button->SetShowHint(true);
        button->SetParent(pnlImagePosition);
        // One group: the chosen position stays down.
        button->SetGroupIndex(1);
        button->SetDown(item == kInitialItem);
        button->OnClick = [this, item](TObject*) { pnlImagePositionClick(item); };
        btnPositions[static_cast<std::size_t>(item)] = button;
    }
    btnImagePosition->SetCaption(kPictureGlyph[kItemPicture[kInitialItem]]);
}

void TfrmMain::LoadProfiles()
{
    customPreset_ = userRegistry_->ReadBool("CustomPreset", false);
    TStrings* items = cmbFormatProfile->Items();
    items->Clear();
    if (LoadProfileSet(*profileList_, AppPath(), OutputName.SpecialFolders.ApplicationData))
        for (int i = customPreset_ ? 0 : 1; i < profileList_->GetCount(); ++i)
            items->Add(profileList_->GetProfile(i)->Name);
    if (items->Count() == 0) {
        cmbFormatProfile->SetEnabled(false);
        return;
    }
    cmbFormatProfile->SetEnabled(true);
    items->Insert(0, Text("IDS_0"));
    SetItemIndexSilently(cmbFormatProfile, StartEntry(), true);
}

int TfrmMain::StartEntry() const
{
    // The fourth profile after the custom one (the first when there are fewer): listing
    // the custom profile, which a session that used it keeps doing, does not change it.
    constexpr int kStartProfile = 4;
    const int profile = profileList_->GetCount() > kStartProfile ? kStartProfile : 1;
    return std::min(customPreset_ ? profile + 1 : profile, cmbFormatProfile->Items()->Count() - 1);
}

void TfrmMain::SetItemIndexSilently(TspSkinComboBox* combo, int index, bool runHandler)
{
    const TNotifyEvent handler = combo->OnChange;
    combo->OnChange = nullptr;
    combo->SetItemIndex(index);
    combo->OnChange = handler;
    if (runHandler && handler)
        handler(combo);
}

int TfrmMain::SelectedProfileIndex() const
{
    const int entry = cmbFormatProfile->ItemIndex();
    return customPreset_ ? entry - 1 : entry;
}

ZQ3::AVProfile* TfrmMain::SelectedProfile()
{
    if (!profileList_ || cmbFormatProfile->ItemIndex() < 1)
        return nullptr;
    return dynamic_cast<ZQ3::AVProfile*>(profileList_->GetProfile(SelectedProfileIndex()));
}

void TfrmMain::cmbFormatProfileClick(TObject*)
{
    const int entry = cmbFormatProfile->ItemIndex();
    if (entry < 0) {
        // No profile set: nothing to choose and nothing to describe.
        cmbFormatProfile->SetHint("");
        cmbFormatProfile->SetShowHint(false);
        return;
    }
    if (entry > 0) {
        rememberedChoice_ = entry - 1;
        const std::string description = GetProfileDescription();
        cmbFormatProfile->SetHint(
            (description.empty() ? std::string() : texts_.DescriptionLabel + ": " + description + "\n") +
            texts_.VideoLabel + ": " + GetProfileVideoInfo() + "\n" + texts_.AudioLabel + ": " + GetProfileAudioInfo());
        cmbFormatProfile->SetShowHint(true);
        // Another output size moves and sizes the watermark in the output.
        UpdateOverlayPreview(true, true);
        return;
    }
    const bool listedCustom = customPreset_;
    const int shown = rememberedChoice_ + (customPreset_ ? 0 : 1);
    int profile = shown;
    // Under a wait of the window (a source opening) the editor does not open: the box goes
    // back to the profile it showed.
    const bool chosen = !Application->Waiting() && RunProfileEditor(profile);
    if (!chosen)
        profile = shown;
    // A cancelled editor may still have made the custom profile one of the box's entries;
    // the entries then move, and the box must show them as they now are.
    if (chosen || customPreset_ != listedCustom)
        FillProfileBox();
    SetItemIndexSilently(cmbFormatProfile, customPreset_ ? profile + 1 : profile, true);
}

void TfrmMain::cmbFormatProfileDropDown(TObject*) { cmbFormatProfile->SetShowHint(false); }

void TfrmMain::cmbFormatProfileCloseUp(TObject*) { cmbFormatProfile->SetShowHint(true); }

void TfrmMain::FillProfileBox()
{
    TStrings* items = cmbFormatProfile->Items();
    while (items->Count() > 1)
        items->Delete(items->Count() - 1);
    for (int i = customPreset_ ? 0 : 1; i < profileList_->GetCount(); ++i)
        items->Add(i == 0 ? texts_.CustomPreset : profileList_->GetProfile(i)->Name);
}

void TfrmMain::chCropVideoClick(TObject*)
{
    if (chCropVideo->Checked())
        preview_->ShowCropRectangle();
    else
        preview_->HideCropRectangle();
    UpdateOverlayPreview(true, true);
}

void TfrmMain::chAddImageClick(TObject*)
{
    const bool on = chAddImage->Checked();
    EnableWatermarkControls(on);
    SetWatermarkEnabled(on);
    preview_->SetWatermarkVisible(on);
}

void TfrmMain::EnableWatermarkControls(bool enable)
{
    txtImagePath->SetEnabled(enable);
    btnImageBrowse->SetEnabled(enable);
    btnImagePosition->SetEnabled(enable);
}

void TfrmMain::btnImagePositionClick(TObject*)
{
    pnlImagePosition->SetVisible(!pnlImagePosition->Visible());
    if (pnlImagePosition->Visible()) {
        pnlImagePosition->BringToFront();
        pnlImagePosition->SetFocus();
    }
}

void TfrmMain::pnlImagePositionExit(TObject*)
{
    // The position button's own click toggles the group.
    if (!btnImagePosition->Focused())
        pnlImagePosition->SetVisible(false);
}

void TfrmMain::pnlImagePositionClick(int item)
{
    pnlImagePosition->SetVisible(false);
    const int picture = kItemPicture[item];
    btnImagePosition->SetCaption(kPictureGlyph[picture]);
    SetWatermarkAlignment(kPictureAlignment[picture]);
    UpdateOverlayPreview(false, true);
}

void TfrmMain::OnPlayerCropChanged(int kind)
{
    if (kind == 1) {
        UpdateOverlayPreview(true, true);
    } else if (kind == 2) {
        const TRect crop = preview_->GetCropRect();
        const bool inside = videoFile_ && crop.left >= 0 && crop.top >= 0 && crop.right <= videoFile_->GetWidth() &&
                            crop.bottom <= videoFile_->GetHeight();
        UpdateOverlayPreview(!inside, true);
    }
}

void TfrmMain::OnPlayStarted(TObject*)
{
    chCropVideo->SetEnabled(false);
    chAddImage->SetEnabled(false);
    EnableWatermarkControls(false);
}

void TfrmMain::OnPlayStopped(TObject*)
{
    btnBrowseInputFile->SetEnabled(true);
    chCropVideo->SetEnabled(true);
    chAddImage->SetEnabled(true);
    EnableWatermarkControls(chAddImage->Checked());
}
