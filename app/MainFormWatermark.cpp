// The main window's watermark: the image the user picks, its place in the picture, the
// watermark shown over the preview and the one handed to the converter.
#include "app/FileDialogs.h"
#include "platform/win/PathNames.h"
#include "app/MainForm.h"
#include "app/preview/ImageManager.h"
#include "app/preview/VideoFile.h"
#include "platform/engine/Converter.h"
#include "platform/skin/SkinEditControls.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Dialogs.h"

namespace {

// Magenta stays transparent in the converter's watermark picture.
constexpr std::int32_t kColorKey = 0xFF00FF;

} // namespace

void TfrmMain::SetWatermarkEnabled(bool enabled) { imageManager_->ImageEnabled = enabled; }

void TfrmMain::SetWatermarkAlignment(std::uint8_t alignment) { imageManager_->Alignment = alignment; }

void TfrmMain::btnImageBrowseClick(TObject*)
{
    if (Application->Waiting())
        return;
    TFileDialog dialog;
    dialog.Filter = "Bitmap Files (*.bmp)|*.bmp|JPEG Files (*.jpg,*.jpeg)|*.jpg;*.jpeg|"
                    "All Image files|*.bmp;*.jpg;*.jpeg|All files (*.*)|*.*";
    dialog.Title = texts_.DlgOpenImage;
    dialog.DefaultExt = ".bmp";
    dialog.FilterIndex = 3;
    dialog.InitialDir = OutputName.GetDialogFolder(39, txtImagePath->Text());
    dialog.FileName = NameOf(txtImagePath->Text());
    if (!dialog.Execute())
        return;
    Repaint();
    OutputName.RememberImageFolder(dialog.FileName, *userRegistry_);
    if (!imageManager_->LoadImage(dialog.FileName)) {
        // The class library's own box, as for the profile editor's deletion question.
        ShowMessage("Image not open");
        return;
    }
    txtImagePath->SetText(dialog.FileName);
    UpdateOverlayPreview(true, true);
}

void TfrmMain::UpdateOverlayPreview(bool refit, bool reposition)
{
    TRect picture(0, 0, 0, 0);
    if (videoFile_ && videoFile_->IsOpen())
        picture = TRect(0, 0, videoFile_->GetWidth(), videoFile_->GetHeight());
    if (chCropVideo->Checked()) {
        const TRect crop = preview_->GetCropRect();
        TRect inside;
        if (IntersectRect(&inside, &crop, &picture))
            picture = inside;
    }
    // The converter lays the watermark over the output picture, which is this part of the
    // source scaled to the profile's size; the preview shows it carried back onto the source.
    const TRect output = OutputPicture();
    TPoint position(0, 0);
    if (refit) {
        KZMFramePtr frame;
        imageManager_->BuildPreviewImage(picture, output, frame, position);
        preview_->SetWatermark(frame.detach(), position);
    } else if (reposition) {
        imageManager_->GetImagePosition(position, picture, output);
        preview_->SetWatermark(nullptr, position);
    } else {
        preview_->SetWatermark(nullptr, position);
    }
}

int TfrmMain::ApplyWatermarkParams()
{
    const bool on = chAddImage->Checked();
    if (on && txtImagePath->Text().empty())
        return 255;
    const TRect output(0, 0, outWidth_, outHeight_);
    imageManager_->Watermark.SetVideoRect(output);
    imageManager_->Watermark.Render();
    SimpleConverter->SetAdditionalParam("TestPicture", KZMVariant::fromI4(0));
    CImageManager::sImageInfo watermark;
    if (!imageManager_->BuildConverterImage(output, watermark))
        return 0;
    const auto picture = KZMComPtr<IUnknown>::query(watermark.frame);
    if (!picture)
        return 0;
    SimpleConverter->SetAdditionalParam("TestLeft", KZMVariant::fromI4(watermark.x));
    SimpleConverter->SetAdditionalParam("TestTop", KZMVariant::fromI4(watermark.y));
    SimpleConverter->SetAdditionalParam("TestPicture", KZMVariant::fromUnknown(picture.get()));
    SimpleConverter->SetAdditionalParam("TestColorKey", KZMVariant::fromI4(kColorKey));
    SimpleConverter->SetAdditionalParam("TestAlways", KZMVariant::fromI2(on ? -1 : 0));
    return 0;
}
