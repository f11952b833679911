#pragma once
// The program's message box: a skinned modal dialog with the message, an icon for its
// kind, a centred row of buttons chosen by a set of bits (the standard set, an extended
// set and free captions), an optional check box and an optional countdown that closes
// it by itself. Every question and error of the program goes through the two entry
// functions; each call makes its own dialog, shows it modally and frees it.
//
//   if (KZMMessageDlg(text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}) == mrYes) ...
//
//   tagTKZMMsgDlgParams params;
//   params.CustomButtons.Add("Open the page");
//   const int answer = KZMMessageDlgEx(text, mtInformation, TMsgDlgButtons{mbOK}, &params);
//   // answer: a button's modal result, 20 + i for custom button i, 2 for Escape,
//   // closing the window or the end of the countdown
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"

#include <cstdint>
#include <string>
#include <vector>

class TDialogImage;
class TKZMFormShadow;
class TMessageField;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;
class TspSkinCheckRadioBox;
class TspSkinPanel;

// The kinds of message (TMsgDlgType) and the button bits (TMsgDlgButtons) are the class
// library's; this dialog also shows the extended bits 11 to 16.

// Modal results of the extended buttons (the standard ones are mrOk ... mrYesToAll, 11 for Help).
constexpr TModalResult mrHelp = 11;
constexpr TModalResult mrSave = 12;
constexpr TModalResult mrSaveAll = 13;
constexpr TModalResult mrSaveAs = 14;
constexpr TModalResult mrNotSave = 15;
constexpr TModalResult mrOpen = 16;
constexpr TModalResult mrOpenFolder = 17;
// Custom button i answers mrCustomButton + i.
constexpr TModalResult mrCustomButton = 20;

// The optional parameters of KZMMessageDlgEx.
struct tagTKZMMsgDlgParams {
    bool ShowCheckBox = false;
    // In: the state of the check box when it is shown. Out: its state when the dialog
    // closed (false when it was not shown).
    bool Checked = false;
    // The check box's caption when not empty (else "Don't show this message again").
    std::string CheckBoxCaption;
    // Count Timeout seconds down in the caption and then close with 2 (none for 0 or less).
    bool AutoClose = false;
    int Timeout = 10;
    // One caption per extra button, after the bit buttons.
    TStringList CustomButtons;
    // The button that gets the focus, by creation order over all buttons (the first when
    // out of range).
    int DefaultButton = 0;
};

// Shows a message with the standard buttons; kind mtWarning ... mtConfirmation, any
// other value shows no icon and the application's title as caption.
int KZMMessageDlg(const std::string& text, int kind, TMsgDlgButtons buttons);
// The same with the extended set and the optional parameters (params may be null).
int KZMMessageDlgEx(const std::string& text, int kind, TMsgDlgButtons buttons, tagTKZMMsgDlgParams* params);
// Ends every message dialog on screen as its close box does (result 2): for a question whose
// matter has gone while it was open.
void CloseOpenMessageDlgs();

class TFormMessageDlg : public TForm {
public:
    explicit TFormMessageDlg(TComponent* owner);
    ~TFormMessageDlg() override;

    // Layout of the button row; a button whose caption needs more is wider.
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 23;
    static constexpr int kSpacing = 7;
    // The dialog keeps about this width-to-height ratio as it grows.
    static constexpr double kAspect = 1.96875;

    TCustomControl* pnlMain;
    TDialogImage* imgWarning;
    TDialogImage* imgError;
    TDialogImage* imgInformation;
    TDialogImage* imgConfirmation;
    TMessageField* edMsg;
    TspSkinCheckRadioBox* chbCheck;
    TspSkinBevel* Bevel;
    TspSkinPanel* pnlBtns;
    TspDynamicSkinForm* DynamicSkinForm;
    TTimer* Timer;
    TsiLang* siLang1;
    TKZMFormShadow* FormShadow;

    // The message; a one-line text fits the dialog to its width, a longer one grows it
    // up to its largest size and scrolls beyond.
    void SetMessageText(const std::string& text);
    // Icon and caption of a kind; any kind but 0 to 3 means none.
    void SetDialogKind(int kind);
    int DialogKind() const { return kind_; }
    // Seconds left in the countdown (0: none); set before showing.
    void SetCountdown(int seconds);
    int Countdown() const { return countdown_; }
    void ShowCheckBox(bool checked, const std::string& caption);
    bool CheckBoxChecked() const;
    void CreateStandardButtons(TMsgDlgButtons buttons);
    void CreateExtendedButtons(TMsgDlgButtons buttons, const TStrings& customButtons, int defaultButton);
    // The buttons in creation order (left to right).
    const std::vector<TspSkinButton*>& Buttons() const { return buttons_; }
    // The button that gets the focus when the dialog shows, or null.
    TspSkinButton* FocusButton() const { return focusButton_; }

    // One second of the countdown (the timer's tick).
    void TimerTimer(TObject* sender);
    void RebuildCaption();

protected:
    void DoShow() override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    // The buttons side by side with the spacing around each.
    int buttonRowWidth() const;
    struct ButtonKind {
        TMsgDlgBtn bit;
        const char* key;
        TModalResult result;
    };
    void createButtons(TMsgDlgButtons buttons, const std::vector<ButtonKind>& table);
    void addButton(const std::string& caption, TModalResult result);
    void finishButtons();
    void pnlBtnsResize(TObject* sender);
    void pnlMainResize(TObject* sender);
    void edMsgResizeRequest();
    void placeIcons();
    void growWithin(int width, int height);
    TRect sizeLimits() const;

    int kind_ = mtCustom;
    int countdown_ = 0;
    std::vector<TspSkinButton*> buttons_;
    TspSkinButton* focusButton_ = nullptr;
    bool fitting_ = false;
};

// The instance start-up makes with the other forms; the entry functions never show
// it (each call makes its own).
extern TFormMessageDlg* FormMessageDlg;
