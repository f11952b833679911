// The main window's watermark: the image the user picks, its place in the picture, the
// watermark shown over the preview and the one handed to the converter.
#include "app/FileDialogs.h"
#include "app/MainForm.h"
#include "app/preview/KZMVideoFile.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"

namespace {

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

void TfrmMain::SetWatermarkEnabled(bool) {}

void TfrmMain::SetWatermarkAlignment(std::uint8_t) {}

void TfrmMain::btnImageBrowseClick(TObject*)
{
    TFileDialog dialog;
    dialog.Filter = "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg,*.jpeg)|*.jpg;*.jpeg|"
                    "All Image files|*.bmp;*.jpg;*.jpeg|All files (*.*)|*.*";
    dialog.Title = texts_.DlgOpenImage;
    dialog.DefaultExt = ".bmp";
    dialog.FilterIndex = 3;
    dialog.InitialDir = OutputName.GetDialogFolder(39, txtImagePath->Text());
    dialog.FileName = nameOf(txtImagePath->Text());
    if (!dialog.Execute())
        return;
    Repaint();
    OutputName.RememberImageFolder(dialog.FileName, *userRegistry_);
    txtImagePath->SetText(dialog.FileName);
    UpdateOverlayPreview(true, true);
}

void TfrmMain::UpdateOverlayPreview(bool, bool) {}

int TfrmMain::ApplyWatermarkParams()
{
    if (chAddImage->Checked() && txtImagePath->Text().empty())
        return 255;
    SimpleConverter->SetAdditionalParam("TestPicture", KZMVariant::fromI4(0));
    return 0;
}
