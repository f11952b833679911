#pragma once
// The commands of the main window's menus. Each is a named component of the form, so
// that the form's translation list finds it like a control, and shows as one menu item.
#include "platform/lang/SiLang.h"
#include "platform/vcl/Component.h"

#include <memory>
#include <string>

class QAction;

class TMainAction : public TComponent {
public:
    TMainAction(TComponent* owner, const std::string& name, const std::string& caption);
    ~TMainAction() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& caption);
    bool Checked() const;
    void SetChecked(bool checked);
    // One of a group of actions of which one is checked (the skins).
    void SetRadioItem(bool radio);
    // The key shown beside the caption ("F1"); the program handles the key itself.
    void SetShortCutText(const std::string& key);

    // What choosing the item does.
    void Execute();
    TNotifyEvent OnExecute;

    // The menu item that shows the action.
    QAction* MenuItem() const { return item_.get(); }

private:
    std::string caption_;
    std::unique_ptr<QAction> item_;
};

// The main form's translation list: besides the controls' captions and hints it sets the
// captions of the menu commands.
class TMainFormLang : public TsiLang {
public:
    using TsiLang::TsiLang;

protected:
    void ApplyProperty(const std::string& component, const std::string& property, const std::string& text) override;
};
