/*
 * Tests ownership among components. An owner holds the components created with it and frees them
 * when it is freed. A component's removal is passed through Notification to its owner's other
 * components and to any component that asked for it with FreeNotification. A watcher subclass
 * writes each freeing and each lost partner to a shared log, so the tests can compare orders.
 */
#include "platform/vcl/Component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the removals it is told of and frees a log entry when freed.
class Watcher : public TComponent {
public:
    Watcher(TComponent* owner, std::vector<std::string>* log, std::string name) : TComponent(owner), log_(log)
    {
        Name = std::move(name);
    }
    // This body runs before the base destructor frees the owned components, which is why the
    // owner's own entry leads the log.
    ~Watcher() override { log_->push_back("free " + Name); }
    TComponent* partner = nullptr;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        // The base handling runs first. The watcher then logs the loss and clears partner so that
        // it is not left pointing at the freed component.
        TComponent::Notification(component, operation);
        if (operation == opRemove && component == partner) {
            log_->push_back(Name + " lost partner");
            partner = nullptr;
        }
    }

private:
    std::vector<std::string>* log_;
};

} // namespace

TEST(ComponentTest, OwnerFreesItsComponentsLastFirst)
{
    std::vector<std::string> log;
    auto* owner = new Watcher(nullptr, &log, "owner");
    new Watcher(owner, &log, "a");
    auto* b = new Watcher(owner, &log, "b");
    b->Tag = 7;
    EXPECT_EQ(owner->ComponentCount(), 2);
    // Lookup by name ignores case, so "B" finds the component named "b".
    EXPECT_EQ(owner->FindComponent("B"), b);
    EXPECT_EQ(owner->FindComponent("c"), nullptr);
    EXPECT_EQ(owner->Components(1)->Tag, 7);
    delete owner;
    EXPECT_EQ(log, (std::vector<std::string>{"free owner", "free b", "free a"}));
}

TEST(ComponentTest, RemovalIsToldToSiblingsAndPartners)
{
    std::vector<std::string> log;
    Watcher owner(nullptr, &log, "owner");
    auto* sibling = new Watcher(&owner, &log, "sibling");
    auto* gone = new Watcher(&owner, &log, "gone");
    sibling->partner = gone;
    Watcher outsider(nullptr, &log, "outsider");
    auto* far = new Watcher(nullptr, &log, "far");
    outsider.partner = far;
    // far shares no owner with outsider, so outsider hears of far's removal only because it
    // registers here.
    far->FreeNotification(&outsider);

    delete gone;
    EXPECT_EQ(sibling->partner, nullptr);
    EXPECT_EQ(owner.ComponentCount(), 1);
    delete far;
    EXPECT_EQ(outsider.partner, nullptr);
    EXPECT_EQ(log,
              (std::vector<std::string>{"free gone", "sibling lost partner", "free far", "outsider lost partner"}));
}

TEST(ComponentTest, ChangingOwnerMovesTheComponent)
{
    TComponent first(nullptr), second(nullptr);
    auto* c = new TComponent(&first);
    second.InsertComponent(c);
    EXPECT_EQ(first.ComponentCount(), 0);
    EXPECT_EQ(second.ComponentCount(), 1);
    EXPECT_EQ(c->Owner(), &second);
}
