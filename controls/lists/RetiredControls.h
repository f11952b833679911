#pragma once
// Child controls that a control takes away while one of their own events may still be
// running (a click handler that deletes its own button): each is hidden at once and
// freed only when the owner's message queue comes round again, or with the owner.
#include "platform/vcl/Controls.h"

#include <memory>
#include <vector>

class TRetiredControls {
public:
    // The message the owner passes to FreeAll from its Dispatch.
    static constexpr UINT kFreeMessage = WM_APP + 0x3D1;

    explicit TRetiredControls(TWinControl* owner) : owner_(owner) {}
    TRetiredControls(const TRetiredControls&) = delete;
    TRetiredControls& operator=(const TRetiredControls&) = delete;

    void Retire(TControl* control);
    void FreeAll() { retired_.clear(); }
    bool Empty() const { return retired_.empty(); }

private:
    TWinControl* owner_;
    std::vector<std::unique_ptr<TControl>> retired_;
};
