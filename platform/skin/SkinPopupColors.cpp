/*
 * Picks each popup colour with InkStandingOut: the first candidate, the skin's own colour first,
 * reaching the contrast against the given grounds. The ground is taken as is, and the highlight is
 * chosen before its text because that text is judged on it. PopupStyleSheet writes the six colours
 * into a QMenu style sheet.
 */
#include "platform/skin/SkinPopupColors.h"

#include "platform/skin/SkinPlainDrawing.h"
#include "platform/vcl/ColorContrast.h"

TspPopupColors ReadablePopupColors(const TspPopupSkinColors& skin)
{
    TspPopupColors c;
    c.ground = skin.ground;
    c.text = InkStandingOut({skin.text, clBlack, clWhite}, {c.ground}, kTextContrast);
    // The border must stand out from both the list's ground and the window face around it.
    c.border = InkStandingOut({skin.text, skin.shadow, clBlack, clWhite}, {c.ground, skin.face}, kMarkContrast);
    c.highlight = InkStandingOut({skin.highlight, skin.text, clBlack, clWhite}, {c.ground}, kMarkContrast);
    c.highlightText = InkStandingOut({skin.highlightText, c.ground, clBlack, clWhite}, {c.highlight}, kTextContrast);
    c.disabledText = skin.grayText;
    return c;
}

QString PopupStyleSheet(const TspPopupColors& c)
{
    return QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; } "
                          "QMenu::item:selected { background: %4; color: %5; } "
                          "QMenu::item:disabled { color: %6; }")
        .arg(SkinColorName(c.ground), SkinColorName(c.text), SkinColorName(c.border), SkinColorName(c.highlight),
             SkinColorName(c.highlightText), SkinColorName(c.disabledText));
}
