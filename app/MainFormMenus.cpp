// The main window's menus: the View menu with the eleven stored skins, and the About
// menu with help, the maker's pages, the e-mail to support and the About box; and the
// check for a newer version at start.
#include "app/MainActions.h"
#include "app/MainForm.h"
#include "app/shell/ShellLinks.h"
#include "app/shell/SkinChoice.h"
#include "foundation/Help.h"
#include "foundation/Registry.h"
#include "foundation/VersionInfo.h"
#include "platform/skin/SkinMenuBar.h"
#include "ui/SkinDataModule.h"
#include "ui/dialogs/AboutForm.h"

#include <QActionGroup>
#include <QMenu>

namespace {

// The View menu's items, one per stored skin, in stored-skin order.
constexpr const char* kSkinNames[] = {"Quarzel", "Verdanth", "Corvale", "Halvo",   "ombrel", "sarnet",
                                      "Ferrin",  "Tavrel",   "Moravel", "Dunmore", "Kestrin"};

} // namespace

// Builds both menus without attaching them to the bar; ShowMenus attaches them, so this must run
// first. The loop runs over actChangeSkin's slots and takes the i-th name, so that array and
// kSkinNames keep the same length and order.
void TfrmMain::CreateMenus()
{
    viewMenu_ = std::make_unique<QMenu>();
    // The group is owned by the View menu, so it lives as long as the menu. Being exclusive,
    // checking one skin unchecks the one checked before.
    auto* skins = new QActionGroup(viewMenu_.get());
    skins->setExclusive(true);
    for (int i = 0; i < static_cast<int>(actChangeSkin.size()); ++i) {
        auto* action = new TMainAction(this, std::string("actChangeSkin") + kSkinNames[i], kSkinNames[i]);
        action->SetChecked(false);
        // i is captured by value, so each item applies its own index. For example, the third item
        // checks itself and applies skin 2, "Corvale".
        action->OnExecute = [this, action, i](TObject*) {
            action->SetChecked(true);
            SetSkin(i);
        };
        skins->addAction(action->MenuItem());
        viewMenu_->addAction(action->MenuItem());
        // Kept by index so SynchroniseSkinMenu can check the item that matches the stored skin.
        actChangeSkin[static_cast<std::size_t>(i)] = action;
    }

    aboutMenu_ = std::make_unique<QMenu>();
    actHelp = new TMainAction(this, "actHelp", "Help");
    actHelp->SetShortCutText("F1");
    actHelp->OnExecute = [this](TObject* sender) { actHelpExecute(sender); };
    actHomePage = new TMainAction(this, "actHomePage", "Brightmill Home Page");
    actHomePage->OnExecute = [this](TObject* sender) { actHomePageExecute(sender); };
    actSupport = new TMainAction(this, "actSupport", "Brightmill Support Page");
    actSupport->OnExecute = [this](TObject* sender) { actSupportExecute(sender); };
    actEmail = new TMainAction(this, "actEmail", "E-mail us...");
    actEmail->OnExecute = [this](TObject* sender) { actEmailExecute(sender); };
    actAbout = new TMainAction(this, "actAbout", "About");
    actAbout->OnExecute = [this](TObject* sender) { actAboutExecute(sender); };
    // The About menu reads help, home page, support page and e-mail, then a separator, then About
    // last.
    for (TMainAction* action : {actHelp, actHomePage, actSupport, actEmail})
        aboutMenu_->addAction(action->MenuItem());
    aboutMenu_->addSeparator();
    aboutMenu_->addAction(actAbout->MenuItem());
}

void TfrmMain::ShowMenus()
{
    spMainMenuBar->AddItem(Text("MenuView"), viewMenu_.get());
    spMainMenuBar->AddItem(Text("MenuAbout"), aboutMenu_.get());
}

// Checks the item for the stored skin index and applies that skin. For example, index 3 checks
// "Halvo" and applies skin 3. With no SkinData, or an index outside the slots, neither the menu
// nor the skin changes.
void TfrmMain::SynchroniseSkinMenu()
{
    if (!SkinData)
        return;
    const int index = SkinData->GlobalSkinData.SkinIndex();
    if (index < 0 || index >= static_cast<int>(actChangeSkin.size()))
        return;
    actChangeSkin[static_cast<std::size_t>(index)]->SetChecked(true);
    SetSkin(index);
}

// ArrangeTextRows runs even when there is no SkinData and the skin is left as it was.
void TfrmMain::SetSkin(int index)
{
    if (SkinData)
        ::SetSkin(SkinData->GlobalSkinData, index);
    // Another skin may draw the texts in another font.
    ArrangeTextRows();
}

void TfrmMain::actHelpExecute(TObject*) { KZMHelp::Show(""); }

void TfrmMain::actAboutExecute(TObject*)
{
    // Not over a wait of the window (a source opening): the About box would hold it.
    if (!FormAbout || Application->Waiting())
        return;
    // The two document names are appended directly to AppPath()'s text.
    const std::string folder = AppPath();
    FormAbout->SetDocuments(folder + "About.rtf", folder + "EULA.rtf");
    FormAbout->ShowModal();
}

void TfrmMain::actHomePageExecute(TObject*) { CShellLinks(*machineRegistry_).OpenHomePage(); }

void TfrmMain::actSupportExecute(TObject*) { CShellLinks(*machineRegistry_).OpenSupportPage(); }

void TfrmMain::actEmailExecute(TObject*)
{
    // The product name and file version are read from the running executable's version info and
    // passed with the IDS_14 text.
    const std::string exe = Application->ExeName();
    CShellLinks(*machineRegistry_)
        .OpenEmail(KZMUTILS::GetVersionInfo(exe, "ProductName"), KZMUTILS::GetVersionInfo(exe, "FileVersion"),
                   Text("IDS_14"));
}

void TfrmMain::RunUpdateCheck()
{
    // Assigning a new checker destroys any earlier one.
    updateCheck_ = std::make_unique<CUpdateCheck>();
    updateCheck_->Start(ReadUpdateHost(*machineRegistry_), KZMUTILS::FileVersion(Application->ExeName()),
                        [this](const std::string& version) {
                            // The callback appends " - version" to texts_.NewVersion itself, so
                            // every report adds to the stored text.
                            texts_.NewVersion += " - " + version;
                            Ask(texts_.NewVersion, mtInformation, TMsgDlgButtons{mbOK});
                        });
}
