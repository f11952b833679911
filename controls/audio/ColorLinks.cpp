/*
 * Builds the colour-scheme editor panel and its three skinned modal dialogs (save name, overwrite
 * question, message) in the constructor, then keeps the colours, swatches, preview and scheme list
 * in step. Choosing a combo box item runs schemeChosen, which reads that scheme's colours from a
 * store made fresh from rootKey_ and registryPath_; rebuildSwatches then remakes every swatch and
 * repaints the preview. ChangeColor edits one colour and sets currentScheme_ to -1. SaveScheme and
 * DeleteScheme change the store, names_ and the combo box items together, so index i of names_ is
 * always item i of the box. Every modal dialog goes through showDialog, so the ShowDialog hook can
 * answer for it.
 */
#include "controls/audio/ColorLinks.h"

#include "controls/audio/ColorLinksPreview.h"
#include "platform/skin/SkinColorDialog.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinGroupBox.h"
#include "platform/skin/SkinListView.h"
#include "platform/skin/SkinScrollBar.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/ImageControl.h"
#include "platform/vcl/ImgList.h"

namespace {

// Captions and texts shown by the panel and its dialogs; the messages are shown in the
// word-wrapped label of the message dialog.
const char* const kChangeColor = "Change Color...";
const char* const kSaveAs = "Save As...";
const char* const kDelete = "Delete";
const char* const kOk = "Ok";
const char* const kCancel = "Cancel";
const char* const kElementsColumn = "Display Elements";
const char* const kSchemeCaption = "Color Scheme";
const char* const kSaveCaption = "Save Color Scheme";
const char* const kSavePrompt = "Save Color Scheme as:";
const char* const kWarning = "Warning!";
const char* const kOverwriteQuestion = "The preset name already exists. \nOverwrite existing preset?";
const char* const kDeleteRefused = "The default color scheme can not be deleted.";
const char* const kOverwriteRefused = "The Default Preset cannot be overwritten.";
const char* const kEmptyName = "Preset name can't be empty";
const char* const kSeparatorInName = "Preset name can't contain \"\\\".";

// Client sizes of the dialogs, used both when they are made and again by sizeDialog once a skin
// supplies its frame insets.
constexpr int kSaveWidth = 336, kSaveHeight = 72, kQuestionWidth = 200, kQuestionHeight = 97;
// Key code tested in the save name edit's key-up handler, so Enter saves as Ok does.
constexpr WORD kEnter = 13;

// Makes a control owned by owner, so it is freed with owner, places it in parent and sizes it from
// a rectangle, taking its width and height from the rectangle's edges.
template <class T>
T* child(TComponent* owner, TWinControl* parent, const TRect& bounds)
{
    auto* control = new T(owner);
    control->SetParent(parent);
    control->SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    return control;
}

TspSkinButton* button(TComponent* owner, TWinControl* parent, const TRect& bounds, const char* caption)
{
    auto* b = child<TspSkinButton>(owner, parent, bounds);
    b->SetCaption(caption);
    return b;
}

// Every skinned part the component owns, in forms it owns too, takes the skin.
void giveSkin(TComponent* owner, TspSkinData* skinData)
{
    // Walks the components owned by owner; components that are none of the three skinned kinds get
    // no skin but are still searched.
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* control = dynamic_cast<TspSkinControl*>(component))
            control->SetSkinData(skinData);
        else if (auto* list = dynamic_cast<TspSkinCustomListView*>(component))
            list->SetSkinData(skinData);
        else if (auto* skinned = dynamic_cast<TspSkinComponent*>(component))
            skinned->SetSkinData(skinData);
        // The recursion also reaches components owned by owned components, such as the buttons and
        // labels owned by the dialog forms.
        giveSkin(component, skinData);
    }
}

} // namespace

// Starts from the default colour set; the image list has no owner and is held by swatches_.
TKZMColorLinks::TKZMColorLinks(TComponent* owner)
    : TCustomControl(owner), colors_(DefaultColorSet()), swatches_(std::make_unique<TImageList>(nullptr))
{
    // Keeps the current position and gives the panel a fixed 437 by 257 size.
    SetBounds(Left(), Top(), 437, 257);
    swatches_->SetSize(16, 16);
    mainPanel_ = child<TspSkinPanel>(this, this, {0, 0, 437, 257});
    mainPanel_->SetAlign(alClient);
    mainPanel_->SetCaption("");
    mainPanel_->SetBorderStyle(TspSkinBorderStyle::bvFrame);

    schemeGroup_ = child<TspSkinGroupBox>(this, mainPanel_, Bounds(2, 0, 428, 58));
    schemeGroup_->SetCaption(kSchemeCaption);
    schemeBox_ = child<TspSkinComboBox>(this, schemeGroup_, Bounds(9, 23, 236, 22));
    // The combo box clicks also when code sets its item: every choice goes through here.
    schemeBox_->OnClick = [this](TObject*) { schemeChosen(); };
    saveAsButton_ = button(this, schemeGroup_, Bounds(253, 21, 80, 25), kSaveAs);
    saveAsButton_->OnClick = [this](TObject*) { showDialog(saveDialog_.form); };
    deleteButton_ = button(this, schemeGroup_, Bounds(340, 21, 80, 25), kDelete);
    deleteButton_->OnClick = [this](TObject*) { DeleteScheme(); };

    elementPanel_ = child<TspSkinPanel>(this, mainPanel_, Bounds(2, 68, 176, 153));
    elementPanel_->SetBorderStyle(TspSkinBorderStyle::bvFrame);
    elementPanel_->SetCaption("");
    elementPanel_->SetSkinDataName("pressedpanel");
    elementBar_ = child<TspSkinScrollBar>(this, elementPanel_, Bounds(0, 0, 16, 153));
    elementBar_->SetKind(sbVertical);
    elementBar_->SetAlign(alRight);
    elementBar_->SetSkinDataName("vscrollbar");
    elementList_ = child<TspSkinListView>(this, elementPanel_, Bounds(0, 0, 160, 153));
    elementList_->SetAlign(alClient);
    elementList_->SetViewStyle(vsReport);
    elementList_->SetShowColumnHeaders(true);
    elementList_->SetReadOnly(true);
    // The list scrolls through the separate skinned scroll bar placed at its right.
    elementList_->SetVScrollBar(elementBar_);
    TListColumn* column = elementList_->Columns()->Add();
    column->SetCaption(kElementsColumn);
    column->SetWidth(130);
    // Swatch i is drawn in colour i, and list item i shows image i.
    elementList_->SetSmallImages(swatches_.get());
    elementList_->OnDblClick = [this](TObject*) { ChangeColor(); };

    changeButton_ = button(this, mainPanel_, Bounds(1, 229, 177, 25), kChangeColor);
    changeButton_->OnClick = [this](TObject*) { ChangeColor(); };
    preview_ = child<TImage>(this, mainPanel_, Bounds(189, 68, 241, 185));
    colorDialog_ = new TspSkinColorDialog(this);

    // The dialogs are built after the panel's parts; their forms are owned by this control.
    buildSaveDialog();
    buildQuestionDialogs();
}

TKZMColorLinks::~TKZMColorLinks()
{
    // The list lets go of the swatches before they go.
    elementList_->SetSmallImages(nullptr);
}

// Each dialog is a fixed-border form centred on the owner's form, with a skin form that offers
// only the roll-up icon and no resizing.
TKZMColorLinks::SkinnedDialog TKZMColorLinks::makeDialog(int clientWidth, int clientHeight)
{
    SkinnedDialog dialog;
    dialog.form = new TForm(this);
    dialog.form->SetBorderStyle(bsSingle);
    dialog.form->SetPosition(poOwnerFormCenter);
    dialog.form->SetClientWidth(clientWidth);
    dialog.form->SetClientHeight(clientHeight);
    dialog.skin = new TspDynamicSkinForm(dialog.form);
    dialog.skin->SetSizeable(false);
    dialog.skin->SetBorderIcons(TspBorderIcons() << spbiRollUp);
    return dialog;
}

// Ok and Enter both run SaveScheme, which closes the dialog only when the save goes ahead; a
// refused name leaves the dialog open for another try.
void TKZMColorLinks::buildSaveDialog()
{
    saveDialog_ = makeDialog(kSaveWidth, kSaveHeight);
    TForm* form = saveDialog_.form;
    form->SetCaption(kSaveCaption);
    savePrompt_ = child<TspSkinStdLabel>(form, form, Bounds(10, 7, 225, 18));
    savePrompt_->SetCaption(kSavePrompt);
    saveName_ = child<TspSkinEdit>(form, form, Bounds(10, 28, 225, 22));
    saveName_->OnKeyUp = [this](TObject*, WORD& key, TShiftState) {
        if (key == kEnter)
            SaveScheme();
    };
    saveOk_ = button(form, form, Bounds(245, 9, 80, 25), kOk);
    saveOk_->OnClick = [this](TObject*) { SaveScheme(); };
    saveCancel_ = button(form, form, Bounds(245, 39, 80, 25), kCancel);
    saveCancel_->OnClick = [this](TObject*) { saveDialog_.form->SetModalResult(mrCancel); };
}

// Centred, word-wrapped text, so the longer questions and messages fit the 184 by 52 label.
TspSkinStdLabel* TKZMColorLinks::buildQuestionLabel(TForm* form)
{
    auto* label = child<TspSkinStdLabel>(form, form, Bounds(7, 5, 184, 52));
    label->SetAlignment(taCenter);
    label->SetLayout(tlCenter);
    label->SetWordWrap(true);
    return label;
}

// The overwrite dialog's Ok and Cancel give the mrOk and mrCancel results SaveScheme tests; the
// message dialog has a single Ok.
void TKZMColorLinks::buildQuestionDialogs()
{
    overwriteDialog_ = makeDialog(kQuestionWidth, kQuestionHeight);
    TForm* overwrite = overwriteDialog_.form;
    overwrite->SetCaption(kWarning);
    overwriteLabel_ = buildQuestionLabel(overwrite);
    overwriteLabel_->SetCaption(kOverwriteQuestion);
    button(overwrite, overwrite, Bounds(15, 62, 80, 25), kOk)->OnClick = [overwrite](TObject*) {
        overwrite->SetModalResult(mrOk);
    };
    button(overwrite, overwrite, Bounds(105, 62, 80, 25), kCancel)->OnClick = [overwrite](TObject*) {
        overwrite->SetModalResult(mrCancel);
    };

    messageDialog_ = makeDialog(kQuestionWidth, kQuestionHeight);
    TForm* message = messageDialog_.form;
    message->SetCaption(kWarning);
    messageLabel_ = buildQuestionLabel(message);
    button(message, message, Bounds(60, 64, 80, 25), kOk)->OnClick = [message](TObject*) {
        message->SetModalResult(mrOk);
    };
}

// Only the two exact texts are taken, compared case-sensitively.
void TKZMColorLinks::SetRootKey(const std::string& rootKey)
{
    if (rootKey == "HKEY_CURRENT_USER" || rootKey == "HKEY_LOCAL_MACHINE")
        rootKey_ = rootKey;
}

// Any root other than the local machine key maps to the current user key.
KZMColorSchemeStore TKZMColorLinks::store() const
{
    return {rootKey_ == "HKEY_LOCAL_MACHINE" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, registryPath_};
}

// The lists are filled here only once a window exists; otherwise CreateWnd fills them later.
void TKZMColorLinks::SetRegistryPath(const std::string& path)
{
    registryPath_ = path;
    names_ = store().LoadNames(colors_);
    rebuildSwatches();
    if (HandleAllocated())
        fillLists();
}

void TKZMColorLinks::SetSkinData(TspSkinData* skinData)
{
    if (!skinData)
        return;
    skinData_ = skinData;
    giveSkin(this, skinData);
    elementBar_->SetSkinDataName("vscrollbar");
    // The dialogs are resized because the new skin can bring different frame insets.
    sizeDialog(saveDialog_, kSaveWidth, kSaveHeight);
    sizeDialog(overwriteDialog_, kQuestionWidth, kQuestionHeight);
    sizeDialog(messageDialog_, kQuestionWidth, kQuestionHeight);
}

// Grows the base client size by the skin frame: a save dialog of 336 by 72 with insets of 4 at
// each side, 20 at the top and 4 at the bottom gets 344 by 96. It always starts from the base
// sizes, so repeated skin changes do not add up.
void TKZMColorLinks::sizeDialog(const SkinnedDialog& dialog, int clientWidth, int clientHeight)
{
    // A skinned frame is drawn inside the window, around the dialog's own area.
    const TRect frame = dialog.skin->FrameInsets();
    dialog.form->SetClientWidth(clientWidth + frame.left + frame.right);
    dialog.form->SetClientHeight(clientHeight + frame.top + frame.bottom);
}

TspSkinBorderStyle TKZMColorLinks::BorderStyle() const { return mainPanel_->BorderStyle(); }

void TKZMColorLinks::SetBorderStyle(TspSkinBorderStyle style) { mainPanel_->SetBorderStyle(style); }

std::string TKZMColorLinks::MessageText() const { return messageLabel_->Caption(); }

void TKZMColorLinks::CreateWnd()
{
    TCustomControl::CreateWnd();
    // Filling after the base has made the window means each new window lists the elements and
    // schemes anew.
    fillLists();
}

void TKZMColorLinks::fillLists()
{
    // A window made again lists everything once, not twice.
    elementList_->Items()->Clear();
    // Item i's image index is i, so it shows swatch i of the current colours.
    for (int i = 0; i < kColorElementCount; ++i) {
        TListItem* item = elementList_->Items()->Add();
        item->SetCaption(ColorElements()[static_cast<std::size_t>(i)].Caption);
        item->SetImageIndex(i);
    }
    schemeBox_->Items()->Clear();
    for (const std::string& name : names_)
        schemeBox_->Items()->Add(name);
    // Setting the item makes the box click, so schemeChosen loads the first scheme's colours; -1
    // chooses nothing when no names exist.
    SelectScheme(names_.empty() ? -1 : 0);
}

void TKZMColorLinks::SelectScheme(int index) { schemeBox_->SetItemIndex(index); }

void TKZMColorLinks::schemeChosen()
{
    // An index outside names_ (such as -1) keeps the current colours, but the swatches and preview
    // are still rebuilt.
    currentScheme_ = schemeBox_->ItemIndex();
    if (currentScheme_ >= 0 && currentScheme_ < static_cast<int>(names_.size()))
        colors_ = store().Read(names_[static_cast<std::size_t>(currentScheme_)], colors_);
    rebuildSwatches();
}

std::unique_ptr<TBitmap> TKZMColorLinks::swatch(TColor color) const
{
    // A white 16 by 16 square with the colour filled over pixels 1 to 14 and a black one-pixel
    // frame around those, leaving 12 by 12 pixels of the colour inside a white outer ring.
    auto bitmap = std::make_unique<TBitmap>(16, 16);
    TCanvas* c = bitmap->Canvas();
    c->Brush()->SetColor(clWhite);
    c->FillRect({0, 0, 16, 16});
    c->Brush()->SetColor(color);
    c->FillRect({1, 1, 15, 15});
    c->Brush()->SetColor(clBlack);
    c->FrameRect({1, 1, 15, 15});
    return bitmap;
}

void TKZMColorLinks::rebuildSwatches()
{
    // All swatches are made again from colors_ in element order before the list is given the image
    // list again.
    swatches_->Clear();
    for (const TColor color : colors_)
        swatches_->Add(swatch(color).get(), nullptr);
    elementList_->SetSmallImages(swatches_.get());
    paintPreview();
}

void TKZMColorLinks::paintPreview()
{
    // Draws into a bitmap of the image's current size, then hands it to the image's picture.
    TBitmap picture(preview_->Width(), preview_->Height());
    PaintColorLinksPreview(&picture, colors_);
    preview_->Picture()->SetGraphic(&picture);
}

void TKZMColorLinks::ChangeColor()
{
    const int index = elementList_->ItemIndex();
    // Does nothing when no element is selected; a cancelled colour dialog leaves the colour
    // unchanged.
    if (index < 0 || index >= kColorElementCount)
        return;
    TColor& color = colors_[static_cast<std::size_t>(index)];
    colorDialog_->SetColor(color);
    if (!colorDialog_->Execute())
        return;
    color = colorDialog_->Color();
    // The colours no longer match a stored scheme; the combo box keeps showing the last chosen
    // name.
    currentScheme_ = -1;
    // Only the edited element's swatch is replaced.
    swatches_->Replace(index, swatch(color).get(), nullptr);
    elementList_->ClearSelection();
    elementList_->SetSelected(elementList_->Items()->Item(index));
    paintPreview();
}

// Tests can set ShowDialog to answer dialogs without showing them.
TModalResult TKZMColorLinks::showDialog(TForm* dialog) { return ShowDialog ? ShowDialog(dialog) : dialog->ShowModal(); }

void TKZMColorLinks::showMessage(const std::string& text)
{
    // The dialog's result is ignored; it only shows the text.
    messageLabel_->SetCaption(text);
    showDialog(messageDialog_.form);
}

void TKZMColorLinks::SaveScheme()
{
    const std::string name = saveName_->Caption();
    // Checks run in order (blank name, default name, name with a separator); each shows its
    // message and returns without closing the save dialog.
    if (KZMColorSchemeStore::IsBlankName(name)) {
        showMessage(kEmptyName);
        return;
    }
    if (KZMColorSchemeStore::IsDefaultName(name)) {
        showMessage(kOverwriteRefused);
        return;
    }
    if (KZMColorSchemeStore::HasSeparator(name)) {
        showMessage(kSeparatorInName);
        return;
    }
    int index = KZMColorSchemeStore::IndexOf(names_, name);
    // An existing name is overwritten only when the question dialog answers mrOk; any other answer
    // leaves everything unchanged.
    if (index >= 0 && showDialog(overwriteDialog_.form) != mrOk)
        return;
    KZMColorSchemeStore schemes = store();
    schemes.Write(name, colors_);
    // A new name is listed only when the store reports it exists after the write; otherwise index
    // stays -1, nothing is selected, yet the dialog still closes.
    if (index < 0 && schemes.Exists(name)) {
        names_.push_back(name);
        schemeBox_->Items()->Add(name);
        index = static_cast<int>(names_.size()) - 1;
    }
    // The saved scheme is the chosen one now; reading it back gives the same colours.
    if (index >= 0)
        SelectScheme(index);
    saveDialog_.form->SetModalResult(mrOk);
}

void TKZMColorLinks::DeleteScheme()
{
    const int index = schemeBox_->ItemIndex();
    if (index < 0 || index >= static_cast<int>(names_.size()))
        return;
    const std::string name = names_[static_cast<std::size_t>(index)];
    if (KZMColorSchemeStore::IsDefaultName(name)) {
        showMessage(kDeleteRefused);
        return;
    }
    // When the store cannot delete the scheme, the list and box stay as they were.
    if (!store().Delete(name))
        return;
    names_.erase(names_.begin() + index);
    schemeBox_->Items()->Delete(index);
    // Choosing the first remaining scheme reloads the colours through the box's click; with no
    // schemes left the colours stay as they were.
    SelectScheme(names_.empty() ? -1 : 0);
}
