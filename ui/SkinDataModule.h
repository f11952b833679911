#pragma once
// The skin module: the program's one skin object with the eleven stored skins.
// Built once at start-up, right after the language module; every skinned form and
// control uses GlobalSkinData. Switching skins later is SetCompressedSkinIndex on it.
#include "platform/skin/ResourceStrData.h"
#include "platform/skin/SkinData.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Forms.h"

class TSkinData : public TDataModule {
public:
    // Reads "CurLang" and "CurSkin" from the program's machine settings.
    explicit TSkinData(TComponent* owner);
    ~TSkinData() override;

    TspSkinData GlobalSkinData;
    TspCompressedStoredSkin GlobalStoredSkin;
    TspResourceStrData GlobalResourceData;
    TspCompressedSkinList GlobalSkinList;

    // The stored skin loaded when the settings name none.
    static constexpr int kDefaultSkinIndex = 4;
};

// The character set of the skin layer's own texts for a "CurLang" value; the
// unchanged default for languages that need none of their own.
TFontCharset SkinCharsetForLanguage(int curLang);

// The one instance, set while it lives.
extern TSkinData* SkinData;
