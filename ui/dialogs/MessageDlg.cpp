/*
 * Builds and runs the program's message box. Each entry function creates a TFormMessageDlg with no
 * owner, sets the text, the kind and the buttons in that order, shows it modally over the active
 * form and frees it when the call returns. Setting the text, the kind, the check box or the
 * buttons ends by refitting the layout. The dialog grows within sizeLimits until the message fits,
 * the button row may widen it, and the resize handlers recentre the icons and buttons. Each button
 * carries its modal result in Tag, which a click or Enter/Space turns into the dialog's result.
 */
#include "ui/dialogs/MessageDlg.h"

#include "platform/lang/SiLang.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Bitmap.h"
#include "ui/dialogs/DialogForms.h"
#include "ui/dialogs/DialogPictures.h"
#include "ui/dialogs/MessageField.h"
#include "ui/dialogs/MessageLinks.h"

#include <algorithm>
#include <cmath>
#include <memory>

// The destructor clears this pointer when the dialog it names is destroyed.
TFormMessageDlg* FormMessageDlg = nullptr;

namespace {

// The form's built-in texts; the seventh column is Japanese.
const std::vector<DialogText>& messageTexts()
{
    // Keys with their texts in seven languages, handed to MakeDialogLang. The IDS_ keys are read
    // back through GetTextOrDefault for the caption and the buttons. chbCheck.Caption pairs with
    // the check box, whose Name the constructor sets to chbCheck.
    static const std::vector<DialogText> texts = {
        {"IDS_0",
         {"Don't show this message again", "Больше не показывать это сообщение", "Diese Meldung nicht mehr anzeigen",
          "Ne plus afficher ce message", "No volver a mostrar este mensaje", "Non mostrare più questo messaggio",
          "このメッセージを今後表示しない"}},
        {"chbCheck.Caption",
         {"Don't show this message again", "Больше не показывать это сообщение", "Diese Meldung nicht mehr anzeigen",
          "Ne plus afficher ce message", "No volver a mostrar este mensaje", "Non mostrare più questo messaggio",
          "このメッセージを今後表示しない"}},
        {"IDS_1", {"OK", "ОК", "OK", "OK", "Aceptar", "OK", "OK"}},
        {"IDS_2", {"Yes", "Да", "Ja", "Oui", "Sí", "Sì", "はい"}},
        {"IDS_3", {"Yes to all", "Да для всех", "Ja, alle", "Oui pour tout", "Sí a todo", "Sì a tutti", "すべてはい"}},
        {"IDS_4", {"No", "Нет", "Nein", "Non", "No", "No", "いいえ"}},
        {"IDS_5",
         {"No to all", "Нет для всех", "Nein, keine", "Non pour tout", "No a todo", "No a tutti", "すべていいえ"}},
        {"IDS_6", {"Cancel", "Отмена", "Abbrechen", "Annuler", "Cancelar", "Annulla", "キャンセル"}},
        {"IDS_7", {"Abort", "Прервать", "Abbruch", "Abandonner", "Anular", "Interrompi", "中止"}},
        {"IDS_8",
         {"Retry...", "Повторить...", "Wiederholen...", "Réessayer...", "Reintentar...", "Riprova...", "再試行..."}},
        {"IDS_9", {"Ignore", "Пропустить", "Ignorieren", "Ignorer", "Omitir", "Ignora", "無視"}},
        {"IDS_10", {"Help", "Справка", "Hilfe", "Aide", "Ayuda", "Guida", "ヘルプ"}},
        {"IDS_11", {"All", "Все", "Alle", "Tous", "Todos", "Tutti", "すべて"}},
        {"IDS_18", {"Save", "Сохранить", "Speichern", "Enregistrer", "Guardar", "Salva", "保存"}},
        {"IDS_19",
         {"Save all", "Сохранить все", "Alle speichern", "Tout enregistrer", "Guardar todo", "Salva tutto",
          "すべて保存"}},
        {"IDS_20",
         {"Save as...", "Сохранить как...", "Speichern unter...", "Enregistrer sous...", "Guardar como...",
          "Salva con nome...", "名前を付けて保存..."}},
        {"IDS_21",
         {"Not save", "Не сохранять", "Nicht speichern", "Ne pas enregistrer", "No guardar", "Non salvare",
          "保存しない"}},
        {"IDS_22", {"Open", "Открыть", "Öffnen", "Ouvrir", "Abrir", "Apri", "開く"}},
        {"IDS_23",
         {"Open folder", "Открыть папку", "Ordner öffnen", "Ouvrir le dossier", "Abrir carpeta", "Apri cartella",
          "フォルダーを開く"}},
        {"IDS_25", {"Retry", "Повторить", "Wiederholen", "Réessayer", "Reintentar", "Riprova", "再試行"}},
        {"IDS_33", {"Warning", "Предупреждение", "Warnung", "Avertissement", "Advertencia", "Avviso", "警告"}},
        {"IDS_34", {"Error", "Ошибка", "Fehler", "Erreur", "Error", "Errore", "エラー"}},
        {"IDS_35", {"Information", "Информация", "Information", "Information", "Información", "Informazioni", "情報"}},
        {"IDS_36",
         {"Confirmation", "Подтверждение", "Bestätigung", "Confirmation", "Confirmación", "Conferma", "確認"}},
    };
    return texts;
}

// Caption keys of the kinds 0 to 3.
const char* const kCaptionKeys[] = {"IDS_33", "IDS_34", "IDS_35", "IDS_36"};

constexpr int kDialogIconSize = 48;
// The designed client area and the dialog's size limits.
constexpr int kDialogClientWidth = 307, kDialogClientHeight = 136;
// Sizes of the whole form in pixels. sizeLimits may raise the largest width for a wide button row.
constexpr int kMinWidth = 280, kMaxWidth = 640, kMinHeight = 140, kMaxHeight = 480;
// Height of pnlBtns. The main panel's designed height is 136 − 42 − 4 (bevel) = 90.
constexpr int kButtonPanelHeight = 42;

// The icon arrays and kCaptionKeys are indexed by the kind itself, so only kinds in this range may
// reach them.
bool validKind(int kind) { return kind >= mtWarning && kind <= mtConfirmation; }

// Uses the global skin's colour of that name when a non-empty skin is loaded. Otherwise, and as
// the skin's own fallback, it uses the system colour resolved to RGB.
TColor skinColor(const char* name, TColor fallback)
{
    const TspSkinData* skin = GlobalSkin();
    return skin && !skin->Empty() ? skin->SkinColors().Get(name, ColorToRGB(fallback)) : ColorToRGB(fallback);
}

// Shows the dialog over the active form (centred on the screen without one).
int showCentred(TFormMessageDlg& dialog)
{
    TCustomForm* active = Screen->ActiveForm();
    // Example: an active form at 100,100 sized 800 × 600 and a dialog of 323 × 175 give left 100 +
    // 238 = 338 and top 100 + 212 = 312.
    if (active && active != &dialog && active->Showing()) {
        // poDesigned keeps the bounds set here instead of letting the form place itself when
        // shown.
        dialog.SetPosition(poDesigned);
        dialog.SetBounds(active->Left() + (active->Width() - dialog.Width()) / 2,
                         active->Top() + (active->Height() - dialog.Height()) / 2, dialog.Width(), dialog.Height());
    } else {
        dialog.SetPosition(poScreenCenter);
    }
    return dialog.ShowModal();
}

} // namespace

TFormMessageDlg::TFormMessageDlg(TComponent* owner) : TForm(owner)
{
    Name = "FormMessageDlg";
    SetBorderStyle(bsDialog);
    SetBorderIcons({});
    Font()->SetName("Tahoma");
    Font()->SetHeight(-11);
    SetClientSize(kDialogClientWidth, kDialogClientHeight);
    KeyPreview = true;

    pnlMain = new TCustomControl(this);
    pnlMain->SetBounds(0, 0, kDialogClientWidth, kDialogClientHeight - kButtonPanelHeight - 4);
    pnlMain->SetParent(this);
    pnlMain->SetAlign(alClient);
    pnlMain->SetColor(skinColor("cWindow", clWindow));

    // The pointers are filled using the kind as index, so this order must follow the kind values 0
    // to 3.
    TDialogImage** icons[] = {&imgWarning, &imgError, &imgInformation, &imgConfirmation};
    for (int kind = mtWarning; kind <= mtConfirmation; ++kind) {
        auto* icon = new TDialogImage(this);
        // Top 21 is (90 − 48) / 2, the centre that placeIcons later recomputes for the panel's
        // real height.
        icon->SetBounds(kSpacing, 21, kDialogIconSize, kDialogIconSize);
        icon->SetPicture(MessageIcon(kind));
        // All four icons exist from the start; SetDialogKind shows at most one of them.
        icon->SetVisible(false);
        icon->SetParent(pnlMain);
        *icons[kind] = icon;
    }

    edMsg = new TMessageField(this);
    // The field begins to the right of the icon column. SetDialogKind moves it left when no icon
    // shows.
    edMsg->SetBounds(64, 8, 235, 57);
    edMsg->SetParent(pnlMain);
    edMsg->SetAnchors({akLeft, akTop, akRight});
    edMsg->SetCursor(crArrow);
    edMsg->SetColors(pnlMain->Color(), skinColor("cBtnText", clBtnText), skinColor("cHighLight", clHighlight));
    // A click arrives with the text of the clicked link, which is handed to OpenMessageLink.
    edMsg->OnLinkClick = [](const std::string& link) { OpenMessageLink(link); };

    chbCheck = new TspSkinCheckRadioBox(this);
    chbCheck->Name = "chbCheck";
    chbCheck->SetBounds(64, 71, 235, 18);
    // Hidden until ShowCheckBox. Anchored to the bottom, it stays under the message as the dialog
    // grows, while edMsgResizeRequest keeps the text above it.
    chbCheck->SetVisible(false);
    chbCheck->SetParent(pnlMain);
    chbCheck->SetAnchors({akLeft, akRight, akBottom});

    Bevel = new TspSkinBevel(this);
    Bevel->SetBounds(0, pnlMain->Height(), kDialogClientWidth, 4);
    Bevel->SetParent(this);
    Bevel->SetAlign(alBottom);

    pnlBtns = new TspSkinPanel(this);
    pnlBtns->SetBounds(0, kDialogClientHeight - kButtonPanelHeight, kDialogClientWidth, kButtonPanelHeight);
    pnlBtns->SetParent(this);
    pnlBtns->SetAlign(alBottom);
    // The resize handlers are attached only once pnlBtns exists. pnlMainResize reaches sizeLimits
    // through edMsgResizeRequest, and sizeLimits reads pnlBtns.
    pnlBtns->OnResize = [this](TObject* sender) { pnlBtnsResize(sender); };
    pnlMain->OnResize = [this](TObject* sender) { pnlMainResize(sender); };

    // Ticks once a second. DoShow enables it only when a countdown was set.
    Timer = new TTimer(this);
    Timer->SetEnabled(false);
    Timer->SetInterval(1000);
    Timer->OnTimer = [this](TObject* sender) { TimerTimer(sender); };

    siLang1 = MakeDialogLang(this, "FormMessageDlg", messageTexts());

    const DialogSkin skin = MakeDialogSkin(this);
    DynamicSkinForm = skin.Form;
    FormShadow = skin.Shadow;
}

TFormMessageDlg::~TFormMessageDlg()
{
    // The timer is stopped first, so no tick runs TimerTimer on a form being torn down.
    Destroying();
    Timer->SetEnabled(false);
    if (FormMessageDlg == this)
        FormMessageDlg = nullptr;
}

TRect TFormMessageDlg::sizeLimits() const
{
    // The button row may widen the dialog beyond its usual largest width; nothing
    // grows it past the screen.
    const TRect work = Screen->WorkAreaRect();
    // The form width the button row needs: the form's width outside pnlBtns plus the row. Example:
    // form 323, panel 307 and row 442 give 458.
    const int buttonsWidth = Width() - pnlBtns->Width() + buttonRowWidth();
    // Examples on a 1920-pixel work area: a row needing 458 gives a largest width of 640, and one
    // needing 700 gives 700. On a 600-pixel work area the largest width is 600. The outer max
    // keeps it at 280 or more, so clamp always gets lo ≤ hi.
    const int maxWidth = std::max(kMinWidth, std::min(std::max(kMaxWidth, buttonsWidth), work.Width()));
    const int maxHeight = std::max(kMinHeight, std::min(kMaxHeight, work.Height()));
    // A rectangle used as four numbers: left and top hold the least width and height, right and
    // bottom the largest.
    return {kMinWidth, kMinHeight, maxWidth, maxHeight};
}

void TFormMessageDlg::growWithin(int width, int height)
{
    const TRect limits = sizeLimits();
    // This clamps rather than only grows, so a request under the minimum is also raised to 280 ×
    // 140.
    SetBounds(Left(), Top(), std::clamp(width, limits.left, limits.right),
              std::clamp(height, limits.top, limits.bottom));
}

void TFormMessageDlg::SetMessageText(const std::string& text)
{
    edMsg->SetMessage(text);
    if (edMsg->SingleLine()) {
        // d is the field's spare width beyond the line, less one spacing. The dialog loses d in
        // width and d / kAspect in height. Example: d = 63 makes it 63 narrower and 63 / 1.96875 =
        // 32 shorter, before clamping to the limits.
        const int d = edMsg->ClientWidth() - edMsg->LineWidth() - kSpacing;
        growWithin(Width() - d, static_cast<int>(std::trunc(Height() - d / kAspect)));
    }
    // Runs in every case, because the width change above alters the wrapping.
    edMsgResizeRequest();
}

void TFormMessageDlg::SetDialogKind(int kind)
{
    TDialogImage* icons[] = {imgWarning, imgError, imgInformation, imgConfirmation};
    // Every icon is hidden first, so after a change only the new kind's icon shows.
    for (TDialogImage* icon : icons)
        icon->SetVisible(false);
    if (validKind(kind)) {
        kind_ = kind;
        icons[kind]->SetVisible(true);
        placeIcons();
    } else {
        kind_ = mtCustom;
        // Without an icon the field takes over the icon column: it starts at 14 and leaves 14 on
        // the panel's right.
        edMsg->SetBounds(2 * kSpacing, edMsg->Top(), pnlMain->Width() - 4 * kSpacing, edMsg->Height());
    }
    RebuildCaption();
    // Refits the text because the field's width may have changed.
    edMsgResizeRequest();
}

void TFormMessageDlg::SetCountdown(int seconds)
{
    // A negative count becomes 0, which means no countdown.
    countdown_ = std::max(seconds, 0);
    RebuildCaption();
}

void TFormMessageDlg::RebuildCaption()
{
    // Example: kind 0 with 5 seconds left gives the translated "Warning" plus " (5)". Kind
    // mtCustom uses the application's title instead.
    std::string caption = validKind(kind_) ? siLang1->GetTextOrDefault(kCaptionKeys[kind_]) : Application->Title;
    if (countdown_ > 0)
        caption += " (" + std::to_string(countdown_) + ")";
    SetCaption(caption);
}

void TFormMessageDlg::ShowCheckBox(bool checked, const std::string& caption)
{
    // An empty caption keeps the one the language table gives chbCheck.
    if (!caption.empty())
        chbCheck->SetCaption(caption);
    chbCheck->SetChecked(checked);
    chbCheck->SetVisible(true);
    // The visible box takes its height from the message's room, so the text is refitted.
    edMsgResizeRequest();
}

// A hidden box reports false whatever its state, so KZMMessageDlgEx hands back false when no box
// was shown.
bool TFormMessageDlg::CheckBoxChecked() const { return chbCheck->Visible() && chbCheck->Checked(); }

void TFormMessageDlg::CreateStandardButtons(TMsgDlgButtons buttons)
{
    // The table's order, not the bit order, fixes the buttons' left-to-right order. Bits missing
    // from this table, such as mbSave, make no button. Retry reads "Retry..." here (IDS_8), while
    // the extended table uses IDS_25.
    static const std::vector<ButtonKind> table = {
        {mbOK, "IDS_1", mrOk},       {mbYes, "IDS_2", mrYes},         {mbYesToAll, "IDS_3", mrYesToAll},
        {mbNo, "IDS_4", mrNo},       {mbNoToAll, "IDS_5", mrNoToAll}, {mbCancel, "IDS_6", mrCancel},
        {mbAbort, "IDS_7", mrAbort}, {mbRetry, "IDS_8", mrRetry},     {mbIgnore, "IDS_9", mrIgnore},
        {mbHelp, "IDS_10", mrHelp},  {mbAll, "IDS_11", mrAll},
    };
    createButtons(buttons, table);
    // The first button created gets the focus. With no bits set there are no buttons, so nothing
    // is focused.
    focusButton_ = buttons_.empty() ? nullptr : buttons_.front();
    finishButtons();
}

void TFormMessageDlg::CreateExtendedButtons(TMsgDlgButtons buttons, const TStrings& customButtons, int defaultButton)
{
    // Here Cancel comes last, after all the other bits.
    static const std::vector<ButtonKind> table = {
        {mbOK, "IDS_1", mrOk},
        {mbYes, "IDS_2", mrYes},
        {mbYesToAll, "IDS_3", mrYesToAll},
        {mbNo, "IDS_4", mrNo},
        {mbNoToAll, "IDS_5", mrNoToAll},
        {mbSave, "IDS_18", mrSave},
        {mbSaveAll, "IDS_19", mrSaveAll},
        {mbSaveAs, "IDS_20", mrSaveAs},
        {mbNotSave, "IDS_21", mrNotSave},
        {mbOpen, "IDS_22", mrOpen},
        {mbOpenFolder, "IDS_23", mrOpenFolder},
        {mbAbort, "IDS_7", mrAbort},
        {mbRetry, "IDS_25", mrRetry},
        {mbIgnore, "IDS_9", mrIgnore},
        {mbHelp, "IDS_10", mrHelp},
        {mbAll, "IDS_11", mrAll},
        {mbCancel, "IDS_6", mrCancel},
    };
    createButtons(buttons, table);
    // Custom captions follow the bit buttons, and the i-th one answers 20 + i.
    for (int i = 0; i < customButtons.Count(); ++i)
        addButton(customButtons[i], mrCustomButton + i);
    const int count = static_cast<int>(buttons_.size());
    // A defaultButton out of range falls back to the first button. Example: with two bit buttons
    // and one custom button, 2 picks the custom one and 5 picks the first. With no buttons,
    // focusButton_ is left as it was.
    if (count > 0)
        focusButton_ =
            buttons_[static_cast<std::size_t>(defaultButton >= 0 && defaultButton < count ? defaultButton : 0)];
    finishButtons();
}

void TFormMessageDlg::createButtons(TMsgDlgButtons buttons, const std::vector<ButtonKind>& table)
{
    for (const ButtonKind& kind : table)
        if (buttons.Contains(kind.bit))
            addButton(siLang1->GetTextOrDefault(kind.key), kind.result);
}

void TFormMessageDlg::addButton(const std::string& caption, TModalResult result)
{
    // Created without a parent; finishButtons sizes, skins and parents it.
    auto* button = new TspSkinButton(this);
    button->SetCaption(caption);
    // Tag holds the modal result that a click, Enter or Space on this button returns.
    button->Tag = result;
    buttons_.push_back(button);
}

void TFormMessageDlg::finishButtons()
{
    for (TspSkinButton* button : buttons_) {
        // Centred vertically in the panel at (42 − 23) / 2 = 9. FitToText may then widen a button
        // whose caption needs more than 80.
        button->SetBounds(0, (pnlBtns->Height() - kButtonHeight) / 2, kButtonWidth, kButtonHeight);
        button->SetTabStop(true);
        button->SetSkinDataName("resizebutton");
        button->SetSkinData(GlobalSkin());
        button->SetParent(pnlBtns);
        button->FitToText();
        // Setting the modal result ends ShowModal with this button's result.
        button->OnClick = [this, button](TObject*) { SetModalResult(button->Tag); };
    }
    const int total = buttonRowWidth();
    // When the row is wider than the panel, the dialog widens by the difference, as far as
    // sizeLimits allows for the row. The call below then lays out the row even when no resize
    // happened.
    if (pnlBtns->Width() < total)
        growWithin(Width() + total - pnlBtns->Width(), Height());
    pnlBtnsResize(pnlBtns);
}

void TFormMessageDlg::pnlBtnsResize(TObject*)
{
    // The row is centred, with the first button one spacing in from the row's left edge. Example:
    // three 80-pixel buttons make a row of 7 + 3 × 87 = 268. In a 307 panel they start at 19 + 7 =
    // 26, then 113 and 200.
    int left = (pnlBtns->Width() - buttonRowWidth()) / 2 + kSpacing;
    for (TspSkinButton* button : buttons_) {
        button->SetLeft(left);
        left += button->Width() + kSpacing;
    }
}

int TFormMessageDlg::buttonRowWidth() const
{
    int width = kSpacing;
    for (const TspSkinButton* button : buttons_)
        width += button->Width() + kSpacing;
    return width;
}

void TFormMessageDlg::placeIcons()
{
    // All four icons are placed, visible or not, so a later change of kind finds its icon already
    // centred.
    for (TDialogImage* icon : {imgWarning, imgError, imgInformation, imgConfirmation})
        icon->SetTop((pnlMain->Height() - icon->Height()) / 2);
}

void TFormMessageDlg::pnlMainResize(TObject*)
{
    placeIcons();
    edMsgResizeRequest();
}

void TFormMessageDlg::edMsgResizeRequest()
{
    // growWithin below resizes pnlMain, whose OnResize calls back into this method. The flag makes
    // that nested call return at once.
    if (fitting_)
        return;
    fitting_ = true;
    const auto checkHeight = [this] { return chbCheck->Visible() ? chbCheck->Height() : 0; };
    // The dialog grows by half of what the text lacks at a time (keeping its shape)
    // until the text fits or the dialog is as large as it may be. The half is rounded up:
    // a last pixel left lacking would make a text that fits scroll.
    for (;;) {
        // The room for the text is the panel's height, less the check box and 20 pixels of margin.
        const int excess = edMsg->ContentHeight() - (pnlMain->Height() - checkHeight() - 20);
        if (excess <= 0)
            break;
        const TRect before = BoundsRect();
        // Example: a text 31 pixels too tall makes the dialog 16 taller, say 175 → 191, and at
        // least trunc(191 × 1.96875) = 376 wide. The wider field wraps into fewer lines, so the
        // next pass measures again.
        const int height = Height() + (excess + 1) / 2;
        growWithin(std::max(Width(), static_cast<int>(std::trunc(height * kAspect))), height);
        // Unchanged bounds mean the limits are reached, which ends the loop for a text that cannot
        // fit.
        if (BoundsRect() == before)
            break;
    }
    fitting_ = false;
    // What does not fit scrolls.
    const int room = std::max(pnlMain->Height() - checkHeight() - 20, 1);
    const int height = std::clamp(edMsg->ContentHeight(), 1, room);
    // The field is as tall as its text, up to the room, and centred in the space above the check
    // box. Example: a 90-pixel panel with no box and 40 pixels of text gives top 25. A 200-pixel
    // text gives a field 70 tall at top 10, which scrolls.
    edMsg->SetBounds(edMsg->Left(), (pnlMain->Height() - checkHeight() - height) / 2, edMsg->Width(), height);
}

void TFormMessageDlg::TimerTimer(TObject*)
{
    // Example: a countdown of 3 shows (2) and then (1) on the first two ticks. The third tick
    // closes the dialog with mrCancel (2), and the caption loses the count.
    --countdown_;
    if (countdown_ <= 0) {
        countdown_ = 0;
        Timer->SetEnabled(false);
        SetModalResult(mrCancel);
    }
    RebuildCaption();
}

void TFormMessageDlg::DoShow()
{
    // The timer starts only here, so the countdown must be set before the dialog is shown.
    if (countdown_ > 0)
        Timer->SetEnabled(true);
    TForm::DoShow();
    // Focus is set after the base class has shown the form. CanFocus guards against a button that
    // cannot take it.
    if (focusButton_ && focusButton_->CanFocus())
        focusButton_->SetFocus();
}

void TFormMessageDlg::KeyDown(WORD& key, TShiftState shift)
{
    // KeyPreview lets the form see keys before the focused control does. The base handler runs
    // first and may already have cleared key.
    TForm::KeyDown(key, shift);
    if (key == VK_ESCAPE) {
        // Zeroing key consumes it.
        key = 0;
        SetModalResult(mrCancel);
        return;
    }
    if (key == VK_RETURN || key == VK_SPACE) {
        // The focused button is pressed.
        const auto focused =
            std::find_if(buttons_.begin(), buttons_.end(), [](TspSkinButton* b) { return b->Focused(); });
        // Enter or Space with no button focused passes on untouched.
        if (focused != buttons_.end()) {
            key = 0;
            SetModalResult((*focused)->Tag);
        }
    }
}

int KZMMessageDlg(const std::string& text, int kind, TMsgDlgButtons buttons)
{
    // With no owner, the unique_ptr frees the dialog when the call returns.
    const auto dialog = std::make_unique<TFormMessageDlg>(nullptr);
    // The order matters: the kind may narrow or widen the field and refit the text, and the
    // buttons may widen the dialog last of all.
    dialog->SetMessageText(text);
    dialog->SetDialogKind(kind);
    dialog->CreateStandardButtons(buttons);
    return showCentred(*dialog);
}

int KZMMessageDlgEx(const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params)
{
    const auto dialog = std::make_unique<TFormMessageDlg>(nullptr);
    // The check box and countdown are set before the text, so the text is fitted with the box's
    // height already taken.
    if (params) {
        if (params->ShowCheckBox)
            dialog->ShowCheckBox(params->Checked, params->CheckBoxCaption);
        if (params->AutoClose)
            dialog->SetCountdown(params->Timeout);
    }
    dialog->SetMessageText(text);
    dialog->SetDialogKind(kind);
    // With no params there are no custom buttons, and the first button gets the focus.
    const TStringList none;
    dialog->CreateExtendedButtons(buttons, params ? params->CustomButtons : none, params ? params->DefaultButton : 0);
    const int result = showCentred(*dialog);
    // Read after ShowModal returns, while the dialog still exists.
    if (params)
        params->Checked = dialog->CheckBoxChecked();
    return result;
}

void CloseOpenMessageDlgs()
{
    // Close on a modal form ends its ShowModal with mrCancel, the same result the close box gives.
    // Dialogs that are not modal are left alone.
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* dialog = dynamic_cast<TFormMessageDlg*>(Screen->Forms(i)); dialog && dialog->Modal())
            dialog->Close();
}
