// The colour-scheme editor on a settings store in a temporary folder, its dialogs
// answered by the test: listing, choosing, saving, refusing, deleting and changing
// colours.
#include "controls/audio/ColorLinks.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinColorDialog.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinListView.h"
#include "platform/vcl/ImageControl.h"
#include "platform/vcl/ImgList.h"
#include "tests/support/SettingsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The key the control is pointed at in open(). Tests write schemes under the same path first, so
// the control finds them when its window is made.
const std::string kColorsKey = "SOFTWARE\\KZM\\AudioEditor\\Colors";
// The name the store gives the default scheme. The scheme combo lists it first whatever else is
// stored.
const std::string kDefault = "Default Color Scheme";

// The window can be made again, as the class library does after some changes.
class TRecreatable : public TKZMColorLinks {
public:
    using TKZMColorLinks::TKZMColorLinks;
    // Destroys the window and makes it again on the same control.
    // AWindowMadeAgainListsEverythingOnce uses this to check that a second CreateWnd does not fill
    // the element list or the scheme combo twice.
    void Recreate()
    {
        DestroyWnd();
        CreateWnd();
    }
};

// A colour set with every element in one colour. Tests pass different fills as the fall-back for
// Read and LoadNames, so a value that came from the store can be told apart from one that fell
// back.
TKZMColorSet filled(TColor color)
{
    TKZMColorSet colors{};
    colors.fill(color);
    return colors;
}

class ColorLinks : public testing::Test {
protected:
    // A new store object on each call, on the root and path the control uses. The data lives in
    // the scratch settings, not in this object.
    KZMColorSchemeStore store() const { return {HKEY_CURRENT_USER, kColorsKey}; }

    // A control on the store, its window made; dialogs answer with `answer` and are logged.
    void open()
    {
        // Stands in for every modal dialog. Each dialog is logged by identity: the message dialog
        // with its text, the overwrite prompt by name, and any other dialog as "save". answer_ is
        // returned as the modal result, so a test sets it before the call that shows the dialog.
        links_.ShowDialog = [this](TForm* dialog) {
            shown_.push_back(dialog == links_.MessageDialog()     ? "message: " + links_.MessageText()
                             : dialog == links_.OverwriteDialog() ? "overwrite"
                                                                  : "save");
            return answer_;
        };
        // The path is set before HandleNeeded because making the window is what fills the combo
        // and the colours from the store. Schemes written before open() are listed; schemes
        // written later are not.
        links_.SetRegistryPath(kColorsKey);
        links_.HandleNeeded();
    }
    // Copies the combo's items in order, so a whole list can be compared in one EXPECT_EQ.
    std::vector<std::string> comboItems()
    {
        std::vector<std::string> items;
        for (int i = 0; i < links_.SchemeBox()->Items()->Count(); ++i)
            items.push_back((*links_.SchemeBox()->Items())[i]);
        return items;
    }
    // Calls SaveScheme directly, without the Save As button. A refused name or an overwrite prompt
    // still arrives through ShowDialog and lands in shown_.
    void saveAs(const std::string& name)
    {
        links_.SaveNameEdit()->SetText(name);
        links_.SaveScheme();
    }
    // Chooses the element (none below 0) and changes its colour through a dialog that
    // answers with the colour and OK or Cancel; true when the dialog was shown.
    bool changeColor(int element, TColor color, bool ok = true)
    {
        // A negative element keeps the list's current selection. On a freshly opened control
        // nothing is selected, so ChangeColor shows no dialog.
        if (element >= 0)
            links_.ElementList()->SetItemIndex(element);
        bool asked = false;
        // The runner plays the colour dialog: it records that it ran, puts the colour into the
        // dialog's value, and returns ok as OK or Cancel.
        links_.ColorDialog()->Runner = [&](TColor& c) {
            asked = true;
            c = color;
            return ok;
        };
        links_.ChangeColor();
        return asked;
    }

    // Declared before links_, so the scratch settings exist before the control is built. Members
    // are destroyed in reverse order, so they also outlive it.
    settingstest::ScratchSettings scratch_;
    TRecreatable links_{nullptr};
    std::vector<std::string> shown_;
    // Every dialog gets this answer until a test changes it.
    TModalResult answer_ = mrOk;
};

} // namespace

// The size is checked before open(), so it is the control's own default and not set by making the
// window.
TEST_F(ColorLinks, AFreshStoreListsOnlyTheDefaultSchemeInItsColours)
{
    EXPECT_EQ(links_.Width(), 437);
    EXPECT_EQ(links_.Height(), 257);
    open();
    EXPECT_EQ(comboItems(), std::vector<std::string>{kDefault});
    EXPECT_EQ(links_.SchemeBox()->ItemIndex(), 0);
    EXPECT_EQ(links_.CurrentScheme(), 0);
    EXPECT_EQ(links_.Colors(), DefaultColorSet());
    // The fall-back filled(1) matches no stored value. A result equal to DefaultColorSet therefore
    // shows that open() wrote each default value to the store.
    EXPECT_EQ(store().Read(kDefault, filled(1)), DefaultColorSet());
    ASSERT_EQ(links_.ElementList()->Items()->Count(), kColorElementCount);
    // The element at position 9 shows swatch 9 of the image list; there is one swatch per element.
    EXPECT_EQ(links_.ElementList()->Items()->Item(9)->Caption(), "Play Cursor");
    EXPECT_EQ(links_.ElementList()->Items()->Item(9)->ImageIndex(), 9);
    EXPECT_EQ(links_.Swatches()->Count(), kColorElementCount);
}

TEST_F(ColorLinks, TheDefaultSchemeIsListedFirst)
{
    // The default scheme is written between two others, so the expected order comes from putting
    // the default first, not from storage order. Its stored colours, filled(2), must survive
    // open().
    store().Write("Alpha", filled(1));
    store().Write(kDefault, filled(2));
    store().Write("Gamma", filled(3));
    open();
    EXPECT_EQ(comboItems(), (std::vector<std::string>{kDefault, "Alpha", "Gamma"}));
    EXPECT_EQ(links_.Colors(), filled(2));
}

TEST_F(ColorLinks, ChoosingASchemeTakesItsColoursAndFallsBackPerValue)
{
    store().Write("Night", filled(0x202020));
    // Grid is removed and Cursor holds a string. Those two fall back, element by element, to the
    // colours before the choice, which are DefaultColorSet because open() chose the default
    // scheme.
    KZMRegistry(HKEY_CURRENT_USER, kColorsKey + "\\Night").DeleteValue("Grid");
    KZMRegistry(HKEY_CURRENT_USER, kColorsKey + "\\Night").WriteString("Cursor", "yellow");
    open();
    // Index 1 is "Night": the default first, then the only other scheme.
    links_.SelectScheme(1);
    EXPECT_EQ(links_.CurrentScheme(), 1);
    for (int i = 0; i < kColorElementCount; ++i) {
        const std::string value = ColorElements()[static_cast<std::size_t>(i)].ValueName;
        const TColor expected = value == "Grid" || value == "Cursor" ? DefaultColorSet()[static_cast<std::size_t>(i)]
                                                                     : static_cast<TColor>(0x202020);
        EXPECT_EQ(links_.Colors()[static_cast<std::size_t>(i)], expected) << value;
    }
    TBitmap swatch;
    ASSERT_TRUE(links_.Swatches()->GetBitmap(0, &swatch));
    // A swatch's inside at (7,7) takes the element's colour, while (1,1) stays black as its
    // border.
    EXPECT_EQ(swatch.Canvas()->Pixel(7, 7), 0x202020);
    EXPECT_EQ(swatch.Canvas()->Pixel(1, 1), clBlack);
}

TEST_F(ColorLinks, RefusedNamesSaveNothingAndSayWhy)
{
    open();
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"", "Preset name can't be empty"},
        {"    ", "Preset name can't be empty"},
        {"Default Color Scheme", "The Default Preset cannot be overwritten."},
        {"default color SCHEME", "The Default Preset cannot be overwritten."},
        {"Night\\Day", "Preset name can't contain \"\\\"."},
    };
    // Each case clears the log and sets the save dialog back to mrNone. The check below then shows
    // whether this refusal left the dialog open, not a result left over from the case before.
    for (const auto& c : cases) {
        shown_.clear();
        links_.SaveDialog()->SetModalResult(mrNone);
        saveAs(c.name);
        EXPECT_EQ(shown_, std::vector<std::string>{std::string("message: ") + c.message}) << c.name;
        EXPECT_EQ(links_.SaveDialog()->ModalResult(), mrNone) << "the save dialog stays open";
    }
    EXPECT_EQ(comboItems(), std::vector<std::string>{kDefault});
    // Only the default is listed, even with filled(0) as the fall-back: no refused name reached
    // the store.
    EXPECT_EQ(store().LoadNames(filled(0)).size(), 1u);
    EXPECT_FALSE(store().Exists("Night"));
}

TEST_F(ColorLinks, ANewNameIsSavedListedAndChosen)
{
    open();
    // Element 4 is changed first, so the saved value can be told from the default one.
    changeColor(4, 0x0000FF);
    // "0" is not blank, not the default name and has no backslash, so it saves without any dialog.
    saveAs("0");
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(comboItems(), (std::vector<std::string>{kDefault, "0"}));
    EXPECT_EQ(links_.SchemeBox()->ItemIndex(), 1);
    EXPECT_EQ(links_.CurrentScheme(), 1);
    EXPECT_EQ(store().Read("0", filled(1))[4], 0x0000FF);
    EXPECT_EQ(links_.Colors()[4], 0x0000FF);
    EXPECT_EQ(links_.SaveDialog()->ModalResult(), mrOk) << "saving closes the dialog";
}

TEST_F(ColorLinks, AnExistingNameInAnySpellingAsksBeforeOverwriting)
{
    store().Write("Night", filled(0x111111));
    open();
    changeColor(4, 0x00FF00);
    answer_ = mrCancel;
    // "NIGHT" matches the stored "Night" without case, so the overwrite prompt appears. With
    // answer_ at mrCancel nothing is written.
    saveAs("NIGHT");
    EXPECT_EQ(shown_, std::vector<std::string>{"overwrite"});
    EXPECT_EQ(store().Read("Night", filled(0))[4], 0x111111) << "cancel keeps the stored scheme";
    EXPECT_EQ(links_.SaveDialog()->ModalResult(), mrNone) << "and the save dialog open";

    answer_ = mrOk;
    shown_.clear();
    saveAs("NIGHT");
    EXPECT_EQ(shown_, std::vector<std::string>{"overwrite"});
    EXPECT_EQ(store().Read("Night", filled(0))[4], 0x00FF00);
    // Overwriting leaves one entry, listed in its stored spelling "Night" and not in the typed
    // "NIGHT".
    EXPECT_EQ(comboItems(), (std::vector<std::string>{kDefault, "Night"})) << "listed once";
    EXPECT_EQ(links_.CurrentScheme(), 1);
}

TEST_F(ColorLinks, DeletingRefusesTheDefaultAndOtherwiseFallsBackToIt)
{
    store().Write("Night", filled(0x111111));
    open();
    // Deleting the default shows a message and leaves it in the store.
    links_.SelectScheme(0);
    links_.DeleteScheme();
    EXPECT_EQ(shown_, std::vector<std::string>{"message: The default color scheme can not be deleted."});
    EXPECT_TRUE(store().Exists(kDefault));

    links_.SelectScheme(1);
    EXPECT_EQ(links_.Colors(), filled(0x111111));
    // Deleting the chosen scheme takes it out of the store and the combo. The control then chooses
    // index 0 and loads the default colours.
    links_.DeleteScheme();
    EXPECT_FALSE(store().Exists("Night"));
    EXPECT_EQ(comboItems(), std::vector<std::string>{kDefault});
    EXPECT_EQ(links_.SchemeBox()->ItemIndex(), 0);
    EXPECT_EQ(links_.Colors(), DefaultColorSet());
}

TEST_F(ColorLinks, ChangingAColourTouchesOnlyTheCurrentColours)
{
    open();
    EXPECT_FALSE(changeColor(-1, clRed)) << "no element chosen: no dialog";
    // A cancelled dialog changes no colour and keeps scheme 0 chosen.
    EXPECT_TRUE(changeColor(4, 0x00FF00, false));
    EXPECT_EQ(links_.Colors()[4], DefaultColorSet()[4]) << "cancelled";
    EXPECT_EQ(links_.CurrentScheme(), 0);

    EXPECT_TRUE(changeColor(4, 0x00FF00));
    EXPECT_EQ(links_.Colors()[4], 0x00FF00);
    // -1 marks colours that no longer match a stored scheme. The store changes only when they are
    // saved.
    EXPECT_EQ(links_.CurrentScheme(), -1);
    EXPECT_EQ(links_.ElementList()->ItemIndex(), 4);
    EXPECT_EQ(store().Read(kDefault, filled(0)), DefaultColorSet()) << "the store is untouched";
    TBitmap swatch;
    ASSERT_TRUE(links_.Swatches()->GetBitmap(4, &swatch));
    EXPECT_EQ(swatch.Canvas()->Pixel(7, 7), 0x00FF00);
    TBitmap* preview = links_.PreviewImage()->Picture()->Bitmap();
    // The preview is repainted from the current colours. Element 4 is the preview's background,
    // which shows at (2,150).
    EXPECT_EQ(preview->Canvas()->Pixel(2, 150), 0x00FF00) << "the preview's background";
}

TEST_F(ColorLinks, TheButtonsTheDoubleClickAndEnterAreWired)
{
    open();
    int asked = 0;
    // Counts each run and cancels, so the double-click and the button can both be counted without
    // changing any colour. The comma expression increments, then returns false.
    links_.ColorDialog()->Runner = [&](TColor&) { return ++asked, false; };
    links_.ElementList()->SetItemIndex(2);
    ASSERT_TRUE(links_.ElementList()->OnDblClick);
    links_.ElementList()->OnDblClick(links_.ElementList());
    // A down and up pair at (5,5), inside the button, makes one click.
    links_.ChangeColorButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    links_.ChangeColorButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(asked, 2);

    links_.SaveAsButton()->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    links_.SaveAsButton()->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(shown_, std::vector<std::string>{"save"});
    links_.SaveNameEdit()->SetText("Evening");
    // 13 is Enter's key code. On key-up it saves the name, as the store check below shows.
    WORD enter = 13;
    ASSERT_TRUE(links_.SaveNameEdit()->OnKeyUp);
    links_.SaveNameEdit()->OnKeyUp(links_.SaveNameEdit(), enter, TShiftState());
    EXPECT_TRUE(store().Exists("Evening"));
}

TEST_F(ColorLinks, AWindowMadeAgainListsEverythingOnce)
{
    store().Write("Night", filled(1));
    open();
    links_.Recreate();
    EXPECT_EQ(links_.ElementList()->Items()->Count(), kColorElementCount);
    EXPECT_EQ(comboItems(), (std::vector<std::string>{kDefault, "Night"}));
}

// Only the exact spellings of two roots are accepted. Any other value, including a lower-case one,
// leaves the root as it was.
TEST_F(ColorLinks, OnlyTheTwoRootsAreAccepted)
{
    EXPECT_EQ(links_.RootKey(), "HKEY_CURRENT_USER");
    links_.SetRootKey("HKEY_CLASSES_ROOT");
    EXPECT_EQ(links_.RootKey(), "HKEY_CURRENT_USER");
    links_.SetRootKey("HKEY_LOCAL_MACHINE");
    EXPECT_EQ(links_.RootKey(), "HKEY_LOCAL_MACHINE");
    links_.SetRootKey("hkey_current_user");
    EXPECT_EQ(links_.RootKey(), "HKEY_LOCAL_MACHINE");
}

TEST_F(ColorLinks, ManySchemesAndALongName)
{
    std::string file;
    // 5000 scheme sections with no values are written straight into the file behind the
    // current-user store.
    for (int i = 0; i < 5000; ++i)
        file += "[" + kColorsKey + "\\Scheme " + std::to_string(i) + "]\n";
    scratch_.write("current-user.settings", file);
    open();
    // 5000 stored schemes plus the default that open() adds.
    EXPECT_EQ(links_.SchemeBox()->Items()->Count(), 5001);
    EXPECT_EQ(comboItems().front(), kDefault);
    // The last scheme has no values, so each element falls back to the colours before, the
    // defaults.
    links_.SelectScheme(5000);
    EXPECT_EQ(links_.Colors(), DefaultColorSet()) << "schemes without values keep the colours";
    // A 10000-character name. Whether the store takes it or not, the names the control keeps and
    // the combo's items must stay the same in number.
    saveAs(std::string(10000, 'n'));
    EXPECT_EQ(static_cast<int>(links_.SchemeNames().size()), links_.SchemeBox()->Items()->Count());
}
