#pragma once
// Actions: one command that several controls show and run. A control keeps a
// TBasicActionLink to the action; the link tells it when the action's properties change
// and when the action goes.
#include "platform/vcl/Component.h"

#include <functional>
#include <string>
#include <vector>

class TBasicAction;

class TBasicActionLink : public TObject {
public:
    explicit TBasicActionLink(TObject* client = nullptr) : client_(client) {}
    ~TBasicActionLink() override;
    TBasicActionLink(const TBasicActionLink&) = delete;
    TBasicActionLink& operator=(const TBasicActionLink&) = delete;

    TObject* Client() const { return client_; }
    TBasicAction* Action() const { return action_; }
    void SetAction(TBasicAction* action);
    // Runs the action for the client; false without an action or when it did not run.
    bool Execute();

    // After each change of the action's properties; with null when the action is freed
    // (the link then holds none).
    std::function<void(TBasicAction* action)> OnChange;

private:
    friend class TBasicAction;
    TObject* client_;
    TBasicAction* action_ = nullptr;
};

class TBasicAction : public TComponent {
public:
    explicit TBasicAction(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TBasicAction() override;

    // Calls OnExecute; true when it ran.
    virtual bool Execute();
    TObject* ActionComponent() const { return actionComponent_; }
    void SetActionComponent(TObject* component) { actionComponent_ = component; }

    void RegisterChanges(TBasicActionLink* link);
    void UnRegisterChanges(TBasicActionLink* link);

    TNotifyEvent OnExecute;
    TNotifyEvent OnChange;

protected:
    // Tells OnChange and every link.
    void Change();

private:
    std::vector<TBasicActionLink*> links_;
    TObject* actionComponent_ = nullptr;
};

// An action with what controls show of it. Each setter tells the links when the value
// changes.
class TAction : public TBasicAction {
public:
    using TBasicAction::TBasicAction;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool Checked() const { return checked_; }
    void SetChecked(bool checked);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);

    // Runs only when enabled.
    bool Execute() override;

private:
    template <class T>
    void Set(T& field, const T& value);
    std::string caption_;
    std::string hint_;
    bool checked_ = false;
    bool enabled_ = true;
    int imageIndex_ = -1;
};
