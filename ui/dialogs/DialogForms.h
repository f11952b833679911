#pragma once
// What the program's dialog windows share: the program's skin object and language
// module when they exist, and their built-in translation lists.
#include <string>
#include <vector>

class TComponent;
class TKZMFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinData;

// The program's skin object, or null while no skin module exists.
TspSkinData* GlobalSkin();

// One built-in text of a dialog in the seven built-in languages (English, Russian,
// German, French, Spanish, Italian and Hungarian; in the message dialog and the About box
// Japanese in the seventh column, which the language file replaces by its seventh language). A key with a dot
// is a component property ("btnClose.Caption"), any other a keyed string.
struct DialogText {
    const char* key;
    std::vector<std::string> texts;
};

// The translation list of a dialog form, filled with its built-in texts and linked to
// the language module when one exists (which applies the active language); without it
// the English texts are applied.
TsiLang* MakeDialogLang(TComponent* form, const std::string& formName, const std::vector<DialogText>& texts);

// The skin frame of a dialog form and its shadow, both on the program's skin: the
// dialog casts the "FormNoShadow" entry's shadow, fully opaque.
struct DialogSkin {
    TspDynamicSkinForm* Form;
    TKZMFormShadow* Shadow;
};
DialogSkin MakeDialogSkin(TComponent* form);
