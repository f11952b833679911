#pragma once
// The class library's own message boxes: plain (unskinned, untranslated) modal boxes
// of the window system, for the few questions that do not go through the program's
// skinned message dialog.
//
//   if (MessageDlg(text, mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) == mrYes) ...
//   ShowMessage("Image not open");
#include "platform/vcl/Forms.h"
#include "platform/vcl/Sets.h"

#include <string>

// Kinds of message: the icon and the caption.
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons, by bit. Bits 0 to 10 are the standard set; bits 11 to 16 belong to the
// extended set of the program's own message dialog, which these boxes ignore.
enum TMsgDlgBtn {
    mbYes,
    mbNo,
    mbOK,
    mbCancel,
    mbAbort,
    mbRetry,
    mbIgnore,
    mbAll,
    mbNoToAll,
    mbYesToAll,
    mbHelp,
    mbSave,
    mbSaveAll,
    mbSaveAs,
    mbNotSave,
    mbOpen,
    mbOpenFolder
};
using TMsgDlgButtons = TSet<TMsgDlgBtn>;

// Shows the text with an icon and a caption for its kind ("Warning", "Error",
// "Information", "Confirm"; the application's title for mtCustom) and the standard
// buttons of the set (OK alone when the set holds none of them), modally over the
// active form. Answers the pressed button's modal result (11 for Help). Escape and the
// close box press Cancel, else No, else the only button (else Abort, when shown).
// helpContext is accepted and not used.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext);

// The text in a box with the application's title and an OK button.
void ShowMessage(const std::string& text);
