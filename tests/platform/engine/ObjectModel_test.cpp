/*
 * Tests the engine's COM-style object model: reference counting and QueryInterface in kzm::Object,
 * creating objects by class name, the HRCHECK macros that report a failed call on stderr and pass
 * its code on, and KZMVariant holding numbers or an object. A local IProbe interface with a
 * live-instance counter shows when objects are destroyed.
 */
#include "platform/engine/HRCheck.h"
#include "platform/engine/Com.h"
#include "platform/engine/Variant.h"
#include "platform/engine/MediaFormat.h"
#include "platform/engine/VideoFrame.h"

#include <gtest/gtest.h>

namespace {

class IProbe : public IUnknown {
public:
    static constexpr KZMIID iid{"IProbe"};
    virtual int value() = 0;
};

// Raised by each Probe constructor and lowered by each destructor, so it counts live probes.
int liveProbes = 0;

class Probe final : public kzm::Object<IProbe> {
public:
    Probe() { ++liveProbes; }
    ~Probe() override { --liveProbes; }
    int value() override { return 7; }
};

TEST(ObjectModel, ReferenceCountingDeletesAtTheLastRelease)
{
    {
        auto probe = kzm::make<Probe>();
        // The query adds a reference, so after probe.reset one probe stays alive until second
        // leaves the scope.
        KZMComPtr<IProbe> second = KZMComPtr<IProbe>::query(probe.get());
        ASSERT_TRUE(second);
        EXPECT_EQ(second->value(), 7);
        probe.reset();
        EXPECT_EQ(liveProbes, 1);
    }
    EXPECT_EQ(liveProbes, 0);
}

TEST(ObjectModel, QueryInterfaceAnswersOnlyWhatTheObjectImplements)
{
    auto probe = kzm::make<Probe>();
    // Preset to a non-null value so the test sees a failed QueryInterface write null.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(probe->QueryInterface(IKZMVideoFormat::iid, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // A null output pointer is refused with E_POINTER.
    EXPECT_EQ(probe->QueryInterface(IUnknown::iid, nullptr), E_POINTER);
    KZMComPtr<IUnknown> unknown;
    EXPECT_EQ(probe->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
    EXPECT_TRUE(unknown);
}

TEST(ObjectModel, CreatesObjectsByClassName)
{
    struct Case {
        const char* className;
        KZMIID iid;
        HRESULT expected;
    };
    const Case cases[] = {
        {"CKZMUncompressedVideoFrame", IKZMUncompressedVideoFrame::iid, S_OK},
        {"CKZMUncompressedVideoFrame", IKZMUncompressedVideoFrameSerialize::iid, S_OK},
        {"CKZMMediaFormatSerialize", IKZMMediaFormatSerialize::iid, S_OK},
        {"CVideoFile3", IUnknown::iid, S_OK},
        {"CKZMMediaFormatSerialize", IKZMVideoFormat::iid, E_NOINTERFACE},
        {"NoSuchClass", IUnknown::iid, REGDB_E_CLASSNOTREG},
    };
    for (const Case& c : cases) {
        KZMComPtr<IUnknown> object;
        EXPECT_EQ(KZMCreateInstance(c.className, c.iid, object.putVoid()), c.expected)
            << c.className << " " << c.iid.name;
        // The object must be set exactly when creation returns S_OK.
        EXPECT_EQ(bool(object), c.expected == S_OK);
    }
}

TEST(ObjectModel, HrCheckReportsFailuresOnOneLineAndGoesOn)
{
    testing::internal::CaptureStderr();
    // HRCHECK returns the code unchanged and prints one line only for a failure, with the
    // expression and the code in hex.
    EXPECT_EQ(HRCHECK(S_OK), S_OK);
    EXPECT_EQ(HRCHECK(E_FAIL), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HRCHECK: E_FAIL failed: 0x80004005\n");

    auto format = KZMNewVideoFormat({640, 480});
    testing::internal::CaptureStderr();
    EXPECT_EQ(HRCHECK_GET(format.get(), IKZMVideoFormat, Width), 640);
    IKZMVideoFormat* none = nullptr;
    // Asked of a null object, HRCHECK_GET yields 0 and reports E_POINTER, 0x80004003, naming the
    // interface and getter.
    EXPECT_EQ(HRCHECK_GET(none, IKZMVideoFormat, Height), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "HRCHECK: IKZMVideoFormat::get_Height failed: 0x80004003\n");
}

TEST(ObjectModel, VariantsHoldTheirValueAndObject)
{
    EXPECT_EQ(KZMVariant::fromI2(-1).vt(), VT_I2);
    // Any non-zero value converts to true, so -1 does.
    EXPECT_TRUE(KZMVariant::fromI2(-1).toBool());
    EXPECT_EQ(KZMVariant::fromI4(0xFF00FF).toInt64(), 0xFF00FF);
    EXPECT_EQ(KZMVariant::fromI8(std::int64_t(1) << 40).toInt64(), std::int64_t(1) << 40);
    EXPECT_TRUE(KZMVariant().isEmpty());
    auto format = KZMNewVideoFormat({});
    // A variant made from an object holds it, and unknown() returns it for a query.
    const KZMVariant held = KZMVariant::fromUnknown(format.get());
    EXPECT_EQ(held.vt(), VT_UNKNOWN);
    EXPECT_TRUE(KZMComPtr<IKZMVideoFormat>::query(held.unknown()));
}

} // namespace
