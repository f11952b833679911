/*
 * Creates an engine object from its class name. A fixed table maps each name to a factory, and the
 * new object is asked for the requested interface; that query's result is returned. An unknown
 * name gives REGDB_E_CLASSNOTREG, and a factory that yields nothing gives E_OUTOFMEMORY.
 */
#include "platform/engine/KZMCom.h"

#include "platform/engine/MediaFormatSerialize.h"
#include "platform/engine/VideoFile3.h"
#include "platform/engine/VideoFrame.h"

#include <functional>
#include <map>

namespace {

template <class T>
KZMComPtr<IUnknown> makeObject()
{
    auto object = kzm::make<T>();
    return KZMComPtr<IUnknown>::query(object.get());
}

} // namespace

KZMComPtr<IUnknown> KZMCreateVideoFile3();

HRESULT KZMCreateInstance(const std::string& className, const KZMIID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // This is a function-local static, so the table is built once, on the first call.
    static const std::map<std::string, std::function<KZMComPtr<IUnknown>()>> classes{
        {"CKZMUncompressedVideoFrame", makeObject<CKZMUncompressedVideoFrame>},
        {"CKZMMediaFormatSerialize", makeObject<CKZMMediaFormatSerialize>},
        {"CVideoFile3", KZMCreateVideoFile3},
    };
    const auto found = classes.find(className);
    if (found == classes.end())
        return REGDB_E_CLASSNOTREG;
    KZMComPtr<IUnknown> instance = found->second();
    if (!instance)
        return E_OUTOFMEMORY;
    return instance->QueryInterface(iid, object);
}
