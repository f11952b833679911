// The main window's web-page option: the player templates, the two player options, the
// preview dressed in the chosen template, and the page written after a conversion.
#include "app/MainForm.h"
#include "app/webpage/PlayerTemplates.h"
#include "app/webpage/WebPageWriter.h"
#include "app/preview/VideoFile.h"
#include "foundation/Registry.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "ui/SkinDataModule.h"

// Fills the page choice from the player templates found in the "skins" folder and from the stored
// settings. The template index defaults to 5, and the page, loop and autostart options default to
// off. The controls are then made to mirror that choice.
void TfrmMain::LoadPlayerTemplates()
{
    pageChoice_.Load(webpage::FindPlayerTemplates(AppPath() + "skins"), userRegistry_->ReadInteger("LastHtmlSkin", 5),
                     userRegistry_->ReadBool("BuldHTML", false), userRegistry_->ReadBool("HtmlLoop", false),
                     userRegistry_->ReadBool("HtmlAutostart", false));
    // The box shows the stored choice without running its handler.
    const TNotifyEvent handler = chCreateHTML->OnClick;
    chCreateHTML->OnClick = nullptr;
    chCreateHTML->SetChecked(pageChoice_.CreateHtml());
    // The handler is put back so that later clicks by the user reach chCreateHTMLClick again.
    chCreateHTML->OnClick = handler;
    RefreshPageControls();
}

void TfrmMain::chCreateHTMLClick(TObject*)
{
    // The check box state goes into the page choice first, so RefreshPageControls reads the new
    // state.
    pageChoice_.SetCreateHtml(chCreateHTML->Checked());
    RefreshPageControls();
    // The output file is refreshed only when a source is open.
    if (videoFile_ && videoFile_->IsOpen())
        RefreshOutputFile();
}

void TfrmMain::cmbPlayerTemplatesClick(TObject*)
{
    pageChoice_.SelectTemplate(cmbPlayerTemplates->ItemIndex());
    RefreshPageControls();
}

void TfrmMain::RefreshPageControls()
{
    TStrings* items = cmbPlayerTemplates->Items();
    // The list is rebuilt from nothing on every refresh, so its entries always follow the choice's
    // current texts and templates.
    items->Clear();
    for (const std::string& entry : pageChoice_.Entries(texts_.TemplateSuffix, texts_.NoPageEntry))
        items->Add(entry);
    SetItemIndexSilently(cmbPlayerTemplates, pageChoice_.EntryIndex(), false);
    const bool on = pageChoice_.ControlsEnabled();
    cmbPlayerTemplates->SetEnabled(on);
    chLoopVideo->SetEnabled(on);
    chAutostartVideo->SetEnabled(on);
    chLoopVideo->SetChecked(pageChoice_.LoopChecked());
    chAutostartVideo->SetChecked(pageChoice_.AutostartChecked());
    // With the page option on, the preview shows the chosen template's skin, or an empty file name
    // when no template is chosen. Otherwise it goes back to the global stored skin, or to none
    // when there is no skin module.
    if (on) {
        const webpage::PlayerTemplate* chosen = pageChoice_.SelectedTemplate();
        preview_->LoadPlayerSkin(chosen ? chosen->SkinFile : std::string(), true);
    } else {
        preview_->SetPlayerSkin(SkinData ? &SkinData->GlobalStoredSkin : nullptr);
    }
}

TfrmMain::TPageOffer TfrmMain::WriteWebPage(const std::string& outputFile)
{
    // The page is built from the installation path, the output file, the chosen template, both
    // player options and the output size.
    const webpage::WebPageResult page =
        webpage::BuildHtmlPage({AppPath(), outputFile, pageChoice_.SelectedTemplate(), pageChoice_.LoopChecked(),
                                pageChoice_.AutostartChecked(), static_cast<std::uint32_t>(outWidth_),
                                static_cast<std::uint32_t>(outHeight_)});
    TPageOffer offer;
    offer.PagePath = page.PagePath;
    offer.Complete = page.Complete();
    // An incomplete page gets the failure text followed by one line for each name in page.Failed.
    if (!offer.Complete) {
        offer.Problem = Text(webpage::kPageFailedText);
        for (const std::string& name : page.Failed)
            offer.Problem += "\n" + name;
    }
    return offer;
}
