/*
 * Implements KZMRegistry over one TRegistry made with full access and rooted at the given root.
 * Each public method opens an OperationScope first. The scope saves the current access mask, may
 * narrow it to KEY_READ, and on exit closes the key and restores the mask, so no key stays open
 * between calls. Typed reads go through ReadOrDefault, which answers the fallback when the key or
 * value is missing or a read throws. Writes go through WriteWith, which opens the key with
 * creation allowed and swallows registry exceptions. Deletes run under the full mask and never
 * create the key.
 */
#include "foundation/Registry.h"

#include "platform/vcl/Strings.h"

namespace {

// Closes the registry's key and puts its access mask back when an operation ends,
// however it ends.
class OperationScope {
public:
    // The mask is saved before anything can change it, so the destructor puts back the mask that
    // held before the operation began.
    explicit OperationScope(TRegistry& registry) : registry_(registry), access_(registry.Access()) {}
    // Delegating means the object counts as constructed once the target constructor returns. If
    // SetAccess then throws, the destructor still runs and restores the saved mask.
    OperationScope(TRegistry& registry, std::uint32_t access) : OperationScope(registry)
    {
        registry_.SetAccess(access);
    }
    ~OperationScope()
    {
        // Closing comes before restoring, so the key opened under the narrowed mask never outlives
        // the operation.
        registry_.CloseKey();
        registry_.SetAccess(access_);
    }
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

private:
    TRegistry& registry_;
    std::uint32_t access_;
};

void fill(TStrings& list, const std::vector<std::string>& names)
{
    // The adds are bracketed by BeginUpdate and EndUpdate, so the list takes them as one change
    // rather than one per name.
    list.BeginUpdate();
    for (const auto& name : names)
        list.Add(name);
    list.EndUpdate();
}

} // namespace

KZMRegistry::KZMRegistry(HKEY root, const std::string& key)
    : registry(std::make_unique<TRegistry>(KEY_ALL_ACCESS)), key(key)
{
    registry->SetRootKey(root);
}

KZMRegistry::~KZMRegistry() = default;

template <typename T, typename Reader>
T KZMRegistry::ReadOrDefault(const std::string& name, T fallback, Reader read)
{
    // A typed read of a value stored with another type throws ERegistryException. The catch below
    // turns that into the fallback, as it does for a missing key or value.
    const OperationScope scope(*registry, KEY_READ);
    try {
        if (registry->OpenKey(key, false) && registry->ValueExists(name))
            return read(name);
    } catch (const ERegistryException&) {
        // A value stored with another type: the settings keep working on the default.
    }
    return fallback;
}

template <typename Writer>
void KZMRegistry::WriteWith(Writer write)
{
    const OperationScope scope(*registry);
    try {
        // The true argument creates any missing part of the key path before the write.
        if (registry->OpenKey(key, true))
            write();
    } catch (const ERegistryException&) {
        // The store refused the value (a full disk, a lock it could not take): the
        // setting stays as it was, as when the key cannot be opened at all.
    }
}

std::string KZMRegistry::ReadString(const std::string& name, const std::string& fallback)
{
    return ReadOrDefault(name, fallback, [this](const std::string& n) { return registry->ReadString(n); });
}

int KZMRegistry::ReadInteger(const std::string& name, int fallback)
{
    return ReadOrDefault(name, fallback, [this](const std::string& n) { return registry->ReadInteger(n); });
}

bool KZMRegistry::ReadBool(const std::string& name, bool fallback)
{
    return ReadOrDefault(name, fallback, [this](const std::string& n) { return registry->ReadBool(n); });
}

double KZMRegistry::ReadFloat(const std::string& name, double fallback)
{
    return ReadOrDefault(name, fallback, [this](const std::string& n) { return registry->ReadFloat(n); });
}

void KZMRegistry::ReadNames(TStrings& list)
{
    const OperationScope scope(*registry, KEY_READ);
    list.Clear();
    // The list is cleared first, so a key that cannot be opened leaves it empty.
    if (registry->OpenKey(key, false))
        fill(list, registry->GetValueNames());
}

void KZMRegistry::ReadSubKeys(TStrings& list)
{
    const OperationScope scope(*registry, KEY_READ);
    // Unlike ReadNames, this read opens with creation allowed, so it may create a missing key.
    // When opening fails the list is left empty.
    const bool opened = registry->OpenKey(key, true);
    list.Clear();
    if (opened)
        fill(list, registry->GetKeyNames());
}

bool KZMRegistry::ValueExists(const std::string& name)
{
    const OperationScope scope(*registry, KEY_READ);
    // The value is looked up only after the key has opened; a missing key answers false.
    return registry->OpenKey(key, false) && registry->ValueExists(name);
}

bool KZMRegistry::KeyExists(const std::string& subkey)
{
    const OperationScope scope(*registry, KEY_READ);
    return registry->OpenKey(key, false) && registry->KeyExists(subkey);
}

void KZMRegistry::WriteString(const std::string& name, const std::string& value)
{
    WriteWith([&] { registry->WriteString(name, value); });
}

void KZMRegistry::WriteInteger(const std::string& name, int value)
{
    WriteWith([&] { registry->WriteInteger(name, value); });
}

void KZMRegistry::WriteBool(const std::string& name, bool value)
{
    WriteWith([&] { registry->WriteBool(name, value); });
}

void KZMRegistry::WriteFloat(const std::string& name, double value)
{
    WriteWith([&] { registry->WriteFloat(name, value); });
}

bool KZMRegistry::DeleteValue(const std::string& name)
{
    const OperationScope scope(*registry);
    // The key is opened without creation, so deleting from a missing key answers false and never
    // creates the key.
    return registry->OpenKey(key, false) && registry->DeleteValue(name);
}

int KZMRegistry::DeleteValues(const std::vector<std::string>& names)
{
    const OperationScope scope(*registry);
    // This answers 0 when the key cannot be opened.
    return registry->OpenKey(key, false) ? registry->DeleteValues(names) : 0;
}

bool KZMRegistry::DeleteKey(const std::string& subkey)
{
    const OperationScope scope(*registry);
    return registry->OpenKey(key, false) && registry->DeleteKey(subkey);
}
