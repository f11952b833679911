#pragma once
// TKZMColorLinks: an editor panel for the colour scheme of an audio waveform display.
// It lists the fourteen display elements with a swatch each, changes an element's
// colour through the skinned colour dialog (button or double click), previews a
// waveform view in the current colours and keeps named schemes in the settings store
// under RootKey and RegistryPath (see ColorSchemes.h): a combo box picks a scheme,
// "Save As..." stores the current colours under a typed name (asking before it
// overwrites), "Delete" removes the chosen scheme. The protected default scheme can
// neither be overwritten nor deleted.
#include "controls/audio/ColorSchemes.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TImage;
class TImageList;
class TspDynamicSkinForm;
class TspSkinButton;
class TspSkinColorDialog;
class TspSkinComboBox;
class TspSkinEdit;
class TspSkinGroupBox;
class TspSkinListView;
class TspSkinScrollBar;
class TspSkinStdLabel;

class TKZMColorLinks : public TCustomControl {
public:
    explicit TKZMColorLinks(TComponent* owner);
    ~TKZMColorLinks() override;

    // "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"; any other text is ignored. Nothing is
    // reloaded: later work uses the new root.
    const std::string& RootKey() const { return rootKey_; }
    void SetRootKey(const std::string& rootKey);
    // Loads the scheme list (creating the key and the default scheme when missing) and,
    // once the window exists, shows it again with the first scheme chosen.
    const std::string& RegistryPath() const { return registryPath_; }
    void SetRegistryPath(const std::string& path);
    TspSkinData* SkinData() const { return skinData_; }
    // Passes the skin to every child, the dialogs and the colour dialog; null is ignored.
    void SetSkinData(TspSkinData* skinData);
    TspSkinBorderStyle BorderStyle() const;
    void SetBorderStyle(TspSkinBorderStyle style);

    // The current colours, in element order.
    const TKZMColorSet& Colors() const { return colors_; }
    // The chosen scheme's index in SchemeNames; -1 when the colours were changed since.
    int CurrentScheme() const { return currentScheme_; }
    const std::vector<std::string>& SchemeNames() const { return names_; }

    // The parts, for programs and tests that drive them.
    TspSkinComboBox* SchemeBox() const { return schemeBox_; }
    TspSkinButton* SaveAsButton() const { return saveAsButton_; }
    TspSkinButton* DeleteButton() const { return deleteButton_; }
    TspSkinButton* ChangeColorButton() const { return changeButton_; }
    TspSkinListView* ElementList() const { return elementList_; }
    TImageList* Swatches() const { return swatches_.get(); }
    TImage* PreviewImage() const { return preview_; }
    TspSkinColorDialog* ColorDialog() const { return colorDialog_; }
    TForm* SaveDialog() const { return saveDialog_.form; }
    TspSkinEdit* SaveNameEdit() const { return saveName_; }
    TspSkinButton* SaveOkButton() const { return saveOk_; }
    TForm* OverwriteDialog() const { return overwriteDialog_.form; }
    TForm* MessageDialog() const { return messageDialog_.form; }
    // The text the message dialog showed last.
    std::string MessageText() const;

    // Shows one of the three dialogs modally (ShowModal unless replaced, as tests do).
    std::function<TModalResult(TForm* dialog)> ShowDialog;

    // The actions of the buttons and the combo box (choosing sets its item).
    void SelectScheme(int index);
    void ChangeColor();
    void SaveScheme();
    void DeleteScheme();

protected:
    void CreateWnd() override;

private:
    struct SkinnedDialog {
        TForm* form = nullptr;
        TspDynamicSkinForm* skin = nullptr;
    };
    SkinnedDialog makeDialog(int clientWidth, int clientHeight);
    static void sizeDialog(const SkinnedDialog& dialog, int clientWidth, int clientHeight);
    void buildSaveDialog();
    TspSkinStdLabel* buildQuestionLabel(TForm* form);
    void buildQuestionDialogs();
    TModalResult showDialog(TForm* dialog);
    void showMessage(const std::string& text);
    void fillLists();
    void schemeChosen();
    void rebuildSwatches();
    std::unique_ptr<TBitmap> swatch(TColor color) const;
    void paintPreview();
    KZMColorSchemeStore store() const;

    std::string rootKey_ = "HKEY_CURRENT_USER";
    std::string registryPath_ = "SOFTWARE\\KZM\\AudioEditor\\Colors";
    TspSkinData* skinData_ = nullptr;
    TKZMColorSet colors_;
    int currentScheme_ = -1;
    std::vector<std::string> names_;
    std::unique_ptr<TImageList> swatches_;

    TspSkinPanel* mainPanel_ = nullptr;
    TspSkinGroupBox* schemeGroup_ = nullptr;
    TspSkinComboBox* schemeBox_ = nullptr;
    TspSkinButton* saveAsButton_ = nullptr;
    TspSkinButton* deleteButton_ = nullptr;
    TspSkinPanel* elementPanel_ = nullptr;
    TspSkinScrollBar* elementBar_ = nullptr;
    TspSkinListView* elementList_ = nullptr;
    TspSkinButton* changeButton_ = nullptr;
    TImage* preview_ = nullptr;
    TspSkinColorDialog* colorDialog_ = nullptr;
    SkinnedDialog saveDialog_, overwriteDialog_, messageDialog_;
    TspSkinStdLabel* savePrompt_ = nullptr;
    TspSkinEdit* saveName_ = nullptr;
    TspSkinButton* saveOk_ = nullptr;
    TspSkinButton* saveCancel_ = nullptr;
    TspSkinStdLabel* overwriteLabel_ = nullptr;
    TspSkinStdLabel* messageLabel_ = nullptr;
    std::vector<TspSkinButton*> dialogButtons_;
};
