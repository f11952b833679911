// The profile editor's frame on the shipped profile set, driven through its controls.
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "tests/support/TempDir.h"
#include "tests/ui/dialogs/ProfileEditorTestSupport.h"
#include "ui/dialogs/ProfileEditorFrame.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <gtest/gtest.h>

using namespace editortest;

namespace {

struct Frame {
    // A shipped list by default; the list member is declared before the frame, so it is built
    // first and outlives the frame that points at it.
    explicit Frame(std::unique_ptr<ZQ3::XMLProfileList> made = ShippedList()) : list(std::move(made))
    {
        // Texts are loaded, the list is handed over, and the handle is forced, in that order,
        // before any test drives the controls.
        frame.LoadTexts();
        frame.SetProfileList(list.get());
        frame.HandleNeeded();
    }
    ZQ3::AVProfile* profile(int index) { return Profile(*list, index); }

    std::unique_ptr<ZQ3::XMLProfileList> list;
    TProfileEditorFrame frame{nullptr};
};

// The box's item texts, in the box's order.
std::vector<std::string> items(TspSkinComboBox* box)
{
    std::vector<std::string> texts;
    for (int i = 0; i < box->Items()->Count(); ++i)
        texts.push_back((*box->Items())[i]);
    return texts;
}

// Builds expected bitrate texts: {32, 48} gives {"32 kbps", "48 kbps"}.
std::vector<std::string> kbps(std::initializer_list<int> rates)
{
    std::vector<std::string> texts;
    for (int rate : rates)
        texts.push_back(std::to_string(rate) + " kbps");
    return texts;
}

} // namespace

TEST(ProfileEditorFrame, AnEmptyListGetsTheCustomProfile)
{
    Frame f(std::make_unique<ZQ3::XMLProfileList>(new ZQ3::SWFProfile));
    // No profiles are supplied, yet by the time the frame holds the list, it has the single custom
    // entry.
    ASSERT_EQ(f.list->GetCount(), 1);
    EXPECT_EQ(f.list->GetProfile(0)->Name, "[Custom]");
    f.frame.SelectProfile(0);
    EXPECT_EQ(items(f.frame.cmbProfiles), std::vector<std::string>{"[Custom]"});
    EXPECT_EQ(f.frame.GetSelectedIndex(), 0);
    // On the custom item, Save is on and Delete is off; a named profile reverses both.
    EXPECT_TRUE(f.frame.btnSave->Enabled());
    EXPECT_FALSE(f.frame.btnDelete->Enabled());
    EXPECT_FALSE(f.frame.Modified());
}

TEST(ProfileEditorFrame, ShowsTheValuesOfTheChosenProfile)
{
    Frame f;
    EXPECT_EQ(f.frame.cmbProfiles->Items()->Count(), f.list->GetCount());
    // Nothing is selected at first: the index is -1 and both buttons are off.
    EXPECT_EQ(f.frame.GetSelectedIndex(), -1);
    EXPECT_FALSE(f.frame.btnSave->Enabled());
    EXPECT_FALSE(f.frame.btnDelete->Enabled());
    Choose(f.frame.cmbProfiles, "H.264 - medium (640 x 360)");
    EXPECT_EQ(f.frame.GetSelectedIndex(), 9);
    EXPECT_EQ(items(f.frame.cmbVideoCodec), (std::vector<std::string>{"Sorenson H.263 (Flash Video)", "H.264"}));
    EXPECT_EQ(items(f.frame.cmbAudioCodec),
              (std::vector<std::string>{"MP3", "AAC", "Nellymoser", "Speex", "ADPCM (Flash)", "PCM"}));
    EXPECT_EQ(Shown(f.frame.cmbVideoCodec), "H.264");
    EXPECT_EQ(Shown(f.frame.cmbAudioCodec), "AAC");
    // 640 x 360 matches no size item, so the box shows the custom entry while the spin edits show
    // the numbers.
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "Custom...");
    EXPECT_EQ(f.frame.spWidth->Value(), 640);
    EXPECT_EQ(f.frame.spHeight->Value(), 360);
    EXPECT_EQ(Shown(f.frame.cmbFrameRate), "Original");
    EXPECT_EQ(f.frame.spVideoBitrate->Value(), 900);
    EXPECT_EQ(Shown(f.frame.cmbSampleRate), "44100 Hz");
    EXPECT_EQ(Shown(f.frame.cmbSampleSize), "16 bit");
    EXPECT_EQ(Shown(f.frame.cmbChannels), "Strereo");
    EXPECT_EQ(Shown(f.frame.cmbAudioBitrate), "128 kbps");
    EXPECT_FALSE(f.frame.btnSave->Enabled());
    EXPECT_TRUE(f.frame.btnDelete->Enabled());
    Choose(f.frame.cmbProfiles, 0);
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "320 x 240");
    EXPECT_EQ(Shown(f.frame.cmbFrameRate), "25 fps");
    EXPECT_TRUE(f.frame.btnSave->Enabled());
    EXPECT_FALSE(f.frame.btnDelete->Enabled());
}

TEST(ProfileEditorFrame, FrameSizesAndRatesAreReadFromTheirTexts)
{
    Frame f;
    const int largest = f.frame.cmbFrameSize->Items()->IndexOf("3860 x 2160");
    EXPECT_EQ(f.frame.GetItemFrameSize(largest), (std::pair<int, int>{3860, 2160}));
    EXPECT_EQ(f.frame.FindFrameSize(3860, 2160), largest);
    // With nothing selected, the frame size box shows no item.
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "");
    const struct {
        int width, height;
        const char* item;
    } sizes[] = {{80, 60, "80 x 60"}, {0, 0, "Original"}, {640, 352, "Custom..."}, {1920, 1080, "1920 x 1080"}};
    for (const auto& s : sizes)
        EXPECT_EQ((*f.frame.cmbFrameSize->Items())[f.frame.FindFrameSize(s.width, s.height)], s.item) << s.item;

    const struct {
        double rate;
        const char* item;
    } rates[] = {{0, "Original"},  {23.976, "23,976 fps"}, {26, "25 fps"},
                 {24.5, "24 fps"}, {29.97, "29,97 fps"},   {1000, "30 fps"}};
    for (const auto& r : rates)
        EXPECT_EQ((*f.frame.cmbFrameRate->Items())[f.frame.FindFrameRate(r.rate)], r.item) << r.rate;
    EXPECT_DOUBLE_EQ(f.frame.GetItemFrameRate(f.frame.cmbFrameRate->Items()->IndexOf("23,976 fps")), 23.976);
    EXPECT_DOUBLE_EQ(f.frame.GetItemFrameRate(f.frame.cmbFrameRate->Items()->IndexOf("29,97 fps")), 29.97);
    // An index of -1 reads as 0, the same value as Original.
    EXPECT_EQ(f.frame.GetItemFrameRate(-1), 0);
}

TEST(ProfileEditorFrame, ChangingANamedProfileEditsTheCustomProfile)
{
    Frame f;
    const std::string before = ListXml(*f.list);
    Choose(f.frame.cmbProfiles, 9);
    // The edit is copied into the custom profile with profile 9's other values, and the selection
    // moves to item 0; profile 9 keeps its own rate of 0.
    Choose(f.frame.cmbFrameRate, "25 fps");
    EXPECT_EQ(f.frame.GetSelectedIndex(), 0);
    EXPECT_TRUE(f.frame.btnSave->Enabled());
    EXPECT_FALSE(f.frame.btnDelete->Enabled());
    ZQ3::AVProfile* custom = f.profile(0);
    EXPECT_EQ(custom->Name, "Custom");
    EXPECT_EQ(custom->GetVideoFormatHandler()->GetCodecName(), "H.264");
    EXPECT_EQ(custom->GetWidth(), 640);
    EXPECT_EQ(custom->GetHeight(), 360);
    EXPECT_EQ(custom->GetFrameRate(), 25.0);
    EXPECT_EQ(custom->GetAudioFormatHandler()->GetCodecName(), "AAC");
    EXPECT_EQ(f.profile(9)->GetFrameRate(), 0.0);
    EXPECT_EQ(f.profile(9)->Name, "H.264 - medium (640 x 360)");
    EXPECT_EQ(f.list->GetCount(), 16);
    EXPECT_NE(ListXml(*f.list), before);
    // The list's XML changed, yet Modified stays false: edits to the custom profile are not
    // counted, only Save As and Delete are.
    EXPECT_FALSE(f.frame.Modified());
}

TEST(ProfileEditorFrame, EveryControlWritesItsValueIntoTheCustomProfile)
{
    Frame f;
    f.frame.SelectProfile(0);
    ZQ3::AVProfile* custom = f.profile(0);
    Choose(f.frame.cmbFrameSize, "720 x 576");
    EXPECT_EQ(custom->GetWidth(), 720);
    EXPECT_EQ(custom->GetHeight(), 576);
    EXPECT_EQ(f.frame.spWidth->Value(), 720);
    Choose(f.frame.cmbFrameRate, "29,97 fps");
    EXPECT_DOUBLE_EQ(custom->GetFrameRate(), 29.97);
    Choose(f.frame.cmbFrameRate, "Original");
    EXPECT_EQ(custom->GetFrameRate(), 0.0);
    Type(f.frame.spVideoBitrate, "750");
    // The video bitrate is typed in kbit/s and stored in bit/s: 750 gives 750000.
    EXPECT_EQ(custom->GetVideoBitrate(), 750000);
    Choose(f.frame.cmbSampleRate, "22050 Hz");
    EXPECT_EQ(custom->GetSampleRate(), 22050);
    Choose(f.frame.cmbChannels, "Mono");
    EXPECT_EQ(custom->GetChannels(), 1);
    Choose(f.frame.cmbAudioBitrate, "32 kbps");
    // The audio bitrate item is likewise stored times 1000: 32 kbps gives 32000.
    EXPECT_EQ(custom->GetAudioBitrate(), 32000);
    Choose(f.frame.cmbSampleSize, "8 bit");
    EXPECT_EQ(custom->GetSampleSize(), 8);
}

TEST(ProfileEditorFrame, AnotherCodecKeepsTheProfilesValues)
{
    Frame f;
    f.frame.SelectProfile(0);
    ZQ3::AVProfile* custom = f.profile(0);
    Choose(f.frame.cmbVideoCodec, "H.264");
    EXPECT_EQ(custom->GetVideoFormatHandler()->GetCodecName(), "H.264");
    EXPECT_EQ(custom->GetWidth(), 320);
    EXPECT_EQ(custom->GetHeight(), 240);
    EXPECT_EQ(custom->GetFrameRate(), 25.0);
    EXPECT_EQ(custom->GetVideoBitrate(), 400000);
    Choose(f.frame.cmbAudioCodec, "AAC");
    EXPECT_EQ(custom->GetAudioFormatHandler()->GetCodecName(), "AAC");
    EXPECT_EQ(custom->GetSampleRate(), 44100);
    EXPECT_EQ(custom->GetSampleSize(), 16);
    EXPECT_EQ(custom->GetChannels(), 2);
    // The 96 kbps rate stays, because AAC's bitrate list also offers it.
    EXPECT_EQ(custom->GetAudioBitrate(), 96000);
    EXPECT_EQ(Shown(f.frame.cmbAudioBitrate), "96 kbps");
}

TEST(ProfileEditorFrame, TheBitrateBoxOffersWhatTheEngineKeeps)
{
    Frame f;
    f.frame.SelectProfile(0);
    // MP3 at 44.1 kHz: the MPEG-1 rates among 16 to 320 kbit/s.
    EXPECT_EQ(items(f.frame.cmbAudioBitrate), kbps({32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}));
    Choose(f.frame.cmbAudioCodec, "AAC");
    EXPECT_EQ(items(f.frame.cmbAudioBitrate), kbps({16, 32, 48, 64, 80, 96, 112, 128, 160, 192, 224, 256, 288, 320}));
    Choose(f.frame.cmbChannels, "Mono");
    // The list depends on both codec and channels; mono AAC tops out at 160 kbps, whose item value
    // is 160000 bit/s.
    EXPECT_EQ(items(f.frame.cmbAudioBitrate), kbps({8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}));
    EXPECT_EQ(f.frame.cmbAudioBitrate->ItemValue(f.frame.cmbAudioBitrate->Count() - 1), 160000);
    // PCM keeps one rate for its values: the box holds just that one.
    Choose(f.frame.cmbAudioCodec, "PCM");
    EXPECT_EQ(items(f.frame.cmbAudioBitrate), kbps({705}));
    EXPECT_EQ(Shown(f.frame.cmbAudioBitrate), "705 kbps");
}

TEST(ProfileEditorFrame, WithTheSourcesChannelsTheBitrateBoxShowsTheProfilesOwn)
{
    Frame f;
    Choose(f.frame.cmbProfiles, "Same as source - H.264");
    // A profile with 0 channels takes the source's channels; the box then holds only the profile's
    // own rate.
    ASSERT_EQ(f.profile(14)->GetChannels(), 0);
    EXPECT_EQ(items(f.frame.cmbAudioBitrate), kbps({128}));
    EXPECT_EQ(Shown(f.frame.cmbAudioBitrate), "128 kbps");
    EXPECT_EQ(f.profile(14)->GetAudioBitrate(), 128000);
}

TEST(ProfileEditorFrame, WidthAndHeightAreRoundedWhenLeft)
{
    const struct {
        const char* typed;
        int kept;
    } cases[] = {{"13", 16}, {"0", 0}, {"1021", 1016}, {"640", 640}, {"5000", 3856}};
    for (const auto& c : cases) {
        // A fresh frame for each case, so a width kept by one case cannot carry into the next.
        Frame f;
        f.frame.SelectProfile(0);
        Type(f.frame.spWidth, c.typed);
        Leave(f.frame.spWidth);
        EXPECT_EQ(f.frame.spWidth->Value(), c.kept) << c.typed;
        EXPECT_EQ(f.profile(0)->GetWidth(), c.kept) << c.typed;
        EXPECT_EQ(f.frame.CustomWidth(), c.kept) << c.typed;
    }
    Frame f;
    f.frame.SelectProfile(0);
    Type(f.frame.spHeight, "100");
    // Return commits the value just as leaving does: 100 becomes 96.
    PressKey(f.frame.spHeight->Editor(), Qt::Key_Return);
    EXPECT_EQ(f.frame.spHeight->Value(), 96);
    EXPECT_EQ(f.profile(0)->GetHeight(), 96);
    // 320 x 96 matches no item, so the size box shows Custom....
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "Custom...");
    Type(f.frame.spHeight, "240");
    // Typing 240 without leaving already matches the 320 x 240 item.
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "320 x 240");
}

TEST(ProfileEditorFrame, TheCustomSizeEntryGivesTheLastTypedSize)
{
    Frame f;
    // The size is written straight into the profile, so the frame first shows it as the custom
    // entry.
    f.profile(0)->SetWidth(640);
    f.profile(0)->SetHeight(352);
    f.frame.SelectProfile(0);
    EXPECT_EQ(Shown(f.frame.cmbFrameSize), "Custom...");
    EXPECT_EQ(f.frame.cmbFrameSize->ItemValue(f.frame.cmbFrameSize->ItemIndex()), TProfileEditorFrame::kCustomSizeItem);
    Choose(f.frame.cmbFrameSize, "Original");
    EXPECT_EQ(f.profile(0)->GetWidth(), 0);
    EXPECT_EQ(f.profile(0)->GetHeight(), 0);
    // Custom... gives 320 x 240 here, not the 640 x 352 the profile held before Original was
    // chosen.
    Choose(f.frame.cmbFrameSize, "Custom...");
    EXPECT_EQ(f.frame.spWidth->Value(), 320);
    EXPECT_EQ(f.frame.spHeight->Value(), 240);
    EXPECT_EQ(f.profile(0)->GetWidth(), 320);
    Type(f.frame.spWidth, "400");
    Choose(f.frame.cmbFrameSize, "Original");
    Choose(f.frame.cmbFrameSize, "Custom...");
    // A typed width survives a round trip through Original and back to Custom....
    EXPECT_EQ(f.frame.spWidth->Value(), 400);
    EXPECT_EQ(f.frame.spHeight->Value(), 240);
}

TEST(ProfileEditorFrame, SaveAsAddsANamedCopyOfTheCustomProfile)
{
    Frame f;
    f.frame.SelectProfile(0);
    Choose(f.frame.cmbFrameRate, "15 fps");
    bool asked = false;
    WhenShown<TProfileNameForm>(
        [](TProfileNameForm& d) {
            // The name dialog opens empty, with OK off until a name is typed.
            EXPECT_EQ(d.edName->Text(), "");
            EXPECT_FALSE(d.btnOk->Enabled());
            Type(d.edName, "My profile");
            Click(d.btnOk);
        },
        &asked);
    Click(f.frame.btnSave);
    EXPECT_TRUE(asked);
    ASSERT_EQ(f.list->GetCount(), 17);
    // The copy is appended at 16 with the custom profile's values; the custom profile keeps its
    // name, and the selection moves to the copy.
    ZQ3::AVProfile* added = f.profile(16);
    EXPECT_EQ(added->Name, "My profile");
    EXPECT_EQ(added->GetFrameRate(), 15.0);
    EXPECT_EQ(added->GetWidth(), 320);
    EXPECT_EQ(f.profile(0)->Name, "Custom");
    EXPECT_EQ(f.frame.GetSelectedIndex(), 16);
    EXPECT_EQ(Shown(f.frame.cmbProfiles), "My profile");
    EXPECT_TRUE(f.frame.btnDelete->Enabled());
    EXPECT_TRUE(f.frame.Modified());
}

TEST(ProfileEditorFrame, CancellingTheNameLeavesTheListAlone)
{
    Frame f;
    f.frame.SelectProfile(0);
    const std::string before = ListXml(*f.list);
    WhenShown<TProfileNameForm>([](TProfileNameForm& d) {
        Type(d.edName, "Not kept");
        Click(d.btnCancel);
    });
    Click(f.frame.btnSave);
    EXPECT_EQ(ListXml(*f.list), before);
    EXPECT_EQ(f.frame.cmbProfiles->Items()->Count(), 16);
    EXPECT_EQ(f.frame.GetSelectedIndex(), 0);
    EXPECT_FALSE(f.frame.Modified());
}

TEST(ProfileEditorFrame, DeleteAsksFirst)
{
    Frame f;
    f.frame.SelectProfile(3);
    const std::string before = ListXml(*f.list);
    std::string question;
    // The No answer and the question text are captured before the click, because the question is
    // modal.
    AnswerBox(QMessageBox::No, &question);
    Click(f.frame.btnDelete);
    EXPECT_EQ(question, "Are you sure you want to delete the profile?");
    EXPECT_EQ(ListXml(*f.list), before);
    EXPECT_FALSE(f.frame.Modified());

    AnswerBox(QMessageBox::Yes);
    Click(f.frame.btnDelete);
    ASSERT_EQ(f.list->GetCount(), 15);
    EXPECT_EQ(f.list->GetProfile(3)->Name, "Flash Video - medium, music audio (480 x 360)");
    EXPECT_EQ(f.frame.cmbProfiles->Items()->Count(), 15);
    // After deleting index 3, the next profile moves up into that slot and stays selected.
    EXPECT_EQ(f.frame.GetSelectedIndex(), 3);
    EXPECT_EQ(Shown(f.frame.cmbProfiles), "Flash Video - medium, music audio (480 x 360)");
    EXPECT_TRUE(f.frame.Modified());

    // With 15 profiles left, 14 is the last; deleting it selects the new last one, 13.
    f.frame.SelectProfile(14);
    AnswerBox(QMessageBox::Yes);
    Click(f.frame.btnDelete);
    EXPECT_EQ(f.list->GetCount(), 14);
    EXPECT_EQ(f.frame.GetSelectedIndex(), 13);
    EXPECT_EQ(Shown(f.frame.cmbProfiles), "Same as source - H.264");
}

TEST(ProfileEditorFrame, RevertRestoresTheListItWasGiven)
{
    Frame f;
    const std::string before = ListXml(*f.list);
    f.frame.SelectProfile(5);
    Choose(f.frame.cmbChannels, "Mono");
    // The queued Yes answers the deletion of profile 7 below; the channel edit on profile 5 went
    // into the custom profile.
    AnswerBox(QMessageBox::Yes);
    f.frame.SelectProfile(7);
    Click(f.frame.btnDelete);
    ASSERT_NE(ListXml(*f.list), before);
    // Revert brings back the list as it was when handed to the frame, undoing both the edit and
    // the deletion.
    f.frame.Revert();
    EXPECT_EQ(ListXml(*f.list), before);
}

TEST(ProfileEditorFrame, SaveProfilesMakesTheFolder)
{
    Frame f;
    testsupport::TempDir dir;
    const std::string file = dir.file("profiles/more/swfprofiles.xml");
    // The nested folders do not exist yet; SaveProfiles creates them, and reading the file back
    // gives the same XML.
    ASSERT_TRUE(f.frame.SaveProfiles(file));
    ZQ3::XMLProfileList read(new ZQ3::SWFProfile);
    ASSERT_TRUE(read.LoadFromFile(file));
    EXPECT_EQ(ListXml(read), ListXml(*f.list));

    TProfileEditorFrame unused(nullptr);
    // A frame that was never given a list saves nothing and answers false.
    EXPECT_FALSE(unused.SaveProfiles(dir.file("none.xml")));
}
