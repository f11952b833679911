/*
 * Builds the program's skin module. It registers the skin-data kinds and loads the stored skin
 * blobs into the skin list. It then wires the global skin object to its string, stored-skin and
 * list parts, and picks the charset and skin index from the machine settings.
 */
#include "ui/SkinDataModule.h"

#include "foundation/Definitions.h"
#include "foundation/Registry.h"
#include "ui/SkinControlList.h"
#include "ui/StoredSkinsData.h"

TSkinData* SkinData = nullptr;

// Values other than 1, 6, 7 and 8 give DEFAULT_CHARSET; in BuiltInLanguageNames order, index 1 is
// Russian and 6 Hungarian.
TFontCharset SkinCharsetForLanguage(int curLang)
{
    switch (curLang) {
    case 1: return 204; // Cyrillic
    case 6: return 238; // Central European
    case 7: return ANSI_CHARSET;
    case 8: return 162; // Turkish
    default: return DEFAULT_CHARSET;
    }
}

TSkinData::TSkinData(TComponent* owner) : TDataModule(owner)
{
    Name = "SkinData";
    // Runs before any blob reaches the skin list, so every system keyword is registered when skins
    // are read.
    RegisterSystemSkinKinds();
    const auto& blobs = StoredSkinBlobs();
    for (const StoredSkinBlob& blob : blobs)
        GlobalSkinList.Add(blob.name, std::string(reinterpret_cast<const char*>(blob.data), blob.size));
    // The first blob also becomes the stored skin's data; with no blobs, SetData is never called.
    if (!blobs.empty())
        GlobalStoredSkin.SetData(std::string(reinterpret_cast<const char*>(blobs.front().data), blobs.front().size));

    GlobalSkinData.SkinnableForm = true;
    GlobalSkinData.EnableSkinEffects = true;
    GlobalSkinData.SetResourceStrData(&GlobalResourceData);
    GlobalSkinData.SetCompressedStoredSkin(&GlobalStoredSkin);
    GlobalSkinData.SetSkinList(&GlobalSkinList);

    KZMRegistry settings(HKEY_LOCAL_MACHINE, KZM_PROGRAM_KEY);
    const int curLang = settings.ReadInteger("CurLang", 0);
    if (curLang == 1 || curLang == 6 || curLang == 7 || curLang == 8) {
        GlobalSkinData.SetResourceStrData(&GlobalResourceData);
        GlobalResourceData.Charset = SkinCharsetForLanguage(curLang);
    }
    // A missing CurSkin setting selects kDefaultSkinIndex, which is 4.
    GlobalSkinData.SetCompressedSkinIndex(settings.ReadInteger("CurSkin", kDefaultSkinIndex));
    SkinData = this;
}

TSkinData::~TSkinData()
{
    if (SkinData == this)
        SkinData = nullptr;
}
