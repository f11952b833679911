#pragma once
// The skin object: pictures, the colour table and the control list of one skin,
// loaded from an ini file with its pictures or from a compressed skin. Skinned
// forms and controls register as clients and hear of every load:
//   SP_BEFORECHANGESKINDATA (1225) before it starts: drop every entry pointer;
//   SP_CHANGESKINDATA (1226), then SP_AFTERCHANGESKINDATA (1227) when it is done:
//   look entries up again by SkinDataName.
#include "platform/skin/SkinColors.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

class TBitmap;
class TCustomIniFile;
class TspCompressedSkinList;
class TspCompressedStoredSkin;
class TspDataSkinControl;
class TspResourceStrData;
class TspSkinData;

constexpr unsigned SP_BEFORECHANGESKINDATA = 1225;
constexpr unsigned SP_CHANGESKINDATA = 1226;
constexpr unsigned SP_AFTERCHANGESKINDATA = 1227;
// The second parameter of the three messages.
constexpr int SP_SKINCHANGEPARAM = 1000;

class TspSkinClient {
public:
    virtual ~TspSkinClient() = default;
    virtual void SkinDataMessage(unsigned msg, TspSkinData* skinData, int param) = 0;
    // The skin object is being destroyed: forget it.
    virtual void SkinDataFreed(TspSkinData* skinData) = 0;
};

class TspSkinData {
public:
    TspSkinData();
    ~TspSkinData();
    TspSkinData(const TspSkinData&) = delete;
    TspSkinData& operator=(const TspSkinData&) = delete;

    // Whether form skinners draw the window frame from the skin.
    bool SkinnableForm = true;
    bool EnableSkinEffects = true;

    // True while no skin is loaded (at first, after a clear or a failed load).
    bool Empty() const { return empty_ || loading_; }

    // ---- control list ("SKINCONTROLS")
    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TspDataSkinControl* Control(int index) const;
    // Position of the first entry of exactly that name (case counts), -1 when none
    // or while no skin is loaded.
    int GetControlIndex(const std::string& name) const;
    // The entry of that name when it is exactly of class C, else null.
    template <class C>
    C* FindControl(const std::string& name) const
    {
        TspDataSkinControl* entry = Control(GetControlIndex(name));
        return IsOfClass(entry, typeid(C)) ? reinterpret_cast<C*>(exactEntry(entry, typeid(C))) : nullptr;
    }
    // Whether the entry is exactly of the class (not of a class derived from it).
    static bool IsOfClass(const TspDataSkinControl* entry, const std::type_info& type);
    void ReadCtrls(const TCustomIniFile& ini);
    void WriteCtrls(TCustomIniFile& ini) const;

    // ---- pictures (section "PICTURES": "count" and one file name per index)
    int PictureCount() const { return static_cast<int>(pictures_.size()); }
    // The picture at an index; null for -1, an index out of range or a picture that did not load.
    TBitmap* Picture(int index) const;

    TspSkinColors& SkinColors() { return colors_; }
    const TspSkinColors& SkinColors() const { return colors_; }
    const std::string& SkinName() const { return skinName_; }

    // ---- loading; a failed load leaves the object empty and answers false
    bool LoadFromIniFile(const std::string& path);
    bool LoadFromCompressFile(const std::string& path);
    bool LoadCompressedStoredSkin(const TspCompressedStoredSkin& stored);
    // Writes the skin's sections (the picture list by file name, not the pictures
    // themselves) to the ini file and saves it.
    void SaveToIniFile(TCustomIniFile& ini) const;
    void ClearAll();

    // ---- stored skins
    // Setting a stored skin loads it at once.
    TspCompressedStoredSkin* CompressedStoredSkin() const { return storedSkin_; }
    void SetCompressedStoredSkin(TspCompressedStoredSkin* stored);
    // Attaching a list loads its skin at the current index.
    TspCompressedSkinList* SkinList() const { return skinList_; }
    void SetSkinList(TspCompressedSkinList* list);
    int SkinIndex() const { return skinIndex_; }
    // Loads stored skin index of the list; nothing for the current index or an index
    // outside the list.
    void SetCompressedSkinIndex(int index);

    TspResourceStrData* ResourceStrData() const { return resourceStrData_; }
    void SetResourceStrData(TspResourceStrData* data) { resourceStrData_ = data; }

    // ---- clients: the owner hears every message first
    void AddClient(TspSkinClient* client);
    void RemoveClient(TspSkinClient* client);
    void SetOwnerClient(TspSkinClient* client) { owner_ = client; }

private:
    // The entry as a pointer to its complete object, for the cast in FindControl.
    static void* exactEntry(TspDataSkinControl* entry, const std::type_info& type);
    using FileReader = std::function<std::optional<std::string>(const std::string& name)>;
    bool load(const TCustomIniFile* ini, const FileReader& readFile);
    void readPictures(const TCustomIniFile& ini, const FileReader& readFile);
    void broadcast(unsigned msg);

    std::vector<std::unique_ptr<TspDataSkinControl>> controls_;
    std::vector<std::unique_ptr<TBitmap>> pictures_;
    std::vector<std::string> pictureNames_;
    TspSkinColors colors_;
    std::string skinName_;
    bool empty_ = true;
    bool loading_ = false;
    TspCompressedStoredSkin* storedSkin_ = nullptr;
    TspCompressedSkinList* skinList_ = nullptr;
    int skinIndex_ = 0;
    TspResourceStrData* resourceStrData_ = nullptr;
    TspSkinClient* owner_ = nullptr;
    std::vector<TspSkinClient*> clients_;
};

// The decimal keys 0..count-1 that a section really holds, in numeric order: the
// lines of a list whose "count" may be far larger than the lines written.
std::vector<int> SkinListIndexes(const TCustomIniFile& ini, const std::string& section, int count);
