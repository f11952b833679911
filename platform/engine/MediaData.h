#pragma once
// What every data object with a place in time answers: blocks of sound and video frames.
#include "platform/engine/Com.h"

// Any data object with a place in time (milliseconds).
class IKZMMediaData : public IUnknown {
public:
    static constexpr KZMIID iid{"IKZMMediaData"};
    virtual HRESULT get_TimeStamp(double* ms) = 0;
    virtual HRESULT set_TimeStamp(double ms) = 0;
    virtual HRESULT get_Duration(double* ms) = 0;
    virtual HRESULT set_Duration(double ms) = 0;

protected:
    ~IKZMMediaData() = default;
};
