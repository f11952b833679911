#pragma once
// The engine's object model: reference-counted objects reached through interfaces,
// asked for by interface id, with COM-style result codes. Only what the program uses.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <utility>

using HRESULT = std::int32_t;
using VARIANT_BOOL = std::int16_t;

constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// The engine's own results (see docs/engine.md).
constexpr HRESULT KZM_E_PROTECTED = static_cast<HRESULT>(0x80040601u);   // encrypted DVD title
constexpr HRESULT KZM_E_UNSUPPORTED = static_cast<HRESULT>(0x80040602u); // no readable stream
constexpr HRESULT KZM_E_NOTOPEN = static_cast<HRESULT>(0x80040603u);     // no file is open
constexpr HRESULT KZM_E_CANCELLED = static_cast<HRESULT>(0x80040604u);   // a progress handler cancelled
constexpr HRESULT KZM_E_NOTFOUND = static_cast<HRESULT>(0x80040605u);    // file missing or unreadable
constexpr HRESULT KZM_E_DECODE = static_cast<HRESULT>(0x80040606u);      // no frame could be decoded

inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// An interface id. Ids are compared by their text, so they match across libraries.
struct KZMIID {
    const char* name;
    bool operator==(const KZMIID& other) const { return std::strcmp(name, other.name) == 0; }
};

// Every interface declares `static constexpr KZMIID iid`.
class IUnknown {
public:
    static constexpr KZMIID iid{"IUnknown"};
    virtual HRESULT QueryInterface(const KZMIID& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

// A counted reference: adds one when it takes a pointer it was given, releases at the end.
template <class T>
class KZMComPtr {
public:
    KZMComPtr() = default;
    KZMComPtr(std::nullptr_t) {}
    explicit KZMComPtr(T* raw) : p_(raw)
    {
        if (p_)
            p_->AddRef();
    }
    KZMComPtr(const KZMComPtr& other) : p_(other.p_)
    {
        if (p_)
            p_->AddRef();
    }
    KZMComPtr(KZMComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    ~KZMComPtr() { reset(); }

    KZMComPtr& operator=(const KZMComPtr& other)
    {
        KZMComPtr(other).swap(*this);
        return *this;
    }
    KZMComPtr& operator=(KZMComPtr&& other) noexcept
    {
        KZMComPtr(std::move(other)).swap(*this);
        return *this;
    }
    KZMComPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Takes over a reference the caller already owns (adds none).
    static KZMComPtr adopt(T* raw)
    {
        KZMComPtr result;
        result.p_ = raw;
        return result;
    }
    // Asks any object for this interface; empty when it does not answer.
    template <class U>
    static KZMComPtr query(U* object)
    {
        KZMComPtr result;
        if (object)
            object->QueryInterface(T::iid, reinterpret_cast<void**>(&result.p_));
        return result;
    }
    template <class U>
    static KZMComPtr query(const KZMComPtr<U>& object)
    {
        return query(object.get());
    }

    void reset()
    {
        if (p_)
            std::exchange(p_, nullptr)->Release();
    }
    // Gives up the reference without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }
    // Releases what is held and gives the address for an out parameter.
    T** put()
    {
        reset();
        return &p_;
    }
    void** putVoid() { return reinterpret_cast<void**>(put()); }
    IUnknown** putUnknown() { return reinterpret_cast<IUnknown**>(put()); }
    void swap(KZMComPtr& other) noexcept { std::swap(p_, other.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const KZMComPtr& other) const { return p_ == other.p_; }

private:
    T* p_ = nullptr;
};

// Writes a new reference into an out parameter: the object asked for the interface.
// The getters' one shape: a null out-pointer is E_POINTER, else the value is copied out.
template <class T, class V>
HRESULT KZMCopyOut(T* out, const V& value)
{
    if (!out)
        return E_POINTER;
    *out = value;
    return S_OK;
}

template <class T>
HRESULT KZMQuery(IUnknown* object, T** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!object)
        return E_POINTER;
    return object->QueryInterface(T::iid, reinterpret_cast<void**>(out));
}

namespace kzm {

// Reference counting and QueryInterface for an object implementing the interfaces
// Is... (each derived from IUnknown). The object is deleted at the last Release.
template <class... Is>
class Object : public Is... {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT QueryInterface(const KZMIID& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IUnknown::iid)
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        else
            (void)(... || match<Is>(iid, object));
        if (!*object && !queryExtra(iid, object))
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override
    {
        const std::uint32_t left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    virtual ~Object() = default;
    // For interfaces reached through a base interface (an interface derived from another).
    virtual bool queryExtra(const KZMIID&, void**) { return false; }

private:
    using First = std::tuple_element_t<0, std::tuple<Is...>>;
    template <class I>
    bool match(const KZMIID& iid, void** object)
    {
        if (!(iid == I::iid))
            return false;
        *object = static_cast<I*>(this);
        return true;
    }
    std::atomic<std::uint32_t> refs_{0};
};

// Makes a new object and hands out one counted reference to it.
template <class T, class... Args>
KZMComPtr<T> make(Args&&... args)
{
    return KZMComPtr<T>(new T(std::forward<Args>(args)...));
}

} // namespace kzm

// Creates an engine object by its class name ("CKZMUncompressedVideoFrame",
// "CKZMMediaFormatSerialize", "CVideoFile3") and asks it for an interface.
// REGDB_E_CLASSNOTREG for a name the engine does not know.
HRESULT KZMCreateInstance(const std::string& className, const KZMIID& iid, void** object);

// Makes the named class with `factory` from now on (an empty factory restores the
// engine's own): how tests put a scripted stand-in (an optical drive, say) behind a
// component that makes its objects by class name.
void KZMSetClassFactory(const std::string& className, std::function<KZMComPtr<IUnknown>()> factory);

template <class T>
HRESULT KZMCreateInstance(const std::string& className, KZMComPtr<T>& out)
{
    return KZMCreateInstance(className, T::iid, out.putVoid());
}
