#pragma once
// What the profile editor's tests share: the shipped profile set on a real list, and
// input injected into the editor's controls and modal windows.
#include "platform/skin/SkinEditControls.h"
#include "platform/vcl/Forms.h"
#include "profiles/AVProfile.h"
#include "profiles/SWFProfile.h"
#include "profiles/XMLProfileList.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace editortest {

inline const std::string kShippedSet = std::string(REELFORM_SOURCE_DIR) + "/data/AppLocalized.dll";

// A list as the main window makes it, holding the shipped set.
inline std::unique_ptr<ZQ3::XMLProfileList> ShippedList()
{
    auto list = std::make_unique<ZQ3::XMLProfileList>(new ZQ3::SWFProfile);
    EXPECT_TRUE(list->LoadFromFile(kShippedSet));
    return list;
}

inline std::string ListXml(ZQ3::XMLProfileList& list)
{
    std::string xml;
    list.SaveToXML(xml);
    return xml;
}

inline ZQ3::AVProfile* Profile(ZQ3::XMLProfileList& list, int index)
{
    return dynamic_cast<ZQ3::AVProfile*>(list.GetProfile(index));
}

// Picks an item from the box's drop-down list, as the user does.
inline void Choose(TspSkinComboBox* box, int index)
{
    box->DropDown();
    ASSERT_NE(box->DropDownMenu(), nullptr);
    box->DropDownMenu()->actions().at(index)->trigger();
    box->DropDownMenu()->close();
}

inline void Choose(TspSkinComboBox* box, const std::string& text)
{
    const int index = box->Items()->IndexOf(text);
    ASSERT_GE(index, 0) << text;
    Choose(box, index);
}

inline std::string Shown(TspSkinComboBox* box)
{
    return box->ItemIndex() < 0 ? std::string() : (*box->Items())[box->ItemIndex()];
}

inline void Click(TControl* control)
{
    ASSERT_TRUE(control->Enabled());
    control->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    control->Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
}

inline void PressKey(QWidget* target, int qtKey)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Replaces the text of an edit by typing.
inline void Type(TspSkinEdit* edit, const std::string& text)
{
    edit->HandleNeeded();
    QLineEdit* line = edit->Editor();
    ASSERT_NE(line, nullptr);
    line->selectAll();
    PressKey(line, Qt::Key_Delete);
    for (QChar c : QString::fromStdString(text)) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
    }
}

// The text entry loses the focus to another control.
inline void Leave(TspSkinEdit* edit)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit->Editor(), &out);
}

template <class Form>
Form* ShownForm()
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* form = dynamic_cast<Form*>(Screen->Forms(i)); form && form->Visible() && form->Modal())
            return form;
    return nullptr;
}

// Once a modal form of the kind shows, the action is done on it. A form the action
// leaves open is cancelled so that a failing test cannot hang. Schedule it before the
// call that shows the form.
template <class Form>
void WhenShown(std::function<void(Form&)> action, bool* acted = nullptr)
{
    QTimer::singleShot(0, [action = std::move(action), acted] {
        Form* form = ShownForm<Form>();
        ASSERT_NE(form, nullptr);
        if (acted)
            *acted = true;
        action(*form);
        if (ShownForm<Form>() == form && form->ModalResult() == mrNone)
            QTimer::singleShot(0, [form] {
                if (ShownForm<Form>() == form)
                    form->SetModalResult(mrCancel);
            });
    });
}

// Answers the class library's message box that shows next with the button.
inline void AnswerBox(QMessageBox::StandardButton answer, std::string* text = nullptr)
{
    QTimer::singleShot(0, [answer, text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        if (text)
            *text = box->text().toStdString();
        box->button(answer)->click();
    });
}

} // namespace editortest
