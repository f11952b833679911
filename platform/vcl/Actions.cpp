/*
 * Connects actions and the links of their controls in both directions. An action keeps a list of
 * link pointers and each link keeps a back pointer to its action; RegisterChanges and
 * UnRegisterChanges update both sides together. TAction's setters call Change, which tells the
 * action's own OnChange first and then each link. Destroying an action detaches each link and
 * calls the link's handler with null.
 */
#include "platform/vcl/Actions.h"

#include <algorithm>

TBasicActionLink::~TBasicActionLink() { SetAction(nullptr); }

void TBasicActionLink::SetAction(TBasicAction* action)
{
    if (action == action_)
        return;
    // SetAction does not write action_ itself: unregistering the old action clears it, and
    // registering the new one sets it. A null argument therefore just detaches the link.
    if (action_)
        action_->UnRegisterChanges(this);
    if (action)
        action->RegisterChanges(this);
}

bool TBasicActionLink::Execute()
{
    if (!action_)
        return false;
    action_->SetActionComponent(client_);
    // action_ is tested again because OnExecute may free the action, and the destructor of the
    // action clears this link's pointer.
    const bool ran = action_ && action_->Execute();
    if (action_)
        action_->SetActionComponent(nullptr);
    return ran;
}

TBasicAction::~TBasicAction()
{
    Destroying();
    // A link's handler may drop other links: take them one at a time.
    while (!links_.empty()) {
        TBasicActionLink* link = links_.back();
        links_.pop_back();
        // The link is detached before its handler runs, so the handler sees the link already
        // without an action.
        link->action_ = nullptr;
        if (link->OnChange)
            link->OnChange(nullptr);
    }
}

bool TBasicAction::Execute()
{
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

void TBasicAction::RegisterChanges(TBasicActionLink* link)
{
    if (!link || link->action_ == this)
        return;
    // A link belongs to at most one action, so registering it here first removes it from the
    // action it had.
    if (link->action_)
        link->action_->UnRegisterChanges(link);
    links_.push_back(link);
    link->action_ = this;
}

void TBasicAction::UnRegisterChanges(TBasicActionLink* link)
{
    const auto it = std::find(links_.begin(), links_.end(), link);
    if (it == links_.end())
        return;
    links_.erase(it);
    link->action_ = nullptr;
}

void TBasicAction::Change()
{
    if (OnChange)
        OnChange(this);
    // A handler may register or drop links: walk a copy, skipping dropped ones.
    const std::vector<TBasicActionLink*> links = links_;
    for (TBasicActionLink* link : links) {
        if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange)
            link->OnChange(this);
    }
}

template <class T>
void TAction::Set(T& field, const T& value)
{
    if (field == value)
        return;
    field = value;
    Change();
}

void TAction::SetCaption(const std::string& caption) { Set(caption_, caption); }
void TAction::SetHint(const std::string& hint) { Set(hint_, hint); }
void TAction::SetChecked(bool checked) { Set(checked_, checked); }
void TAction::SetEnabled(bool enabled) { Set(enabled_, enabled); }
void TAction::SetImageIndex(int index) { Set(imageIndex_, index); }

bool TAction::Execute() { return enabled_ && TBasicAction::Execute(); }
