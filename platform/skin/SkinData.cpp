/*
 * Loads one skin into the object and lets registered clients know. The ini text comes from a file
 * on disk or from an archive unpacked from a compressed stored skin. From that text come the skin
 * name, the pictures (fetched by name through a reader function), the colours and the control
 * entries. load brackets each reload with broadcasts and sets loading_, so Empty() is true and
 * GetControlIndex answers -1 until the new lists are complete.
 */
#include "platform/skin/SkinData.h"
#include "platform/skin/IniText.h"

#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinKinds.h"
#include "platform/skin/SkinPictureCache.h"
#include "platform/skin/StoredSkins.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Strings.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kControlsSection = "SKINCONTROLS";
constexpr const char* kPicturesSection = "PICTURES";
constexpr const char* kSkinSection = "SKIN";

std::optional<std::string> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A picture name stays inside the skin's folder: relative, without "..".
bool isSafeRelativeName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return false;
    for (const auto& part : std::filesystem::path(name))
        if (part == "..")
            return false;
    return true;
}

// The bitmap's own reader: it refuses a header announcing more pixels than its bytes hold.
std::unique_ptr<TBitmap> decodePicture(const std::string& bytes)
{
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto bitmap = std::make_unique<TBitmap>();
    if (!bitmap->LoadFromStream(stream))
        return nullptr;
    return bitmap;
}

// Accepts only plain decimal text of at most 10 digits without a leading zero, so "07" and "-1"
// fail. Ten digits cannot overflow the long long, and the 0x7FFFFFFF test then rejects
// "2147483648".
bool isCanonicalIndex(const std::string& key, int& value)
{
    if (key.empty() || key.size() > 10 || (key.size() > 1 && key[0] == '0'))
        return false;
    long long number = 0;
    for (char c : key) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + (c - '0');
    }
    if (number > 0x7FFFFFFF)
        return false;
    value = static_cast<int>(number);
    return true;
}

} // namespace

// Example: count 5 and keys "count", "0", "03", "3" and "9" give {0, 3}: "count" is not digits,
// "03" has a leading zero and 9 is not below 5. Sorting and unique read an index written twice
// only once.
std::vector<int> SkinListIndexes(const TCustomIniFile& ini, const std::string& section, int count)
{
    std::vector<int> indexes;
    if (count <= 0)
        return indexes;
    TStringList keys;
    ini.ReadSection(section, keys);
    for (int i = 0; i < keys.Count(); ++i) {
        int index = 0;
        if (isCanonicalIndex(keys[i], index) && index < count)
            indexes.push_back(index);
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    return indexes;
}

TspSkinData::TspSkinData() = default;
TspSkinData::~TspSkinData()
{
    // Clients that outlive the skin object must not reach it again.
    const std::vector<TspSkinClient*> clients = clients_;
    for (TspSkinClient* client : clients)
        client->SkinDataFreed(this);
}

TspDataSkinControl* TspSkinData::Control(int index) const
{
    return index >= 0 && index < ControlCount() ? controls_[static_cast<std::size_t>(index)].get() : nullptr;
}

int TspSkinData::GetControlIndex(const std::string& name) const
{
    // A lookup made while load is rebuilding the list finds nothing, so no client gets an entry
    // from a half-read skin.
    if (loading_)
        return -1;
    for (std::size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i]->ControlName() == name)
            return static_cast<int>(i);
    return -1;
}

bool TspSkinData::IsOfClass(const TspDataSkinControl* entry, const std::type_info& type)
{
    return entry && typeid(*entry) == type;
}

void* TspSkinData::exactEntry(TspDataSkinControl* entry, const std::type_info& type)
{
    // dynamic_cast to void* gives the address of the complete object. Because the type matched
    // exactly, that is where an object of that class begins.
    return IsOfClass(entry, type) ? dynamic_cast<void*>(entry) : nullptr;
}

void TspSkinData::ReadCtrls(const TCustomIniFile& ini)
{
    const int count = ini.ReadInteger(kControlsSection, "count", 0);
    for (int index : SkinListIndexes(ini, kControlsSection, count)) {
        const std::string line = ini.ReadString(kControlsSection, std::to_string(index), "");
        // The text before the first colon is the entry's name and the rest is its keyword, the
        // reverse of the order CreateSkinEntry takes. A line with no colon, or one CreateSkinEntry
        // refuses, adds no entry.
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        auto entry = CreateSkinEntry(line.substr(colon + 1), line.substr(0, colon));
        if (!entry)
            continue;
        entry->LoadFromFile(ini);
        controls_.push_back(std::move(entry));
    }
}

void TspSkinData::WriteCtrls(TCustomIniFile& ini) const
{
    ini.EraseSection(kControlsSection);
    ini.WriteInteger(kControlsSection, "count", ControlCount());
    // Entries are renumbered from 0 in list order, so gaps in the indexes read are not written
    // back.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const TspDataSkinControl& entry = *controls_[i];
        ini.WriteString(kControlsSection, std::to_string(i), entry.ControlName() + ":" + entry.Keyword());
        entry.SaveToFile(ini);
    }
}

TBitmap* TspSkinData::Picture(int index) const
{
    return index >= 0 && index < PictureCount() ? pictures_[static_cast<std::size_t>(index)].get() : nullptr;
}

void TspSkinData::readPictures(const TCustomIniFile& ini, const FileReader& readFile)
{
    const int count = ini.ReadInteger(kPicturesSection, "count", 0);
    const std::vector<int> present = SkinListIndexes(ini, kPicturesSection, count);
    // Indexes keep their places; pictures that are missing or do not decode stay null.
    pictures_.resize(present.empty() ? 0 : static_cast<std::size_t>(present.back()) + 1);
    pictureNames_.resize(pictures_.size());
    for (int index : present) {
        const std::string name = ini.ReadString(kPicturesSection, std::to_string(index), "");
        // The name is stored even when it is rejected or fails to read or decode, so SaveToIniFile
        // writes it back unchanged.
        pictureNames_[static_cast<std::size_t>(index)] = name;
        if (!isSafeRelativeName(name))
            continue;
        if (const auto bytes = readFile(name))
            pictures_[static_cast<std::size_t>(index)] = decodePicture(*bytes);
    }
}

void TspSkinData::ClearAll()
{
    controls_.clear();
    pictures_.clear();
    pictureNames_.clear();
    colors_.Reset();
    skinName_.clear();
    empty_ = true;
}

bool TspSkinData::load(const TCustomIniFile* ini, const FileReader& readFile)
{
    // Clients hear this before anything is cleared, so they can drop their entry pointers while
    // those pointers still point at live entries.
    broadcast(SP_BEFORECHANGESKINDATA);
    // loading_ is set before ClearAll, so Empty() stays true for the whole reload.
    loading_ = true;
    ClearAll();
    // Pictures composed from the old skin's graphics can never be asked for again.
    TspComposedPictureCache::Shared().Clear();
    if (ini) {
        skinName_ = ini->ReadString(kSkinSection, "name", "");
        readPictures(*ini, readFile);
        colors_.LoadFromFile(*ini);
        ReadCtrls(*ini);
        empty_ = false;
    }
    loading_ = false;
    broadcast(SP_CHANGESKINDATA);
    broadcast(SP_AFTERCHANGESKINDATA);
    // The result only reports whether ini text was given. A skin with no pictures or controls
    // still counts as loaded. A null ini leaves the object empty but still sends all three
    // messages.
    return ini != nullptr;
}

bool TspSkinData::LoadFromIniFile(const std::string& path)
{
    const auto text = readWholeFile(path);
    if (!text)
        return load(nullptr, {});
    TMemIniFile ini;
    skin::SetIniText(ini, *text);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // Picture names are resolved against the ini file's own folder.
    return load(&ini, [&](const std::string& name) { return readWholeFile((folder / name).string()); });
}

bool TspSkinData::LoadCompressedStoredSkin(const TspCompressedStoredSkin& stored)
{
    const auto files = skin::UnpackSkinArchive(stored.Data());
    const skin::SkinArchiveFile* iniFile = files ? skin::FindArchiveFile(*files, stored.FileName) : nullptr;
    if (!iniFile)
        return load(nullptr, {});
    TMemIniFile ini;
    skin::SetIniText(ini, iniFile->data);
    // The reader looks pictures up in the same unpacked archive. files stays alive here because
    // load calls the reader only before it returns.
    return load(&ini, [&](const std::string& name) -> std::optional<std::string> {
        if (const skin::SkinArchiveFile* file = skin::FindArchiveFile(*files, name))
            return file->data;
        return std::nullopt;
    });
}

bool TspSkinData::LoadFromCompressFile(const std::string& path)
{
    TspCompressedStoredSkin stored;
    stored.LoadFromCompressFile(path);
    return LoadCompressedStoredSkin(stored);
}

void TspSkinData::SaveToIniFile(TCustomIniFile& ini) const
{
    if (!skinName_.empty())
        ini.WriteString(kSkinSection, "name", skinName_);
    ini.EraseSection(kPicturesSection);
    ini.WriteInteger(kPicturesSection, "count", PictureCount());
    // Empty names stand in for gaps. When read back, isSafeRelativeName rejects them and their
    // slots stay null.
    for (std::size_t i = 0; i < pictureNames_.size(); ++i)
        ini.WriteString(kPicturesSection, std::to_string(i), pictureNames_[i]);
    colors_.SaveToFile(ini);
    WriteCtrls(ini);
    ini.UpdateFile();
}

void TspSkinData::SetCompressedStoredSkin(TspCompressedStoredSkin* stored)
{
    storedSkin_ = stored;
    if (stored && !stored->Empty())
        LoadCompressedStoredSkin(*stored);
}

void TspSkinData::SetSkinList(TspCompressedSkinList* list)
{
    skinList_ = list;
    // Loads the skin at the index already held. No skin is loaded when Get finds nothing there.
    if (list)
        if (const auto* item = list->Get(skinIndex_))
            LoadCompressedStoredSkin(item->Skin);
}

void TspSkinData::SetCompressedSkinIndex(int index)
{
    if (index == skinIndex_ || !skinList_)
        return;
    const auto* item = skinList_->Get(index);
    if (!item)
        return;
    // The index changes only once the list has an item there, so a failed request leaves SkinIndex
    // as it was.
    skinIndex_ = index;
    LoadCompressedStoredSkin(item->Skin);
}

void TspSkinData::AddClient(TspSkinClient* client)
{
    // Null clients and clients already in the list are ignored, so each client hears each message
    // once.
    if (client && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void TspSkinData::RemoveClient(TspSkinClient* client)
{
    std::erase(clients_, client);
    // Removing the owner also stops broadcast from calling it first.
    if (owner_ == client)
        owner_ = nullptr;
}

void TspSkinData::broadcast(unsigned msg)
{
    if (owner_)
        owner_->SkinDataMessage(msg, this, SP_SKINCHANGEPARAM);
    // A client may leave the list while it handles the message.
    const std::vector<TspSkinClient*> clients = clients_;
    for (TspSkinClient* client : clients)
        if (client != owner_ && std::find(clients_.begin(), clients_.end(), client) != clients_.end())
            client->SkinDataMessage(msg, this, SP_SKINCHANGEPARAM);
}
