#pragma once
// The About box: the product name in the caption, copyright and version from the
// program's version block, and a framed document view that scrolls the credits
// ("About.rtf") or the licence agreement ("EULA.rtf"); two buttons switch between them.
// Start-up makes the one instance; the About action hands it the documents and shows it:
//
//   Application->CreateForm(FormAbout);
//   ...
//   FormAbout->SetDocuments(folder + "About.rtf", folder + "EULA.rtf");
//   FormAbout->ShowModal();
#include "platform/vcl/Forms.h"

#include <string>

class TKZMDocumentView;
class TKZMFormShadow;
class TsiLang;
class TspDynamicSkinForm;
class TspSkinBevel;
class TspSkinButton;
class TspSkinPanel;
class TspSkinStdLabel;

class TFormAbout : public TForm {
public:
    explicit TFormAbout(TComponent* owner);
    ~TFormAbout() override;

    TspSkinPanel* Panel;
    TKZMDocumentView* KZMDocumentView;
    TspSkinStdLabel* labCopyright;
    TspSkinBevel* Bevel;
    TspSkinButton* btnLicense;
    TspSkinButton* btnCredits;
    TspSkinButton* btnClose;
    TspDynamicSkinForm* DynamicSkinForm;
    TsiLang* Lang;
    TKZMFormShadow* FormShadow;

    // Each path replaces the stored one only when it names an existing file.
    void SetDocuments(const std::string& credits, const std::string& licence);
    const std::string& CreditsDocument() const { return credits_; }
    const std::string& LicenceDocument() const { return licence_; }

    // Caption and copyright line in the active language.
    void UpdateTexts();
    // Each document's button is enabled exactly when its file exists.
    void UpdateButtons();
    void btnCreditsClick(TObject* sender);
    void btnLicenseClick(TObject* sender);

protected:
    void DoShow() override;
    void DoClose(TCloseAction& action) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    void showDocument(const std::string& path);

    std::string credits_;
    std::string licence_;
};

// The one instance, made by start-up (null until then).
extern TFormAbout* FormAbout;
