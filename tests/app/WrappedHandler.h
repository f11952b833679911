#pragma once
// A test's handler in place of one of the program's for the guard's lifetime. The wrapper
// gets the program's own handler to call on; the guard puts that handler back whatever
// ends the test (a failed ASSERT returns early), so no lambda over the test's locals is left
// behind for the harness's own close to call.
#include <functional>
#include <utility>

namespace apptest {

template <class... Args>
class WrappedHandler {
public:
    using Handler = std::function<void(Args...)>;

    // Runs wrapper(original, args...) whenever the handler would run.
    template <class Wrapper>
    WrappedHandler(Handler& slot, Wrapper wrapper) : slot_(slot), original_(slot)
    {
        slot_ = [original = original_, wrapper = std::move(wrapper)](Args... args) mutable {
            wrapper(original, std::forward<Args>(args)...);
        };
    }
    ~WrappedHandler() { slot_ = std::move(original_); }
    WrappedHandler(const WrappedHandler&) = delete;
    WrappedHandler& operator=(const WrappedHandler&) = delete;

    // The program's own handler, for a test that calls it later itself.
    const Handler& Original() const { return original_; }

private:
    Handler& slot_;
    Handler original_;
};

template <class... Args, class Wrapper>
WrappedHandler(std::function<void(Args...)>&, Wrapper) -> WrappedHandler<Args...>;

} // namespace apptest
