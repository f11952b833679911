/*
 * Validates a full file name, a bare file name or a folder name in a skinned edit, under Windows
 * or POSIX rules. Dispatch screens typed characters through acceptsChar and replaces paste and cut
 * with versions that repair and limit the text. Every Change runs CheckFileName, which tries the
 * drive, the device names and the separators in turn and shows the hint of the first failure under
 * the edit. A hint goes away on the next check, after hintTicks_ one-second ticks when timed, on
 * application deactivation, or when the parent form moves or resizes. focusEntered sets up the
 * application events and the form watcher; focusLeft, the form's removal or the destructor take
 * them down.
 */
#include "controls/lists/FileNameEdit.h"

#include "foundation/DriveUtils.h"
#include "foundation/ShellFolders.h"
#include "platform/skin/SkinHintWindow.h"
#include "platform/vcl/ApplicationEvents.h"
#include "platform/vcl/Beep.h"
#include "platform/vcl/Clipboard.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/SaveDialog.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Windows device names, matched against each path part in ASCII upper case, either whole or
// followed by a dot.
constexpr std::array<std::string_view, 23> kDeviceNames = {
    "CON",  "PRN",  "AUX",  "CLOCK$", "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2",   "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9"};

// What the text entry holds at most when its MaxLength sets no limit.
constexpr std::size_t kTextLimit = 32767;

// A byte of the form 10xxxxxx continues a UTF-8 character, so skipping such bytes counts
// characters rather than bytes.
bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The text cut after that many characters.
std::string firstCharacters(const std::string& text, std::size_t count)
{
    // Returns the bytes before the lead byte of character number count, counted from zero. For
    // example, "aéb" with count 2 stops at 'b' and gives "aé". Text of count characters or fewer
    // comes back whole.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!isContinuationByte(text[i]) && seen++ == count)
            return text.substr(0, i);
    return text;
}

bool isControlOrBlank(char c) { return static_cast<unsigned char>(c) <= ' ' || c == '\x7f'; }

// Unlike isControlOrBlank, the space itself passes, so CorrectingName keeps blanks inside a name.
bool isControl(char c) { return static_cast<unsigned char>(c) < ' ' || c == '\x7f'; }

std::string upperAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A and B are not drive letters here, so "A:\x" is not in letter form and gets the CheckDrive
// hint.
bool isDriveLetter(char c) { return (c >= 'C' && c <= 'Z') || (c >= 'c' && c <= 'z'); }

bool acceptedDrive(int type, bool allowCd)
{
    return type == KZMUTILS::DRIVE_REMOVABLE || type == KZMUTILS::DRIVE_FIXED ||
           (type == KZMUTILS::DRIVE_CDROM && allowCd);
}

// Mounts a POSIX name may lie on: besides Windows' kinds, network and memory file
// systems (a network name is fine under Windows rules too, and /tmp is often in memory).
bool acceptedMount(int type, bool allowCd)
{
    return acceptedDrive(type, allowCd) || type == KZMUTILS::DRIVE_REMOTE || type == KZMUTILS::DRIVE_RAMDISK;
}

// Empty or relative paths get DRIVE_NO_ROOT_DIR, which acceptedDrive and acceptedMount both
// refuse. A root such as "C:\" is relative here, so with this resolver every drive-letter name
// fails with ErrorDriveName.
int systemDriveType(const std::string& path)
{
    // Drive letters do not exist here: only absolute paths name a mount.
    return !path.empty() && path[0] == '/' ? KZMUTILS::GetDriveType(path) : KZMUTILS::DRIVE_NO_ROOT_DIR;
}

} // namespace

// The dialog, timer and hint window take this edit as owner. The timer starts off and ticks each
// second, so with hintTicks_ at five a timed hint stays about five seconds.
TKZMFileNameEdit::TKZMFileNameEdit(TComponent* owner)
    : TspSkinCustomEdit(owner), notifications_(std::make_unique<TNotifications>()),
      messages_(std::make_unique<TKZMFileNameMessages>()), driveTypeResolver_(systemDriveType)
{
    saveDialog_ = new TSaveDialog(this);
    timer_ = new TTimer(this);
    timer_->SetEnabled(false);
    timer_->SetInterval(1000);
    timer_->OnTimer = [this](TObject* sender) { OnTimer(sender); };
    hintWindow_ = new TspSkinHintWindow(this);
}

TKZMFileNameEdit::~TKZMFileNameEdit()
{
    // The application events and the form watcher hold lambdas that call this edit, so they are
    // dropped before the free notification on the form is removed.
    Destroying();
    applicationEvents_.reset();
    unwatchForm();
    if (parentForm_)
        parentForm_->RemoveFreeNotification(this);
}

void TKZMFileNameEdit::SetAllowSelectCd(bool allow)
{
    // Each setter ignores an unchanged value and otherwise rechecks the current text, so the hint
    // follows the new setting at once.
    if (allow == allowSelectCd_)
        return;
    allowSelectCd_ = allow;
    CheckFileName(Text());
}

void TKZMFileNameEdit::SetFileNameType(TFileNameType type)
{
    if (type == fileNameType_)
        return;
    if (type == fntFileNameOnly)
        SetButtonMode(false);
    fileNameType_ = type;
    CheckFileName(Text());
}

void TKZMFileNameEdit::SetRules(TFileNameRules rules)
{
    if (rules == rules_)
        return;
    rules_ = rules;
    CheckFileName(Text());
}

void TKZMFileNameEdit::SetDriveTypeResolver(TDriveTypeResolver resolver)
{
    // An empty function is replaced by systemDriveType, so driveType always has a target to call.
    driveTypeResolver_ = resolver ? std::move(resolver) : TDriveTypeResolver(systemDriveType);
}

int TKZMFileNameEdit::driveType(const std::string& path) const { return driveTypeResolver_(path); }

// ---------------------------------------------------------------- the rules

bool TKZMFileNameEdit::IsValidKey(char32_t ch) const
{
    // Under POSIX rules every character but NUL can be typed; acceptsChar refuses '/' only in bare
    // names. Under Windows rules '\' passes as the separator, and control characters pass here
    // too.
    if (rules_ == fnrPosix)
        return ch != 0;
    switch (ch) {
    case '"':
    case '*':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '|': return false;
    default: return true;
    }
}

const std::string& TKZMFileNameEdit::refusedCharactersHint() const
{
    return rules_ == fnrWindows ? messages_->FollowingCharacters : messages_->FollowingCharactersPosix;
}

bool TKZMFileNameEdit::CheckFileName(const std::string& name)
{
    HideHintWindow();
    // Names under two characters, such as "C" or "/", pass without any rule.
    if (characterCount(name) < 2)
        return true;
    // Bare names meet only the device-name rule. The first failing check ends the run, so only its
    // hint shows.
    if (fileNameType_ != fntFileNameOnly && !CheckDriveName(name))
        return false;
    if (!CheckReservedWord(name))
        return false;
    return fileNameType_ == fntFileNameOnly || CheckPath(name);
}

bool TKZMFileNameEdit::CheckDriveName(const std::string& name)
{
    return rules_ == fnrWindows ? checkWindowsDrive(name) : checkPosixDrive(name);
}

bool TKZMFileNameEdit::checkWindowsDrive(const std::string& name)
{
    // A network name passes here; CheckPath checks its server and share.
    if (name.rfind("\\\\", 0) == 0)
        return true;
    // Letter form is "X:" alone or "X:" followed by '\'. "C:foo" is not in letter form and gets
    // CheckDrive, while a letter form on a refused drive kind gets ErrorDriveName. The type is
    // asked of the root, e.g. "D:\".
    const bool letterForm =
        name.size() >= 2 && isDriveLetter(name[0]) && name[1] == ':' && (name.size() == 2 || name[2] == '\\');
    if (letterForm && acceptedDrive(driveType(name.substr(0, 2) + "\\"), allowSelectCd_))
        return true;
    ShowHintWindow(0, letterForm ? messages_->ErrorDriveName : messages_->CheckDrive, false);
    return false;
}

bool TKZMFileNameEdit::checkPosixDrive(const std::string& name)
{
    // Full POSIX names must be absolute. The whole name goes to the resolver, which answers for
    // the mount holding it.
    if (name.empty() || name[0] != '/') {
        ShowHintWindow(0, messages_->CheckDrive, false);
        return false;
    }
    if (acceptedMount(driveType(name), allowSelectCd_))
        return true;
    ShowHintWindow(0, messages_->ErrorDriveName, false);
    return false;
}

bool TKZMFileNameEdit::CheckReservedWord(const std::string& name)
{
    // POSIX names have no device names.
    if (rules_ == fnrPosix)
        return true;
    // Each part between backslashes is tested, empty ones included. In "C:\Temp\con.txt" the part
    // "CON.TXT" is CON followed by a dot and fails, while "CONSOLE" or "COM10" pass. The loop ends
    // when start passes the end.
    const std::string upper = upperAscii(name);
    std::size_t start = 0;
    while (start <= upper.size()) {
        const std::size_t end = std::min(upper.find('\\', start), upper.size());
        const std::string_view part(upper.data() + start, end - start);
        for (std::string_view device : kDeviceNames) {
            if (part == device || (part.size() > device.size() && part.substr(0, device.size()) == device &&
                                   part[device.size()] == '.')) {
                // Turning ReservedWordEnabled off only hides the hint; the name still fails.
                if (notifications_->ReservedWordEnabled)
                    ShowHintWindow(CaretPos().x, messages_->ReservedWord, false);
                return false;
            }
        }
        start = end + 1;
    }
    return true;
}

bool TKZMFileNameEdit::CheckPath(const std::string& name)
{
    const char sep = separator();
    const std::string doubled(2, sep);
    bool doubledSeparator = false;
    // After "\\", a third leading backslash or a doubled one further on marks a doubled separator.
    // Otherwise a server and a non-empty share are required, so "\\srv" and "\\srv\" get
    // ErrorNetName and "\\srv\share" passes.
    if (rules_ == fnrWindows && name.rfind("\\\\", 0) == 0) {
        const std::string rest = name.substr(2);
        doubledSeparator = rest.find(doubled) != std::string::npos || (!rest.empty() && rest[0] == '\\');
        const std::size_t inner = rest.find('\\');
        if (!doubledSeparator && (inner == std::string::npos || inner + 1 == rest.size())) {
            ShowHintWindow(CaretPos().x, messages_->ErrorNetName, false);
            return false;
        }
    } else if (rules_ == fnrPosix) {
        // Windows names without the network prefix are not searched for doubled separators; POSIX
        // names are searched anywhere.
        doubledSeparator = name.find(doubled) != std::string::npos;
    }
    // A blank on either side of any separator fails before the doubled-separator test, so "a
    // /b//c" reports Spacings.
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != sep)
            continue;
        if ((i > 0 && name[i - 1] == ' ') || (i + 1 < name.size() && name[i + 1] == ' ')) {
            ShowHintWindow(CaretPos().x, messages_->Spacings, false);
            return false;
        }
    }
    if (doubledSeparator) {
        ShowHintWindow(CaretPos().x, messages_->ErrorDelimiter, false);
        return false;
    }
    return true;
}

bool TKZMFileNameEdit::CorrectingName(std::string& name) const
{
    const std::string original = name;
    const char sep = separator();
    std::string repaired;
    repaired.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A name never holds control characters; a colon after a drive letter stays.
        const bool keepColon = rules_ == fnrWindows && c == ':' && i == 1;
        // Bytes of 0x80 and above are kept, so UTF-8 characters survive. Only ASCII characters
        // that IsValidKey refuses are dropped, except a Windows colon at byte one, as in "C:".
        if (isControl(c) ||
            (!keepColon && static_cast<unsigned char>(c) < 0x80 && !IsValidKey(static_cast<char32_t>(c))))
            continue;
        // Runs of separators collapse to one: "a//b" becomes "a/b".
        if (c == sep && !repaired.empty() && repaired.back() == sep)
            continue;
        repaired += c;
    }
    // A bare name keeps only what follows the last separator: "/tmp/x.txt" becomes "x.txt".
    if (fileNameType_ == fntFileNameOnly) {
        const std::size_t last = repaired.rfind(sep);
        if (last != std::string::npos)
            repaired.erase(0, last + 1);
    }
    name = repaired;
    return name != original;
}

// ---------------------------------------------------------------- the hint

void TKZMFileNameEdit::ShowHintWindow(int x, const std::string& text, bool startTimer)
{
    // In design mode or with ToolTip off nothing shows, and the timer is not started either.
    if (designing() || !notifications_->ToolTip)
        return;
    // The hint hangs from the edit's bottom edge at client X, converted to screen coordinates. Its
    // size comes from CalcHintRect, and the rectangle is then moved to that point.
    const TPoint at = ClientToScreen({x, Height()});
    hintWindow_->SetSkinData(SkinData());
    TRect rect = hintWindow_->CalcHintRect(Screen->Width(), text, nullptr);
    OffsetRect(&rect, at.x, at.y);
    hintWindow_->ActivateHint(rect, text);
    if (startTimer)
        timer_->SetEnabled(true);
}

void TKZMFileNameEdit::HideHintWindow() { hintWindow_->ReleaseHandle(); }

void TKZMFileNameEdit::Notify()
{
    if (!designing() && notifications_->Beep)
        Beep();
}

void TKZMFileNameEdit::OnTimer(TObject*)
{
    // On the hintTicks_-th tick the timer stops, the hint hides, the count clears and the text is
    // rechecked. A problem still present then shows its hint again, this time without the timer.
    if (++tickCount_ < hintTicks_)
        return;
    timer_->SetEnabled(false);
    HideHintWindow();
    tickCount_ = 0;
    CheckFileName(Text());
}

// ---------------------------------------------------------------- messages

void TKZMFileNameEdit::Change()
{
    CheckFileName(Text());
    TspSkinCustomEdit::Change();
}

bool TKZMFileNameEdit::acceptsChar(char32_t ch)
{
    // Under Windows rules, in a name with a drive, ':' is accepted only right after a first
    // character with no colon already there. Text "C" with SelStart 1 accepts; "C:" with SelStart
    // 1, or empty text, refuses. SelStart is compared with the first character's byte length.
    if (rules_ == fnrWindows && ch == ':' && fileNameType_ != fntFileNameOnly) {
        const std::string& text = Text();
        const std::size_t first = firstCharacters(text, 1).size();
        return first > 0 && static_cast<std::size_t>(SelStart()) == first &&
               (characterCount(text) == 1 || text[first] != ':');
    }
    // A bare name refuses its separator: '\' under Windows rules, '/' under POSIX rules.
    const bool separatorInBareName = fileNameType_ == fntFileNameOnly && ch == static_cast<char32_t>(separator());
    return IsValidKey(ch) && !separatorInBareName;
}

void TKZMFileNameEdit::Dispatch(TMessage& message)
{
    switch (message.Msg) {
    case CN_CHAR:
        // Setting Result and returning before the base class keeps the character out of the text;
        // a timed hint shows and the edit beeps.
        if (!acceptsChar(static_cast<char32_t>(message.WParam))) {
            message.Result = 1;
            ShowHintWindow(CaretPos().x, refusedCharactersHint(), true);
            Notify();
            return;
        }
        break;
    case CN_KEYDOWN:
        if (message.WParam == VK_RETURN)
            SelectAll();
        break;
    case WM_PASTE: paste(); return;
    case WM_CUT: cut(); return;
    case CM_ENTER: focusEntered(); break;
    case CM_EXIT: focusLeft(); break;
    case WM_NCLBUTTONUP:
        TspSkinCustomEdit::Dispatch(message);
        openDialog();
        return;
    default: break;
    }
    TspSkinCustomEdit::Dispatch(message);
}

void TKZMFileNameEdit::paste()
{
    // Only clipboard text is pasted. OnPaste sees it and may cancel.
    if (!Clipboard()->HasFormat(CF_TEXT))
        return;
    std::string pasted = Clipboard()->AsText();
    bool go = true;
    if (OnPaste)
        OnPaste(this, pasted, go);
    if (!go)
        return;
    // Only the first line is kept: "a\r\nb" becomes "a".
    pasted = pasted.substr(0, pasted.find('\r'));
    pasted = pasted.substr(0, pasted.find('\n'));
    const std::string& text = Text();
    // The selection is clamped to the text and replaced. For example, text "abc" with "b" selected
    // and "X" pasted gives "aXc".
    const std::size_t start = std::min<std::size_t>(static_cast<std::size_t>(SelStart()), text.size());
    const std::size_t end = std::min(text.size(), start + static_cast<std::size_t>(SelLength()));
    const std::string after = text.substr(end);
    std::string name = text.substr(0, start) + pasted + after;
    const bool repaired = CorrectingName(name);
    // The paste fills the edit up to its limit, as typing would.
    name = firstCharacters(name, MaxLength() > 0 ? static_cast<std::size_t>(MaxLength()) : kTextLimit);
    SelectAll();
    SetSelText(name);
    // The caret goes before the text that followed the selection, or to the start when the result
    // is shorter than that text.
    SetSelStart(static_cast<int>(name.size() >= after.size() ? name.size() - after.size() : 0));
    // A repaired paste shows the refused-characters hint with its timer and a beep in place of the
    // full check.
    if (repaired) {
        ShowHintWindow(CaretPos().x, refusedCharactersHint(), true);
        Notify();
    } else {
        CheckFileName(name);
    }
}

void TKZMFileNameEdit::cut()
{
    // With nothing selected the clipboard is left alone. OnCut may cancel before the text is
    // copied and removed.
    if (SelLength() == 0)
        return;
    const std::string selected = SelText();
    bool go = true;
    if (OnCut)
        OnCut(this, selected, go);
    if (!go)
        return;
    Clipboard()->SetAsText(selected);
    SetSelText("");
    CheckFileName(Text());
}

void TKZMFileNameEdit::focusEntered()
{
    applicationEvents_ = std::make_unique<TApplicationEvents>(nullptr);
    const auto recheck = [this](TObject*) {
        // Reactivation or restore rechecks the text only while this edit still has focus;
        // deactivation or minimizing hides the hint.
        if (Focused())
            CheckFileName(Text());
    };
    const auto hide = [this](TObject*) { HideHintWindow(); };
    applicationEvents_->OnActivate = recheck;
    applicationEvents_->OnRestore = recheck;
    applicationEvents_->OnDeactivate = hide;
    applicationEvents_->OnMinimize = hide;
    FindParentForm();
    watchForm();
    // LastValidText changes only when the text passes on entry; focusLeft can fall back to it.
    if (CheckFileName(Text()))
        lastValid_ = Text();
}

void TKZMFileNameEdit::focusLeft()
{
    applicationEvents_.reset();
    unwatchForm();
    std::string text = Text();
    // Leading and trailing blanks and control characters are trimmed. All-blank text leaves first
    // not before last and becomes empty.
    const auto first = std::find_if_not(text.begin(), text.end(), isControlOrBlank);
    const auto last = std::find_if_not(text.rbegin(), text.rend(), isControlOrBlank).base();
    text = first < last ? std::string(first, last) : std::string();
    if (text != Text())
        SetText(text);
    // OnWarning is asked only when the trimmed name fails; clearing its flag restores the text
    // that last passed on entry.
    if (OnWarning && !CheckFileName(Text())) {
        bool keep = true;
        OnWarning(this, Text(), keep);
        if (!keep)
            SetText(lastValid_);
    }
    HideHintWindow();
}

void TKZMFileNameEdit::FindParentForm()
{
    // The form is looked up once and asked to report its own removal, which Notification handles.
    if (parentForm_)
        return;
    parentForm_ = GetParentForm(this);
    if (parentForm_)
        parentForm_->FreeNotification(this);
}

void TKZMFileNameEdit::watchForm()
{
    // At most one watcher is installed; an id of 0 means none.
    if (!parentForm_ || formWatcher_)
        return;
    // The hint hangs under the edit: it goes when the form moves or changes its size.
    formWatcher_ = parentForm_->AddMessageWatcher(
        [this](TMessage& m) {
            if (m.Msg == WM_MOVE || m.Msg == WM_SIZE)
                HideHintWindow();
        },
        nullptr);
}

void TKZMFileNameEdit::unwatchForm()
{
    if (parentForm_ && formWatcher_)
        parentForm_->RemoveMessageWatcher(formWatcher_);
    formWatcher_ = 0;
}

void TKZMFileNameEdit::Notification(TComponent* component, TOperation operation)
{
    TspSkinCustomEdit::Notification(component, operation);
    // The form is going away, so its watcher id is forgotten without being removed.
    if (operation == opRemove && component == parentForm_) {
        parentForm_ = nullptr;
        formWatcher_ = 0;
    }
}

void TKZMFileNameEdit::openDialog()
{
    const char sep = separator();
    if (fileNameType_ == fntDirectoryName) {
        std::string folder = Text();
        // The folder dialog starts from the current text; cancelling leaves the text as it was.
        if (!KZMUTILS::SelectDirectory(DialogCaption, folder, {}, nullptr))
            return;
        // Trailing separators are dropped, but one character stays: "/tmp/" becomes "/tmp" and "/"
        // stays "/".
        while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == sep))
            folder.pop_back();
        SetText(folder);
    } else if (fileNameType_ == fntFullName) {
        const std::string& text = Text();
        // The text is split at its last separator: "/tmp/a.txt" opens in "/tmp/" with "a.txt"
        // filled in. Without a separator the whole text is the file name. Bare names open no
        // dialog.
        const std::size_t last = text.rfind(sep);
        saveDialog_->Title = DialogCaption;
        saveDialog_->InitialDir = last == std::string::npos ? std::string() : text.substr(0, last + 1);
        saveDialog_->FileName = last == std::string::npos ? text : text.substr(last + 1);
        if (saveDialog_->Execute())
            SetText(saveDialog_->FileName);
    }
}
