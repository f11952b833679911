#pragma once
// The form-side pieces of skinning: TspDynamicSkinForm links a form's skinned
// controls to the skin object and keeps the form's background in the skin's face
// colour; TspSkinHint dresses the application's hint window in the skin's "hint"
// entry (font and colours) or, without one, in its hint colours.
#include "platform/skin/SkinControls.h"

class TspDynamicSkinForm : public TspSkinComponent {
public:
    // owner: the form.
    explicit TspDynamicSkinForm(TComponent* owner);

protected:
    // Gives the skin object to every skinned control of the form that has none yet,
    // and repaints the form in the skin's face colour.
    void ChangeSkinData() override;
};

class TspSkinHint : public TspSkinComponent {
public:
    explicit TspSkinHint(TComponent* owner);
    ~TspSkinHint() override;
    // The entry the hint window takes its font and colours from.
    std::string SkinDataName = "hint";

protected:
    void ChangeSkinData() override;
};
