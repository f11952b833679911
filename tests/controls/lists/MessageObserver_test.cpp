/*
 * Tests TKZMMessageObserver, which watches the window-procedure traffic of a target control
 * through OnWndProcEnter and OnWndProcExit. Several observers may share one window, and the
 * window's "PROP_OBSERVER_PTR" property names one of them. HookedCount counts the observers hooked
 * across all instances. The tests cover the order in which observers hear a message, attaching
 * when the target's window is made and again after it is remade, releasing the hooks as observers
 * are switched off, and letting go of a freed target.
 */
#include "controls/lists/MessageObserver.h"
#include "platform/vcl/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Notes the WM_USER messages an observer sees, under its name.
void Note(TKZMMessageObserver& observer, std::vector<std::string>& seen, const std::string& name)
{
    // The name is captured by value and the vector by reference, so seen must outlive the
    // handler's use. Filtering on WM_USER keeps the ordinary traffic of making and painting
    // windows out of the record.
    observer.OnWndProcEnter = [&seen, name](TObject*, const CWPSTRUCT& m) {
        if (m.message == WM_USER)
            seen.push_back(name + " enter");
    };
    // The exit record carries lResult, so a test sees what the target answered, for example "first
    // exit 5".
    observer.OnWndProcExit = [&seen, name](TObject*, const CWPRETSTRUCT& m) {
        if (m.message == WM_USER)
            seen.push_back(name + " exit " + std::to_string(m.lResult));
    };
}

class Answering : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // WM_USER is answered with 5 so the exit records have a known result; every other message goes
    // to the base dispatch so the control still behaves as a window.
    void Dispatch(TMessage& m) override
    {
        if (m.Msg == WM_USER)
            m.Result = 5;
        else
            TCustomControl::Dispatch(m);
    }
};

} // namespace

TEST(KZMMessageObserver, TwoObserversOfOneWindowInTheOrderTheyAttached)
{
    TForm form(nullptr);
    auto* target = new Answering(&form);
    target->SetParent(&form);
    // The window exists before SetTarget here, so attaching can happen at once.
    form.HandleNeeded();
    std::vector<std::string> seen;
    // Held by a unique_ptr so it can be destroyed mid-test while the second lives on.
    auto first = std::make_unique<TKZMMessageObserver>(nullptr);
    TKZMMessageObserver second(nullptr);
    Note(*first, seen, "first");
    Note(second, seen, "second");
    first->SetTarget(target);
    second.SetTarget(target);
    EXPECT_TRUE(first->Attached());
    EXPECT_EQ(GetProp(target->Handle(), "PROP_OBSERVER_PTR"), first.get());
    SendMessage(target->Handle(), WM_USER);
    // Both enters come before both exits, and each pair comes in attach order.
    EXPECT_EQ(seen, (std::vector<std::string>{"first enter", "second enter", "first exit 5", "second exit 5"}));
    // The first goes: the second is named by the window and keeps observing.
    first.reset();
    EXPECT_EQ(GetProp(target->Handle(), "PROP_OBSERVER_PTR"), &second);
    seen.clear();
    SendMessage(target->Handle(), WM_USER);
    EXPECT_EQ(seen, (std::vector<std::string>{"second enter", "second exit 5"}));
    // Messages of other windows pass by.
    seen.clear();
    SendMessage(form.Handle(), WM_USER);
    EXPECT_TRUE(seen.empty());
}

TEST(KZMMessageObserver, AttachesWhenTheWindowIsMadeAndAgainAfterItIsRemade)
{
    TForm form(nullptr);
    auto* target = new Answering(&form);
    std::vector<std::string> seen;
    TKZMMessageObserver observer(nullptr);
    Note(observer, seen, "o");
    observer.SetTarget(target); // no window yet: waits for it
    // Hooked without being Attached: the observer waits for the target's handle.
    EXPECT_TRUE(observer.Hooked());
    EXPECT_FALSE(observer.Attached());
    target->SetParent(&form);
    form.HandleNeeded();
    EXPECT_TRUE(observer.Attached());
    SendMessage(target->Handle(), WM_USER);
    EXPECT_EQ(seen, (std::vector<std::string>{"o enter", "o exit 5"}));

    target->SetParent(nullptr); // the window goes
    EXPECT_FALSE(observer.Attached());
    target->SetParent(&form);
    // Remaking the handle must attach again without another SetTarget.
    target->HandleNeeded();
    EXPECT_TRUE(observer.Attached());
    seen.clear();
    SendMessage(target->Handle(), WM_USER);
    EXPECT_EQ(seen, (std::vector<std::string>{"o enter", "o exit 5"}));
}

TEST(KZMMessageObserver, TheLastOneSwitchedOffRemovesTheHooks)
{
    TForm form(nullptr);
    form.HandleNeeded();
    // Asserted so the counts below are absolute; this needs the earlier tests to have left no
    // observer hooked.
    ASSERT_EQ(TKZMMessageObserver::HookedCount(), 0);
    TKZMMessageObserver a(nullptr), b(nullptr);
    EXPECT_FALSE(a.Initialize()); // no target
    a.SetTarget(&form);
    b.SetTarget(&form);
    EXPECT_EQ(TKZMMessageObserver::HookedCount(), 2);
    // Switching a off passes the window's property to b.
    a.SetEnabled(false);
    EXPECT_EQ(TKZMMessageObserver::HookedCount(), 1);
    EXPECT_EQ(GetProp(form.Handle(), "PROP_OBSERVER_PTR"), &b);
    b.SetEnabled(false);
    EXPECT_EQ(TKZMMessageObserver::HookedCount(), 0);
    EXPECT_EQ(GetProp(form.Handle(), "PROP_OBSERVER_PTR"), nullptr);
    // Switching back on attaches again to the target kept while off.
    b.SetEnabled(true);
    EXPECT_TRUE(b.Attached());
}

TEST(KZMMessageObserver, AFreedTargetIsLetGo)
{
    // On the heap so the test can delete the form while the observer still refers to it.
    auto* form = new TForm(nullptr);
    TKZMMessageObserver observer(nullptr);
    observer.SetTarget(form);
    form->HandleNeeded();
    EXPECT_TRUE(observer.Attached());
    // Deleting the target must clear Target(), detach, and bring the hook count back to zero.
    delete form;
    EXPECT_EQ(observer.Target(), nullptr);
    EXPECT_FALSE(observer.Attached());
    EXPECT_EQ(TKZMMessageObserver::HookedCount(), 0);
}
