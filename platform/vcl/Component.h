#pragma once
// Owner-owned components: an owner frees the components it owns when it is freed;
// components learn of each other's removal through Notification.
#include "platform/vcl/Classes.h"
#include "platform/vcl/Sets.h"

#include <string>
#include <vector>

enum TComponentStateItem {
    csLoading,
    csReading,
    csWriting,
    csDestroying,
    csDesigning,
    csAncestor,
    csUpdating,
    csFixups,
    csFreeNotification,
    csInline,
    csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;
enum TOperation { opInsert, opRemove };

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    TComponent* Components(int index) const { return components_.at(static_cast<std::size_t>(index)); }
    // The owned component of that name (without regard to case), or null.
    TComponent* FindComponent(const std::string& name) const;
    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);
    // Frees every owned component, the last first.
    void DestroyComponents();

    // The component is told (Notification with opRemove) when this one is freed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    TComponentState ComponentState() const { return state_; }
    void SetDesigning(bool designing);
    // Marks the component as being freed; destructors of derived classes call it first.
    void Destroying() { state_ << csDestroying; }
    // Called once after a component's properties have been set up.
    virtual void Loaded() { state_ >> csLoading; }

    std::string Name;
    int Tag = 0;

protected:
    // opInsert / opRemove of a component of the same owner or of a free-notification
    // partner; the default passes it on to the owned components.
    virtual void Notification(TComponent* component, TOperation operation);
    TComponentState state_;

private:
    void Insert(TComponent* component);
    void Remove(TComponent* component);
    TComponent* owner_ = nullptr;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};
