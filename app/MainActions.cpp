/*
 * Builds each menu command as a component that owns a QAction, so the form's component lookup and
 * the translation list reach it by name. Choosing the item runs Execute, which calls OnExecute.
 * TMainFormLang routes caption translations to these actions.
 */
#include "app/MainActions.h"

#include "platform/vcl/QtInterop.h"

#include <QAction>
#include <QKeySequence>

TMainAction::TMainAction(TComponent* owner, const std::string& name, const std::string& caption)
    : TComponent(owner), item_(std::make_unique<QAction>())
{
    Name = name;
    item_->setObjectName(QString::fromStdString(name));
    SetCaption(caption);
    // Execute is queued on the event loop rather than run inside Qt's triggered signal.
    QObject::connect(item_.get(), &QAction::triggered, [this] { CallFromEventLoop(this, [this] { Execute(); }); });
}

TMainAction::~TMainAction() = default;

void TMainAction::SetCaption(const std::string& caption)
{
    caption_ = caption;
    item_->setText(QString::fromStdString(caption));
}

bool TMainAction::Checked() const { return item_->isChecked(); }

void TMainAction::SetChecked(bool checked)
{
    // Made checkable first, because a QAction that is not checkable ignores setChecked.
    item_->setCheckable(true);
    item_->setChecked(checked);
}

void TMainAction::SetRadioItem(bool radio) { item_->setCheckable(radio); }

void TMainAction::SetShortCutText(const std::string& key)
{
    // Shown in the menu only: the application's message hook handles the key everywhere.
    item_->setShortcut(QKeySequence(QString::fromStdString(key)));
    item_->setShortcutContext(Qt::WidgetShortcut);
    item_->setShortcutVisibleInContextMenu(true);
}

void TMainAction::Execute()
{
    if (OnExecute)
        OnExecute(this);
}

void TMainFormLang::ApplyProperty(const std::string& component, const std::string& property, const std::string& text)
{
    if (auto* action = dynamic_cast<TMainAction*>(Owner() ? Owner()->FindComponent(component) : nullptr)) {
        if (property == "Caption")
            action->SetCaption(text);
        // Any other property of an action is ignored rather than passed to the base class.
        return;
    }
    TsiLang::ApplyProperty(component, property, text);
}
