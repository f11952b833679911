#include "platform/skin/SkinForm.h"

#include "platform/skin/SkinDataControls.h"
#include "platform/vcl/QtInterop.h"

#include <QToolTip>

namespace {

void linkSkinnedControls(TComponent* owner, TspSkinData* skinData)
{
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        if (auto* control = dynamic_cast<TspSkinControl*>(component); control && !control->SkinData())
            control->SetSkinData(skinData);
        linkSkinnedControls(component, skinData);
    }
}

} // namespace

TspDynamicSkinForm::TspDynamicSkinForm(TComponent* owner) : TspSkinComponent(owner) {}

void TspDynamicSkinForm::ChangeSkinData()
{
    TspSkinData* skinData = SkinData();
    auto* form = dynamic_cast<TControl*>(Owner());
    if (!skinData || !form)
        return;
    linkSkinnedControls(Owner(), skinData);
    form->SetColor(skinData->Empty() ? clBtnFace : skinData->SkinColors().Get("cBtnFace", ColorToRGB(clBtnFace)));
    form->Invalidate();
}

TspSkinHint::TspSkinHint(TComponent* owner) : TspSkinComponent(owner) {}

TspSkinHint::~TspSkinHint() { SetSkinData(nullptr); }

void TspSkinHint::ChangeSkinData()
{
    TspSkinData* skinData = SkinData();
    TColor back = ColorToRGB(clInfoBk), text = ColorToRGB(clInfoText);
    QFont font = QToolTip::font();
    if (skinData && !skinData->Empty()) {
        back = skinData->SkinColors().Get("cInfoBk", back);
        text = skinData->SkinColors().Get("cInfoText", text);
        if (const auto* entry = skinData->FindControl<TspDataSkinPanelControl>(SkinDataName)) {
            text = entry->FontColor;
            TFont entryFont;
            entryFont.SetName(entry->FontName);
            entryFont.SetHeight(-std::abs(entry->FontHeight));
            entryFont.SetStyle(entry->FontStyle);
            font = ToQFont(entryFont);
        }
    }
    QPalette palette = QToolTip::palette();
    palette.setColor(QPalette::ToolTipBase, ToQColor(back));
    palette.setColor(QPalette::ToolTipText, ToQColor(text));
    QToolTip::setPalette(palette);
    QToolTip::setFont(font);
}
