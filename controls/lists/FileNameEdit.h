#pragma once
// A skinned one-line edit for a full file name, a bare file name or a folder name. It
// refuses characters that names cannot hold, repairs pasted text, checks the drive,
// network names, reserved device names, blanks around separators and doubled separators
// after every change, and explains each problem in a hint window under the edit (with a
// beep where the user typed or pasted something wrong). Its button (ButtonMode) opens a
// save dialog or the folder dialog. The rules are those of Windows names or of POSIX
// names (Rules; POSIX on this system): see docs/list-controls.md. User-interface thread
// only.
#include "platform/skin/SkinCustomEdit.h"

#include <functional>
#include <memory>
#include <string>

class TApplicationEvents;
class TSaveDialog;
class TspSkinHintWindow;
class TTimer;
class TCustomForm;

enum TFileNameType { fntFullName, fntFileNameOnly, fntDirectoryName };

// Windows names: drive letters and "\\server\share" network names, '\' separates, the
// characters "*/:<>?| and the device names (CON, COM1 ...) are refused. POSIX names: '/'
// separates and only NUL is refused; a full name is absolute on a mount of an accepted
// kind.
enum TFileNameRules { fnrWindows, fnrPosix };

class TNotifications : public TPersistent {
public:
    bool Beep = true;
    // Show the hint for reserved device names (the name fails all the same).
    bool ReservedWordEnabled = true;
    // Show hints at all.
    bool ToolTip = true;
};

class TKZMFileNameMessages : public TPersistent {
public:
    std::string CheckDrive = "Name must contain disc or network path.";
    std::string ErrorDelimiter = "A file name cannot contain \\\\.";
    std::string ErrorDriveName = "Wrong drive name.";
    std::string ErrorNetName = "Wrong network name.";
    std::string FollowingCharacters = "A file name cannot contain any of the following characters: \\/:*?\"<>|";
    // The same hint under POSIX rules, which refuse only '/' (in a bare name) and NUL.
    std::string FollowingCharactersPosix = "A file name cannot contain the character /.";
    std::string ReservedWord = "Name cannot contain reserved words.";
    std::string Spacings = "Name cannot contain spacings.";
};

// The edit, the text concerned, and whether to go on (true on entry; false cancels the
// cut or paste, or rejects the name on focus exit).
using TFileNameEvent = std::function<void(TObject* Sender, const std::string& fileName, bool& hasThumb)>;
// The drive type (KZMUTILS::DRIVE_...) of a drive root "X:\" (Windows rules) or of the
// mount that holds an absolute path (POSIX rules).
using TDriveTypeResolver = std::function<int(const std::string& path)>;

class TKZMFileNameEdit : public TspSkinCustomEdit {
public:
    explicit TKZMFileNameEdit(TComponent* owner);
    ~TKZMFileNameEdit() override;

    bool AllowSelectCd() const { return allowSelectCd_; }
    void SetAllowSelectCd(bool allow);
    std::string DialogCaption;
    TFileNameType FileNameType() const { return fileNameType_; }
    // fntFileNameOnly turns ButtonMode off first.
    void SetFileNameType(TFileNameType type);
    TFileNameRules Rules() const { return rules_; }
    void SetRules(TFileNameRules rules);
    TNotifications* Notifications() const { return notifications_.get(); }
    TKZMFileNameMessages* WarningMessages() const { return messages_.get(); }
    // Replaces how drive types are found (tests); null restores the system's answer
    // (none for drive letters, which this system does not have).
    void SetDriveTypeResolver(TDriveTypeResolver resolver);

    TFileNameEvent OnCut;
    TFileNameEvent OnPaste;
    TFileNameEvent OnWarning;

    // The whole check; true when the name passes. Hides the hint first and shows the
    // hint of the first rule that fails.
    bool CheckFileName(const std::string& name);
    bool CheckDriveName(const std::string& name);
    bool CheckReservedWord(const std::string& name);
    bool CheckPath(const std::string& name);
    // Repairs a name; true when anything was changed.
    bool CorrectingName(std::string& name) const;
    // Whether a character can be typed into a name at all.
    bool IsValidKey(char32_t ch) const;

    // Shows the text in the hint window hanging under the edit at client X; with
    // startTimer it hides after about five seconds.
    void ShowHintWindow(int x, const std::string& text, bool startTimer);
    void HideHintWindow();
    // Beeps unless Notifications()->Beep is off.
    void Notify();
    TspSkinHintWindow* HintWindow() const { return hintWindow_; }
    TTimer* HintTimer() const { return timer_; }
    // The last text that passed the check when the edit took the focus.
    const std::string& LastValidText() const { return lastValid_; }

protected:
    void Change() override;
    void Dispatch(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void OnTimer(TObject* sender);
    void FindParentForm();
    void watchForm();
    void unwatchForm();
    void focusEntered();
    void focusLeft();
    bool acceptsChar(char32_t ch);
    void paste();
    void cut();
    void openDialog();
    int driveType(const std::string& path) const;
    char separator() const { return rules_ == fnrWindows ? '\\' : '/'; }
    bool checkWindowsDrive(const std::string& name);
    bool checkPosixDrive(const std::string& name);
    // The hint for a refused character or a repaired paste, of the rules in force.
    const std::string& refusedCharactersHint() const;
    bool designing() const { return ComponentState().Contains(csDesigning); }

    bool allowSelectCd_ = false;
    std::string lastValid_;
    int hintTicks_ = 5;
    TFileNameType fileNameType_ = fntFullName;
    // This system's own names.
    TFileNameRules rules_ = fnrPosix;
    std::unique_ptr<TNotifications> notifications_;
    int tickCount_ = 0;
    std::unique_ptr<TKZMFileNameMessages> messages_;
    TCustomForm* parentForm_ = nullptr;
    int formWatcher_ = 0;
    TSaveDialog* saveDialog_ = nullptr;
    TTimer* timer_ = nullptr;
    TspSkinHintWindow* hintWindow_ = nullptr;
    std::unique_ptr<TApplicationEvents> applicationEvents_;
    TDriveTypeResolver driveTypeResolver_;
};
