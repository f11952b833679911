/*
 * Keeps two kinds of links between components. Ownership means the owner lists what it owns and
 * frees it; free-notification pairs are held in the lists of both partners. Insert and Remove
 * change ownership silently, while InsertComponent and RemoveComponent wrap them with
 * Notification. By default, Notification passes the event down through the owned components.
 */
#include "platform/vcl/Component.h"

#include <algorithm>
#include <strings.h>

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

// Each partner's back link is dropped before the partner is told, so its Notification finds no
// link left to remove. Owned components are freed before this one leaves its owner.
TComponent::~TComponent()
{
    Destroying();
    // Tell every partner; each forgets this one.
    while (!freeNotifies_.empty()) {
        TComponent* partner = freeNotifies_.back();
        freeNotifies_.pop_back();
        auto& back = partner->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
        partner->Notification(this, opRemove);
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

// The comparison ignores case for ASCII letters only, and an empty name matches nothing, not even
// components without a name.
TComponent* TComponent::FindComponent(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (strcasecmp(c->Name.c_str(), name.c_str()) == 0)
            return c;
    return nullptr;
}

void TComponent::Insert(TComponent* component)
{
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::Remove(TComponent* component)
{
    components_.erase(std::remove(components_.begin(), components_.end(), component), components_.end());
    component->owner_ = nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    if (!component || component->owner_ == this)
        return;
    // A move from another owner first tells that owner opRemove, then tells this one opInsert.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    Insert(component);
    Notification(component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component)
{
    if (!component || component->owner_ != this)
        return;
    // The owner hears opRemove while the component is still in its list.
    Notification(component, opRemove);
    Remove(component);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* c = components_.back();
        // Remove clears owner_ first, so the component's destructor does not call RemoveComponent
        // on this owner again.
        Remove(c);
        delete c;
    }
}

// Links both ways without duplicates, so whichever of the two is freed first tells the other.
void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
        freeNotifies_.push_back(component);
    auto& back = component->freeNotifies_;
    if (std::find(back.begin(), back.end(), this) == back.end())
        back.push_back(this);
    state_ << csFreeNotification;
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component), freeNotifies_.end());
    auto& back = component->freeNotifies_;
    back.erase(std::remove(back.begin(), back.end(), this), back.end());
}

void TComponent::SetDesigning(bool designing)
{
    if (designing)
        state_ << csDesigning;
    else
        state_ >> csDesigning;
    for (TComponent* c : components_)
        c->SetDesigning(designing);
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component)
        RemoveFreeNotification(component);
    // A copy: a handler may free components.
    const std::vector<TComponent*> owned = components_;
    for (TComponent* c : owned)
        if (c != component && std::find(components_.begin(), components_.end(), c) != components_.end())
            c->Notification(component, operation);
}
