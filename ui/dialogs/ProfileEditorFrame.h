#pragma once
// The editing surface of the profile editor: shows one profile of the program's profile
// list and lets the user change its codecs and values, save the current settings as a
// new named profile and delete profiles. It edits the list in place. Profile 0 is the
// custom profile: every change is made on it; a named profile being shown is first
// copied into it (profile 0 keeps its own name) and the profile box switches to item 0.
// When handed the list the frame keeps the list as XML text, from which Revert restores it.
//
//   frame->LoadTexts();
//   frame->SetProfileList(&list);   // then
//   frame->SelectProfile(index);
#include "platform/skin/SkinEditControls.h"
#include "platform/vcl/Forms.h"
#include "profiles/FormatHandlers.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class TsiLang;
class TspSkinButton;
class TspSkinSpinEdit;
class TspSkinStdLabel;

namespace ZQ3 {
class AVProfile;
class XMLProfileList;
} // namespace ZQ3

// A fixed-list box whose items each carry a value (a number, a codec handler it owns).
// Items are added and cleared through AddItem and ClearItems only.
template <class Value>
class TValueComboBox : public TspSkinComboBox {
public:
    using TspSkinComboBox::TspSkinComboBox;

    void AddItem(const std::string& text, Value value)
    {
        values_.push_back(std::move(value));
        Items()->Add(text);
    }
    void ClearItems()
    {
        Items()->Clear();
        values_.clear();
    }
    int Count() const { return static_cast<int>(values_.size()); }
    const Value& ItemValue(int index) const { return values_.at(static_cast<std::size_t>(index)); }
    // The first item whose value satisfies the test, or -1.
    template <class Test>
    int Find(Test test) const
    {
        for (int i = 0; i < Count(); ++i)
            if (test(ItemValue(i)))
                return i;
        return -1;
    }

private:
    std::vector<Value> values_;
};

using TNumberComboBox = TValueComboBox<int>;
using TVideoCodecComboBox = TValueComboBox<std::unique_ptr<ZQ3::VideoFormatHandler>>;
using TAudioCodecComboBox = TValueComboBox<std::unique_ptr<ZQ3::AudioFormatHandler>>;

class TProfileEditorFrame : public TFrame {
public:
    explicit TProfileEditorFrame(TComponent* owner);
    ~TProfileEditorFrame() override;

    static constexpr int kFrameWidth = 550, kFrameHeight = 182;
    // Item values of the frame size and frame rate boxes.
    static constexpr int kFixedItem = -20;      // the size or rate is read from the text
    static constexpr int kCustomSizeItem = -10; // CustomWidth x CustomHeight
    static constexpr int kOriginalItem = 0;     // the source's size or rate

    TspSkinStdLabel* lblProfile;
    TspSkinComboBox* cmbProfiles;
    TspSkinButton* btnSave;
    TspSkinButton* btnDelete;
    TspSkinStdLabel* lblVideoCodec;
    TVideoCodecComboBox* cmbVideoCodec;
    TspSkinStdLabel* lblAudioCodec;
    TAudioCodecComboBox* cmbAudioCodec;
    TspSkinStdLabel* lblFrameSize;
    TNumberComboBox* cmbFrameSize;
    TspSkinStdLabel* lblWidth;
    TspSkinSpinEdit* spWidth;
    TspSkinStdLabel* lblHeight;
    TspSkinSpinEdit* spHeight;
    TspSkinStdLabel* lblFrameRate;
    TNumberComboBox* cmbFrameRate;
    TspSkinStdLabel* lblVideoBitrate;
    TspSkinSpinEdit* spVideoBitrate;
    TspSkinStdLabel* lblSampleRate;
    TNumberComboBox* cmbSampleRate;
    TspSkinStdLabel* lblSampleSize;
    TNumberComboBox* cmbSampleSize;
    TspSkinStdLabel* lblChannels;
    TNumberComboBox* cmbChannels;
    TspSkinStdLabel* lblAudioBitrate;
    TNumberComboBox* cmbAudioBitrate;
    TspSkinButton* btnAdvanced;
    TsiLang* SiLang;

    // The frame's own texts in the active language ("IDS_0" to "IDS_4").
    void LoadTexts();
    // Takes the list (not owned) and a snapshot of it; fills the profile box and the
    // fixed boxes. Selects nothing.
    virtual void SetProfileList(ZQ3::XMLProfileList* list);
    // Shows profile number index (nothing for a profile that is not an AVProfile).
    void SelectProfile(int index);
    // The profile box's item index, -1 when none.
    int GetSelectedIndex() const;
    // Restores the list from the snapshot taken by SetProfileList.
    virtual void Revert();
    // Writes the list to the file, making its folder; false without a list or when not written.
    virtual bool SaveProfiles(const std::string& fileName);
    // Whether a profile was added or deleted.
    bool Modified() const { return modified_; }

    // The size or rate an item of the frame size or frame rate box stands for.
    std::pair<int, int> GetItemFrameSize(int index) const;
    double GetItemFrameRate(int index) const;
    int FindFrameSize(int width, int height) const;
    int FindFrameRate(double rate) const;
    int CustomWidth() const { return customWidth_; }
    int CustomHeight() const { return customHeight_; }

    // Control handlers.
    void cmbProfilesClick(TObject* sender);
    void cmbVideoCodecClick(TObject* sender);
    void cmbAudioCodecClick(TObject* sender);
    void cmbFrameSizeClick(TObject* sender);
    void cmbFrameRateClick(TObject* sender);
    void cmbSampleRateClick(TObject* sender);
    void cmbSampleSizeClick(TObject* sender);
    void cmbChannelsClick(TObject* sender);
    void cmbAudioBitrateClick(TObject* sender);
    void spWidthChange(TObject* sender);
    void spWidthExit(TObject* sender);
    void spWidthKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void spHeightExit(TObject* sender);
    void spHeightKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void spVideoBitrateChange(TObject* sender);
    void btnSaveClick(TObject* sender);
    void btnDeleteClick(TObject* sender);

protected:
    virtual void AfterSelectProfile(ZQ3::AVProfile* profile);
    virtual void FillProfiles();
    virtual void FillVideoCodecs(ZQ3::AVProfile* profile);
    virtual void FillAudioCodecs(ZQ3::AVProfile* profile);
    virtual void FillFrameSizes();
    virtual void FillFrameRates();
    virtual void FillSampleSizes();
    virtual void FillChannels(ZQ3::AVProfile* profile);
    virtual void FillSampleRates(ZQ3::AVProfile* profile);
    virtual void FillAudioBitrates(ZQ3::AVProfile* profile);
    virtual void VideoCodecChanged(ZQ3::AVProfile* profile);
    virtual void AudioCodecChanged(ZQ3::AVProfile* profile);
    virtual void ChannelsChanged(ZQ3::AVProfile* profile);
    virtual void AudioBitrateChanged(ZQ3::AVProfile* profile);
    virtual void SampleSizeChanged(ZQ3::AVProfile* profile);
    virtual void SampleRateChanged(ZQ3::AVProfile* profile);

private:
    // The profile every change goes to: profile 0, after a named profile shown was copied
    // into it. Null without one.
    ZQ3::AVProfile* EditableProfile();
    ZQ3::AVProfile* profileAt(int index) const;
    // Runs the change on the editable profile unless the controls are being filled.
    template <class Change>
    void edit(Change change);
    // A spin's value left: below 16 (but not 0) becomes 16, then a multiple of 8.
    int roundedSize(TspSkinSpinEdit* spin) const;
    void leaveWidth();
    void leaveHeight();
    void showButtons(bool customShown);
    // The boxes widen to show their longest items whole, the controls right of them and of
    // the labels and buttons grown to their captions move along, and the frame's window
    // widens to hold them: the profile row, the video column, then the audio column right
    // of it.
    void fitToTexts();
    // Each lays its controls out and answers where its rightmost control ends.
    int fitProfileRow();
    int fitVideoColumn();
    int fitAudioColumn(int left);

    std::string texts_[5];
    std::string ListSnapshot;
    ZQ3::XMLProfileList* ProfileList = nullptr;
    int customWidth_ = 320;
    int customHeight_ = 240;
    bool Updating = false;
    bool modified_ = false;
};
