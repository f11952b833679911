/*
 * Creates engine objects by class name and returns the requested interface. A factory registered
 * through KZMSetClassFactory for that name takes precedence. Otherwise a fixed table of built-in
 * factories is used. The created object is queried for the interface, so the caller gets either
 * the pointer or QueryInterface's error.
 */
#include "platform/engine/Com.h"

#include "platform/engine/AudioData.h"
#include "platform/engine/ImageCompose.h"
#include "platform/engine/ImageTransform3.h"
#include "platform/engine/ImageTransforms.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/MediaFormatSerialize.h"
#include "platform/engine/SplineBuild.h"
#include "platform/engine/VideoFile3.h"
#include "platform/engine/VideoFrame.h"
#include "platform/engine/VideoFrameTransform.h"

#include <functional>
#include <map>
#include <mutex>

namespace {

template <class T>
KZMComPtr<IUnknown> makeObject()
{
    auto object = kzm::make<T>();
    return KZMComPtr<IUnknown>::query(object.get());
}

} // namespace

KZMComPtr<IUnknown> KZMCreateVideoFile3();
KZMComPtr<IUnknown> KZMCreateAudioFile3();
KZMComPtr<IUnknown> KZMCreateCoreDWDrive();
KZMComPtr<IUnknown> KZMCreateAudioEditor5();

namespace {

std::mutex overridesMutex;
// A function-local static, guarded by overridesMutex, so registration works even during other
// static initialization.
std::map<std::string, std::function<KZMComPtr<IUnknown>()>>& overrides()
{
    static std::map<std::string, std::function<KZMComPtr<IUnknown>()>> factories;
    return factories;
}

} // namespace

// Passing an empty function removes the override and restores the built-in class.
void KZMSetClassFactory(const std::string& className, std::function<KZMComPtr<IUnknown>()> factory)
{
    std::lock_guard lock(overridesMutex);
    if (factory)
        overrides()[className] = std::move(factory);
    else
        overrides().erase(className);
}

HRESULT KZMCreateInstance(const std::string& className, const KZMIID& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // The factory is copied under the lock and called after it is released. It may therefore call
    // KZMCreateInstance or KZMSetClassFactory itself without deadlocking on the non-recursive
    // mutex.
    std::function<KZMComPtr<IUnknown>()> replaced;
    {
        std::lock_guard lock(overridesMutex);
        const auto found = overrides().find(className);
        if (found != overrides().end())
            replaced = found->second;
    }
    if (replaced) {
        KZMComPtr<IUnknown> instance = replaced();
        // A factory returning null is reported as E_OUTOFMEMORY.
        return instance ? instance->QueryInterface(iid, object) : E_OUTOFMEMORY;
    }
    // Built once, on the first call that finds no override. Names must match exactly, including
    // case.
    static const std::map<std::string, std::function<KZMComPtr<IUnknown>()>> classes{
        {"CKZMUncompressedVideoFrame", makeObject<CKZMUncompressedVideoFrame>},
        {"CKZMMediaFormatSerialize", makeObject<CKZMMediaFormatSerialize>},
        {"CVideoFile3", KZMCreateVideoFile3},
        {"CAudioFile3", KZMCreateAudioFile3},
        {"CKZMAudioData", makeObject<CKZMAudioData>},
        {"CoreDWDrive", KZMCreateCoreDWDrive},
        {"CKZMSplineBuild", makeObject<CKZMSplineBuild>},
        {"CKZMVideoFormat", [] { return KZMComPtr<IUnknown>::query(KZMNewVideoFormat({})); }},
        {"CKZMVideoFrameTransform", makeObject<CKZMVideoFrameTransform>},
        {"CImageTransform3", makeObject<CImageTransform3>},
        {"ImageCompose3", makeObject<CImageCompose3>},
        {"ImageTransforms", makeObject<CImageTransforms>},
        {"ImageTextStatic3", makeObject<CImageTextStatic3>},
        {"CAudioEditor5", KZMCreateAudioEditor5},
    };
    const auto found = classes.find(className);
    // An unknown name gives REGDB_E_CLASSNOTREG, and *object stays null.
    if (found == classes.end())
        return REGDB_E_CLASSNOTREG;
    KZMComPtr<IUnknown> instance = found->second();
    if (!instance)
        return E_OUTOFMEMORY;
    return instance->QueryInterface(iid, object);
}
