// Every window's title bar in every look, as the windows paint it: the main window, and the
// About box and the profile editor as the main window opens them. The windows always wear a
// stored skin (the first when the settings name none), and the skin draws the title bar: the
// title reads on it, and the sign on each of its buttons shows, whether the pointer is away,
// over the button or holding it down. Under the main window's title, its menu bar: each caption
// reads at rest, under the pointer and open, and so does every item of the menu it opens.
#include "app/MainActions.h"
#include "platform/skin/SkinForm.h"
#include "platform/skin/SkinMenuBar.h"
#include "platform/vcl/Bitmap.h"
#include "tests/app/MainWindowHarness.h"
#include "tests/support/Looks.h"
#include "tests/support/MenuReading.h"
#include "tests/support/PixelContrast.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/ProfileEditorForm.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>

using apptest::MainWindowHarness;

namespace {

// A window of the program and what draws its frame.
struct Framed {
    TCustomForm* form = nullptr;
    TspDynamicSkinForm* skinner = nullptr;
};

struct ProgramWindow {
    std::string name;
    // Opens the window modally from the main window; none for the main window itself.
    std::function<void(TfrmMain&)> open;
    // The window once it is open.
    std::function<Framed(TfrmMain&)> framed;
};

Framed mainWindow(TfrmMain& window) { return {&window, window.SkinForm}; }

Framed aboutBox(TfrmMain&) { return {FormAbout, FormAbout ? FormAbout->DynamicSkinForm : nullptr}; }

Framed profileEditor(TfrmMain&)
{
    TfrmSWFProfileEditor* editor = OpenSWFProfileEditor();
    return {editor, editor ? editor->spDynamicSkinForm1 : nullptr};
}

std::unique_ptr<TBitmap> paint(TWinControl& control)
{
    auto picture = std::make_unique<TBitmap>(control.Width(), control.Height());
    control.PaintTo(picture->Canvas(), 0, 0);
    return picture;
}

TRect titleBand(const Framed& window) { return {0, 0, window.form->Width(), window.skinner->FrameInsets().top}; }

// The title drawn and not: the window painted with its title, and with none.
pixel_contrast::TextReading titleOnBar(const Framed& window)
{
    TCustomForm& form = *window.form;
    const std::string title = form.Caption();
    const auto titled = paint(form);
    form.SetCaption("");
    const auto bare = paint(form);
    form.SetCaption(title);
    return pixel_contrast::TextOnGround(*titled, *bare, titleBand(window));
}

// The frame's top part: the bar that holds the title and the caption buttons and takes the
// pointer over them.
TControl* titleBar(const Framed& window)
{
    for (int i = 0; i < window.form->ControlCount(); ++i)
        if (TControl* control = window.form->Controls(i); control->Align() == alTop && control->Top() == 0)
            return control;
    return nullptr;
}

// How the sign on a caption button (its cross, box, bar or dot) stands out from the button's
// face: its strongest pixel against the face beside it on the same row, a gradient face
// changing from row to row only; inside the button's outline.
double signOnFace(TBitmap& picture, const TRect& button)
{
    double strongest = 1.0;
    for (int y = button.top + 3; y < button.bottom - 3; ++y) {
        const TColor face = picture.Canvas()->Pixel(button.left + 3, y);
        strongest = std::max(
            strongest, pixel_contrast::Strongest(picture, TRect(button.left + 4, y, button.right - 3, y + 1), face));
    }
    return strongest;
}

enum class Pointer { Away, Over, Down };
const char* const kPointerNames[] = {"away", "over it", "holding it down"};

LPARAM at(const TPoint& p) { return MAKELPARAM(p.x, p.y); }

// Every caption button's sign, with the pointer away, over the button and holding it down (let
// go away from it, so that nothing is pressed).
void expectSignsShow(const Framed& window, const std::string& name, const std::string& look)
{
    TControl* bar = titleBar(window);
    ASSERT_NE(bar, nullptr) << name << " in " << look;
    const TPoint away(window.form->Width() / 2, 2);
    const std::pair<TspDynamicSkinForm::TCaptionButton, const char*> buttons[] = {
        {TspDynamicSkinForm::cbSystemMenu, "system menu"},
        {TspDynamicSkinForm::cbMinimize, "minimize"},
        {TspDynamicSkinForm::cbMaximize, "maximize"},
        {TspDynamicSkinForm::cbClose, "close"}};
    for (const auto& [button, buttonName] : buttons) {
        const TRect r = window.skinner->CaptionButtonRect(button);
        if (r.IsEmpty())
            continue;
        const TPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        for (const Pointer pointer : {Pointer::Away, Pointer::Over, Pointer::Down}) {
            bar->Perform(WM_MOUSEMOVE, 0, at(pointer == Pointer::Away ? away : centre));
            if (pointer == Pointer::Down)
                bar->Perform(WM_LBUTTONDOWN, MK_LBUTTON, at(centre));
            const auto picture = paint(*window.form);
            if (pointer == Pointer::Down)
                bar->Perform(WM_LBUTTONUP, 0, at(away));
            bar->Perform(WM_MOUSEMOVE, 0, at(away));
            const double contrast = signOnFace(*picture, r);
            EXPECT_GE(contrast, pixel_contrast::kMarkVisible)
                << "the sign of the " << buttonName << " button of the " << name << ", the pointer "
                << kPointerNames[static_cast<int>(pointer)] << ", stands out " << contrast
                << ":1 from the button in the " << look << " look";
        }
    }
}

void expectTitleBarReads(const Framed& window, const std::string& name, const std::string& look)
{
    ASSERT_TRUE(window.form && window.skinner && window.skinner->SkinsFrame()) << name << " in " << look;
    EXPECT_TRUE(pixel_contrast::ReadsOnGround(titleOnBar(window), window.form->Caption(), name + "'s title bar", look));
    expectSignsShow(window, name, look);
}

} // namespace

TEST(WindowTitles, EveryTitleReadsAndEveryCaptionButtonShowsOnItsBarInEveryLook)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    const ProgramWindow windows[] = {
        {"main window", nullptr, mainWindow},
        {"About box", [](TfrmMain& w) { w.actAbout->Execute(); }, aboutBox},
        {"profile editor", [](TfrmMain& w) { w.SetItemIndexSilently(w.cmbFormatProfile, 0, true); }, profileEditor},
    };
    for (const std::string& look : testsupport::StoredSkinNames()) {
        harness.ChooseSkin(look);
        for (const ProgramWindow& program : windows) {
            if (!program.open) {
                expectTitleBarReads(program.framed(window), program.name, look);
                continue;
            }
            // A dialog runs modally: the checks run inside its loop, then end it.
            bool seen = false;
            QTimer::singleShot(0, [&] {
                const Framed open = program.framed(window);
                seen = open.form && open.form->Visible();
                expectTitleBarReads(open, program.name, look);
                if (open.form)
                    open.form->SetModalResult(mrCancel);
            });
            program.open(window);
            EXPECT_TRUE(seen) << "the " << program.name << " opened in the " << look << " look";
        }
    }
}

namespace {

// A picture for a person: the menu bar with a caption held down, and its menu under it with the
// pointer on its first item.
void saveOpenMenu(TBitmap& bar, QMenu& menu, const TRect& caption, const std::string& name)
{
    QImage picture(std::max(bar.Width(), caption.left + menu.width()), bar.Height() + menu.height(),
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(0, 0, *bar.Surface());
    menu.setActiveAction(menu.actions().front());
    menu.render(&painter, QPoint(caption.left, bar.Height()));
    menu.setActiveAction(nullptr);
    painter.end();
    const std::string folder = REELFORM_ARTIFACT_DIR;
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(picture.save(QString::fromStdString(folder + "/menu-" + name + ".png"), "PNG")) << name;
}

} // namespace

TEST(WindowTitles, EveryMenuBarCaptionAndEveryItemOfItsMenuReadInEveryLook)
{
    MainWindowHarness harness;
    TfrmMain& window = harness.Start();
    TspSkinMainMenuBar& bar = *window.spMainMenuBar;
    const TPoint away(bar.Width() - 2, bar.Height() / 2);
    for (const std::string& look : testsupport::StoredSkinNames()) {
        harness.ChooseSkin(look);
        for (int item = 0; item < bar.ItemCount(); ++item) {
            const TRect r = bar.ItemRect(item);
            std::string caption = bar.ItemCaption(item);
            // As it shows: the access key underlined, not marked.
            std::erase(caption, '&');
            const TPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
            for (const Pointer pointer : {Pointer::Away, Pointer::Over, Pointer::Down}) {
                bar.Perform(WM_MOUSEMOVE, 0, at(pointer == Pointer::Away ? away : centre));
                if (pointer == Pointer::Down)
                    bar.Perform(WM_LBUTTONDOWN, MK_LBUTTON, at(centre));
                const auto picture = paint(bar);
                EXPECT_TRUE(pixel_contrast::ReadsOnGround(
                    pixel_contrast::TextOnRowGrounds(*picture, pixel_contrast::TextPlace(r)), caption,
                    std::string("menu bar, the pointer ") + kPointerNames[static_cast<int>(pointer)], look));
                if (pointer != Pointer::Down)
                    continue;
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                EXPECT_NE(menu, nullptr) << caption << " opened no menu in the " << look << " look";
                if (menu) {
                    saveOpenMenu(*picture, *menu, r, look + "-" + std::to_string(item));
                    pixel_contrast::ExpectMenuItemsRead(*menu, "menu of " + caption, look);
                    menu->hide();
                }
                bar.Perform(WM_LBUTTONUP, 0, at(away));
            }
        }
    }
}
