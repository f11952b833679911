/*
 * Edits a list of audio/video profiles through a profile box with Save and Delete buttons, and a
 * video and an audio column of boxes and spin edits bound to the shown profile's settings.
 * SelectProfile fills the controls from one profile with Updating raised, so their change events
 * are dropped. A user change goes through edit, whose EditableProfile first copies a stored
 * profile into entry 0, the custom profile; only entry 0 is written until Save As adds it as a new
 * entry. SetProfileList keeps an XML snapshot of the list for Revert. fitToTexts widens the
 * columns and the parent window to fit the translated captions.
 */
#include "ui/dialogs/ProfileEditorFrame.h"

#include "platform/lang/SiLang.h"
#include "platform/skin/SkinSpinEdit.h"
#include "platform/skin/SkinStdControls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Trim.h"
#include "profiles/AVProfile.h"
#include "profiles/XMLProfileList.h"
#include "ui/dialogs/DialogForms.h"
#include "ui/dialogs/ProfileNameForm.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace {

// The frame's built-in texts; the seventh column is Hungarian.
const std::vector<DialogText>& frameTexts()
{
    // LoadTexts copies IDS_0 to IDS_4 into texts_ by number. 0 is the delete question, 1 names the
    // custom profile and the custom frame size item, 2 the Original items, and 3 and 4 the channel
    // items.
    static const std::vector<DialogText> texts = {
        {"IDS_0",
         {"Are you sure you want to delete the profile?", "Вы уверены, что хотите удалить профиль?",
          "Möchten Sie das Profil wirklich löschen?", "Voulez-vous vraiment supprimer le profil ?",
          "¿Seguro que desea eliminar el perfil?", "Eliminare davvero il profilo?",
          "Biztosan törölni szeretné a profilt?"}},
        {"IDS_1",
         {"Custom", "Пользовательский", "Benutzerdefiniert", "Personnalisé", "Personalizado", "Personalizzato",
          "Egyéni"}},
        {"IDS_2", {"Original", "Исходный", "Original", "Original", "Original", "Originale", "Eredeti"}},
        {"IDS_3", {"Mono", "Моно", "Mono", "Mono", "Mono", "Mono", "Monó"}},
        {"IDS_4", {"Strereo", "Стерео", "Stereo", "Stéréo", "Estéreo", "Stereo", "Sztereó"}},
        {"lblProfile.Caption", {"Profile", "Профиль", "Profil", "Profil", "Perfil", "Profilo", "Profil"}},
        {"cmbProfiles.Hint",
         {"Video Codec Name", "Название видеокодека", "Name des Videocodecs", "Nom du codec vidéo",
          "Nombre del códec de vídeo", "Nome del codec video", "Videokodek neve"}},
        {"btnSave.Caption",
         {"Save As Profile...", "Сохранить как профиль...", "Als Profil speichern...", "Enregistrer comme profil...",
          "Guardar como perfil...", "Salva come profilo...", "Mentés profilként..."}},
        {"btnSave.Hint",
         {"Save as profile", "Сохранить как профиль", "Als Profil speichern", "Enregistrer comme profil",
          "Guardar como perfil", "Salva come profilo", "Mentés profilként"}},
        {"btnDelete.Caption", {"Delete", "Удалить", "Löschen", "Supprimer", "Eliminar", "Elimina", "Törlés"}},
        {"btnDelete.Hint",
         {"Delete profile", "Удалить профиль", "Profil löschen", "Supprimer le profil", "Eliminar perfil",
          "Elimina profilo", "Profil törlése"}},
        {"lblVideoCodec.Caption",
         {"Video Codec", "Видеокодек", "Videocodec", "Codec vidéo", "Códec de vídeo", "Codec video", "Videokodek"}},
        {"cmbVideoCodec.Hint",
         {"Video Codec Name", "Название видеокодека", "Name des Videocodecs", "Nom du codec vidéo",
          "Nombre del códec de vídeo", "Nome del codec video", "Videokodek neve"}},
        {"lblAudioCodec.Caption",
         {"Audio Codec", "Аудиокодек", "Audiocodec", "Codec audio", "Códec de audio", "Codec audio", "Hangkodek"}},
        {"cmbAudioCodec.Hint",
         {"Audio Codec Name", "Название аудиокодека", "Name des Audiocodecs", "Nom du codec audio",
          "Nombre del códec de audio", "Nome del codec audio", "Hangkodek neve"}},
        {"lblFrameSize.Caption",
         {"Frame Size", "Размер кадра", "Bildgröße", "Taille de l'image", "Tamaño del fotograma",
          "Dimensione fotogramma", "Képméret"}},
        {"cmbFrameSize.Hint",
         {"Frame Size", "Размер кадра", "Bildgröße", "Taille de l'image", "Tamaño del fotograma",
          "Dimensione fotogramma", "Képméret"}},
        {"lblWidth.Caption", {"Width", "Ширина", "Breite", "Largeur", "Ancho", "Larghezza", "Szélesség"}},
        {"spWidth.Hint",
         {"Frame Width", "Ширина кадра", "Bildbreite", "Largeur de l'image", "Ancho del fotograma",
          "Larghezza fotogramma", "Képszélesség"}},
        {"lblHeight.Caption", {"Height", "Высота", "Höhe", "Hauteur", "Alto", "Altezza", "Magasság"}},
        {"spHeight.Hint",
         {"Frame Height", "Высота кадра", "Bildhöhe", "Hauteur de l'image", "Alto del fotograma", "Altezza fotogramma",
          "Képmagasság"}},
        {"lblFrameRate.Caption",
         {"Frame Rate", "Частота кадров", "Bildrate", "Fréquence d'images", "Velocidad de fotogramas",
          "Frequenza fotogrammi", "Képkockasebesség"}},
        {"cmbFrameRate.Hint",
         {"Frame Rate", "Частота кадров", "Bildrate", "Fréquence d'images", "Velocidad de fotogramas",
          "Frequenza fotogrammi", "Képkockasebesség"}},
        {"lblVideoBitrate.Caption", {"Bitrate", "Битрейт", "Bitrate", "Débit", "Tasa de bits", "Bitrate", "Bitráta"}},
        {"spVideoBitrate.Hint",
         {"Video Bitrate", "Битрейт видео", "Videobitrate", "Débit vidéo", "Tasa de bits de vídeo", "Bitrate video",
          "Videó bitrátája"}},
        {"lblSampleRate.Caption",
         {"Sample Rate", "Частота дискретизации", "Abtastrate", "Fréquence d'échantillonnage", "Frecuencia de muestreo",
          "Frequenza di campionamento", "Mintavételi frekvencia"}},
        {"cmbSampleRate.Hint",
         {"Sample Rate", "Частота дискретизации", "Abtastrate", "Fréquence d'échantillonnage", "Frecuencia de muestreo",
          "Frequenza di campionamento", "Mintavételi frekvencia"}},
        {"lblSampleSize.Caption",
         {"Sample Size", "Разрядность", "Abtasttiefe", "Taille d'échantillon", "Tamaño de muestra",
          "Dimensione campione", "Mintaméret"}},
        {"cmbSampleSize.Hint",
         {"Sample Size", "Разрядность", "Abtasttiefe", "Taille d'échantillon", "Tamaño de muestra",
          "Dimensione campione", "Mintaméret"}},
        {"lblChannels.Caption", {"Channels", "Каналы", "Kanäle", "Canaux", "Canales", "Canali", "Csatornák"}},
        {"cmbChannels.Hint",
         {"Audio channels", "Аудиоканалы", "Audiokanäle", "Canaux audio", "Canales de audio", "Canali audio",
          "Hangcsatornák"}},
        {"lblAudioBitrate.Caption", {"Bitrate", "Битрейт", "Bitrate", "Débit", "Tasa de bits", "Bitrate", "Bitráta"}},
        {"cmbAudioBitrate.Hint",
         {"Audio Bitrate", "Битрейт аудио", "Audiobitrate", "Débit audio", "Tasa de bits de audio", "Bitrate audio",
          "Hang bitrátája"}},
        {"btnAdvanced.Caption",
         {"Advanced...", "Дополнительно...", "Erweitert...", "Avancé...", "Avanzado...", "Avanzate...",
          "Speciális..."}},
        {"btnAdvanced.Hint",
         {"Advanced Settings", "Дополнительные настройки", "Erweiterte Einstellungen", "Paramètres avancés",
          "Configuración avanzada", "Impostazioni avanzate", "Speciális beállítások"}},
    };
    return texts;
}

// GetItemFrameSize reads each size from its text, split at the 'x' with blanks trimmed, so items
// must keep the "W x H" form: "1920 x 1080" gives 1920 and 1080.
const char* const kFrameSizes[] = {"80 x 60",    "96 x 72",     "128 x 96",    "160 x 120",  "176 x 120", "176 x 144",
                                   "192 x 144",  "240 x 180",   "320 x 200",   "320 x 240",  "352 x 240", "352 x 288",
                                   "720 x 480",  "720 x 576",   "800 x 480",   "854 x 480",  "800 x 600", "960 x 540",
                                   "1280 x 720", "1920 x 1080", "2560 x 1440", "3860 x 2160"};
// GetItemFrameRate reads the number before the first blank and takes a comma as the decimal mark,
// so "23,976 fps" reads as 23.976.
const char* const kFrameRates[] = {"1 fps",  "2 fps",      "3 fps",  "5 fps",  "10 fps",    "12 fps", "15 fps",
                                   "20 fps", "23,976 fps", "24 fps", "25 fps", "29,97 fps", "30 fps"};
// Each of these numbers is both an item's caption and the item value written into the profile.
constexpr int kSampleRates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
constexpr int kSampleSizes[] = {8, 16, 24, 32};
// Audio bitrates probed, in kbit/s per channel.
constexpr int kBitrateSteps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};

// Layout: a row of the profile box and its buttons, then a video and an audio column, each of
// labels and the controls right of them. The gaps: between a label and its control, between
// the profile box and the Save button, between the two buttons, between the video and the
// audio column, between the width and the height's label, and between the video bitrate and
// the Advanced button; room right of the rightmost control.
constexpr int kLabelGap = 4, kBoxButtonGap = 8, kButtonGap = 6, kColumnGap = 12, kHeightLabelGap = 8, kAdvancedGap = 16,
              kRightMargin = 8;
// Height of every box and spin edit in the profile row and the columns.
constexpr int kRowHeight = 21;
// Tops of the five column rows, 28 pixels apart. From the top: codecs; frame size and sample rate;
// width, height and sample size; frame rate and channels; bitrates.
constexpr int kRows[] = {44, 72, 100, 128, 156};
// Where the designed controls start and how wide they are, before the texts widen them.
constexpr int kProfileBox = 72, kProfileBoxWidth = 250, kSaveWidth = 120, kDeleteWidth = 86;
// Save starts at 330 and Delete at 456, so the profile row ends at 542. The audio boxes end there
// too (378 + 164); with the 8-pixel right margin that makes 550.
constexpr int kSaveLeft = kProfileBox + kProfileBoxWidth + kBoxButtonGap,
              kDeleteLeft = kSaveLeft + kSaveWidth + kButtonGap;
// The video boxes start at 92 and the audio labels at 280.
constexpr int kVideoLabel = 8, kVideoLabelWidth = 80, kVideoBox = kVideoLabel + kVideoLabelWidth + kLabelGap,
              kVideoBoxWidth = 176;
constexpr int kAudioLabel = kVideoBox + kVideoBoxWidth + kColumnGap, kAudioLabelWidth = 94,
              kAudioBox = kAudioLabel + kAudioLabelWidth + kLabelGap, kAudioBoxWidth = 164;
// Least room the height label takes before the height spin edit; fitVideoColumn widens it for a
// longer caption.
constexpr int kHeightLabelWidth = 44;

// A whole decimal integer, or nothing.
std::optional<int> wholeNumber(const std::string& text)
{
    int value = 0;
    // from_chars takes no leading blanks or '+', so callers trim first. An empty text, or any
    // leftover character as in "12a", gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The selected item's value, 0 when none is selected.
int selectedValue(const TNumberComboBox* box) { return box->ItemIndex() < 0 ? 0 : box->ItemValue(box->ItemIndex()); }

// One item per codec of the profile's catalogue, named by it and holding its handler.
template <class Handler>
void fillCodecs(TValueComboBox<std::unique_ptr<Handler>>* box, ZQ3::AVProfile* profile, int (ZQ3::AVProfile::*count)(),
                HRESULT (ZQ3::AVProfile::*create)(int, Handler**))
{
    // The box owns the handlers, so clearing it releases those of the previous profile.
    box->ClearItems();
    if (!profile)
        return;
    for (int i = 0; i < (profile->*count)(); ++i) {
        Handler* made = nullptr;
        (profile->*create)(i, &made);
        std::unique_ptr<Handler> codec(made);
        if (codec) {
            const std::string name = codec->GetCodecName();
            box->AddItem(name, std::move(codec));
        }
    }
}

template <class Control>
Control* place(TProfileEditorFrame* frame, const char* name, int left, int top, int width, int height)
{
    // Each control is owned and parented by the frame; its bounds are set before it is parented.
    auto* control = new Control(frame);
    control->Name = name;
    control->SetBounds(left, top, width, height);
    control->SetParent(frame);
    return control;
}

// A label reaching up to the box of its row.
TspSkinStdLabel* label(TProfileEditorFrame* frame, const char* name, int left, int boxLeft, int row)
{
    // Two pixels below the row top, so the 16-high text lines up with the 21-high box. The width
    // runs up to the gap before the box: 80 in the designed video column.
    return place<TspSkinStdLabel>(frame, name, left, row + 2, boxLeft - left - kLabelGap, 16);
}

TspSkinSpinEdit* spin(TProfileEditorFrame* frame, const char* name, int left, int top, int width, int maxValue)
{
    auto* spinEdit = place<TspSkinSpinEdit>(frame, name, left, top, width, kRowHeight);
    // The range starts at 0, which the frame size box reads as the Original size.
    spinEdit->SetRange(0, maxValue);
    return spinEdit;
}

TspSkinButton* button(TProfileEditorFrame* frame, const char* name, int left, int top, int width)
{
    auto* made = place<TspSkinButton>(frame, name, left, top, width, 25);
    made->SetSkinDataName("resizebutton");
    return made;
}

// The width that shows every box's longest item whole, and at least the designed one.
int itemsFitWidth(std::initializer_list<TspSkinComboBox*> boxes, int designed)
{
    // Starts at the designed width, so a box never becomes narrower than designed.
    int width = designed;
    for (TspSkinComboBox* box : boxes)
        width = std::max(width, box->ItemsFitWidth());
    return width;
}

// A column: its labels at the left, which have grown to their captions, and right of the
// widest of them (at least the designed width) its boxes, all one width so that they stay
// lined up. Where the boxes start and how wide they are.
struct ColumnBoxes {
    int left, width;
};

ColumnBoxes lineUp(std::initializer_list<TControl*> labels, int left, int labelWidth,
                   std::initializer_list<TspSkinComboBox*> boxes, int boxWidth)
{
    // Every label moves to the column's left, and the widest one decides where the boxes start.
    // Example: a video label grown to 95 at left 8 moves the boxes from 92 to 107.
    int labelsRight = left + labelWidth;
    for (TControl* label : labels) {
        label->SetLeft(left);
        labelsRight = std::max(labelsRight, left + label->Width());
    }
    const ColumnBoxes placed{labelsRight + kLabelGap, itemsFitWidth(boxes, boxWidth)};
    for (TspSkinComboBox* box : boxes)
        box->SetBounds(placed.left, box->Top(), placed.width, box->Height());
    return placed;
}

int rightOf(const TControl* control) { return control->Left() + control->Width(); }

} // namespace

TProfileEditorFrame::TProfileEditorFrame(TComponent* owner) : TFrame(owner)
{
    Name = "ProfileEditorFrame";
    SetBounds(0, 0, kFrameWidth, kFrameHeight);
    SetParentColor(true);
    SetShowHint(true);

    lblProfile = place<TspSkinStdLabel>(this, "lblProfile", 8, 10, 60, 16);
    cmbProfiles = place<TspSkinComboBox>(this, "cmbProfiles", kProfileBox, 8, kProfileBoxWidth, kRowHeight);
    btnSave = button(this, "btnSave", kSaveLeft, 6, kSaveWidth);
    btnDelete = button(this, "btnDelete", kDeleteLeft, 6, kDeleteWidth);
    // Both stay off until SelectProfile shows a profile and showButtons decides.
    btnSave->SetEnabled(false);
    btnDelete->SetEnabled(false);

    lblVideoCodec = label(this, "lblVideoCodec", kVideoLabel, kVideoBox, kRows[0]);
    cmbVideoCodec = place<TVideoCodecComboBox>(this, "cmbVideoCodec", kVideoBox, kRows[0], kVideoBoxWidth, kRowHeight);
    lblFrameSize = label(this, "lblFrameSize", kVideoLabel, kVideoBox, kRows[1]);
    cmbFrameSize = place<TNumberComboBox>(this, "cmbFrameSize", kVideoBox, kRows[1], kVideoBoxWidth, kRowHeight);
    lblWidth = label(this, "lblWidth", kVideoLabel, kVideoBox, kRows[2]);
    spWidth = spin(this, "spWidth", kVideoBox, kRows[2], 64, 3860);
    // The height label and spin edit sit right of the width spin edit at the designed spacing;
    // fitVideoColumn moves them once the captions are known.
    lblHeight = place<TspSkinStdLabel>(this, "lblHeight", rightOf(spWidth) + kHeightLabelGap, kRows[2] + 2,
                                       kHeightLabelWidth, 16);
    spHeight = spin(this, "spHeight", lblHeight->Left() + kHeightLabelWidth, kRows[2], 60, 2160);
    lblFrameRate = label(this, "lblFrameRate", kVideoLabel, kVideoBox, kRows[3]);
    cmbFrameRate = place<TNumberComboBox>(this, "cmbFrameRate", kVideoBox, kRows[3], kVideoBoxWidth, kRowHeight);
    lblVideoBitrate = label(this, "lblVideoBitrate", kVideoLabel, kVideoBox, kRows[4]);
    spVideoBitrate = spin(this, "spVideoBitrate", kVideoBox, kRows[4], 80, 16000);
    // Set before the change handlers are attached below, so neither this nor any other starting
    // value reaches edit.
    spVideoBitrate->SetValue(32);
    btnAdvanced = button(this, "btnAdvanced", rightOf(spVideoBitrate) + kAdvancedGap, kRows[4] - 1, 80);
    btnAdvanced->SetHeight(23);
    btnAdvanced->SetEnabled(false);

    lblAudioCodec = label(this, "lblAudioCodec", kAudioLabel, kAudioBox, kRows[0]);
    cmbAudioCodec = place<TAudioCodecComboBox>(this, "cmbAudioCodec", kAudioBox, kRows[0], kAudioBoxWidth, kRowHeight);
    lblSampleRate = label(this, "lblSampleRate", kAudioLabel, kAudioBox, kRows[1]);
    cmbSampleRate = place<TNumberComboBox>(this, "cmbSampleRate", kAudioBox, kRows[1], kAudioBoxWidth, kRowHeight);
    lblSampleSize = label(this, "lblSampleSize", kAudioLabel, kAudioBox, kRows[2]);
    cmbSampleSize = place<TNumberComboBox>(this, "cmbSampleSize", kAudioBox, kRows[2], kAudioBoxWidth, kRowHeight);
    lblChannels = label(this, "lblChannels", kAudioLabel, kAudioBox, kRows[3]);
    cmbChannels = place<TNumberComboBox>(this, "cmbChannels", kAudioBox, kRows[3], kAudioBoxWidth, kRowHeight);
    lblAudioBitrate = label(this, "lblAudioBitrate", kAudioLabel, kAudioBox, kRows[4]);
    cmbAudioBitrate = place<TNumberComboBox>(this, "cmbAudioBitrate", kAudioBox, kRows[4], kAudioBoxWidth, kRowHeight);

    cmbProfiles->OnChange = [this](TObject* sender) { cmbProfilesClick(sender); };
    cmbVideoCodec->OnChange = [this](TObject* sender) { cmbVideoCodecClick(sender); };
    cmbAudioCodec->OnChange = [this](TObject* sender) { cmbAudioCodecClick(sender); };
    cmbFrameSize->OnChange = [this](TObject* sender) { cmbFrameSizeClick(sender); };
    cmbFrameRate->OnChange = [this](TObject* sender) { cmbFrameRateClick(sender); };
    cmbSampleRate->OnChange = [this](TObject* sender) { cmbSampleRateClick(sender); };
    cmbSampleSize->OnChange = [this](TObject* sender) { cmbSampleSizeClick(sender); };
    cmbChannels->OnChange = [this](TObject* sender) { cmbChannelsClick(sender); };
    cmbAudioBitrate->OnChange = [this](TObject* sender) { cmbAudioBitrateClick(sender); };
    spWidth->OnChange = [this](TObject* sender) { spWidthChange(sender); };
    // Both spin edits share spWidthChange, which reads width and height together.
    spHeight->OnChange = [this](TObject* sender) { spWidthChange(sender); };
    spWidth->OnEditExit = [this](TObject* sender) { spWidthExit(sender); };
    spHeight->OnEditExit = [this](TObject* sender) { spHeightExit(sender); };
    spWidth->OnEditKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
        spWidthKeyDown(sender, key, shift);
    };
    spHeight->OnEditKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) {
        spHeightKeyDown(sender, key, shift);
    };
    spVideoBitrate->OnChange = [this](TObject* sender) { spVideoBitrateChange(sender); };
    btnSave->OnClick = [this](TObject* sender) { btnSaveClick(sender); };
    btnDelete->OnClick = [this](TObject* sender) { btnDeleteClick(sender); };

    // The language object must exist before LoadTexts reads from it.
    SiLang = MakeDialogLang(this, "ProfileEditorFrame", frameTexts());
}

TProfileEditorFrame::~TProfileEditorFrame() { Destroying(); }

void TProfileEditorFrame::LoadTexts()
{
    // Must run before SetProfileList, whose fills use texts_ 1 and 2 as item captions.
    for (int i = 0; i < 5; ++i)
        texts_[i] = SiLang->GetTextOrDefault("IDS_" + std::to_string(i));
}

void TProfileEditorFrame::SetProfileList(ZQ3::XMLProfileList* list)
{
    ListSnapshot.clear();
    ProfileList = list;
    // A failed save leaves the snapshot empty, and Revert then leaves the list as it is.
    if (list && !list->SaveToXML(ListSnapshot))
        ListSnapshot.clear();
    // Only the boxes that need no profile are filled here. Codecs, sample rates, channels and
    // audio bitrates are filled per profile by SelectProfile.
    FillProfiles();
    FillFrameSizes();
    FillFrameRates();
    FillSampleSizes();
}

ZQ3::AVProfile* TProfileEditorFrame::profileAt(int index) const
{
    // Null without a list, or when the entry is not an AVProfile.
    return ProfileList ? dynamic_cast<ZQ3::AVProfile*>(ProfileList->GetProfile(index)) : nullptr;
}

int TProfileEditorFrame::GetSelectedIndex() const { return cmbProfiles->ItemIndex(); }

void TProfileEditorFrame::showButtons(bool customShown)
{
    // The custom profile (entry 0) can be saved as a new entry but not deleted; a stored profile
    // can be deleted but not saved again.
    btnSave->SetEnabled(customShown);
    btnDelete->SetEnabled(!customShown);
}

void TProfileEditorFrame::SelectProfile(int index)
{
    if (!ProfileList)
        return;
    // Raised before anything changes. The change events from refilling and selecting items are
    // then dropped by edit and cmbProfilesClick instead of writing back or reselecting.
    Updating = true;
    ZQ3::AVProfile* profile = profileAt(index);
    // An index that names no AVProfile leaves every control as it was.
    if (!profile) {
        Updating = false;
        return;
    }
    FillVideoCodecs(profile);
    FillAudioCodecs(profile);
    FillSampleRates(profile);
    FillChannels(profile);
    FillAudioBitrates(profile);
    cmbProfiles->SetItemIndex(index);

    // A codec missing from the profile's catalogue shows the first item; the profile is not
    // changed, since Updating is raised.
    const auto orFirst = [](int found) { return found < 0 ? 0 : found; };
    cmbVideoCodec->SetItemIndex(orFirst(
        cmbVideoCodec->Find([&](const auto& codec) { return codec->IsSameCodec(profile->GetVideoFormatHandler()); })));
    cmbAudioCodec->SetItemIndex(orFirst(
        cmbAudioCodec->Find([&](const auto& codec) { return codec->IsSameCodec(profile->GetAudioFormatHandler()); })));
    // The frame rate goes to the nearest item; the frame size goes to an exact item or to
    // Custom....
    cmbFrameRate->SetItemIndex(FindFrameRate(profile->GetFrameRate()));
    cmbFrameSize->SetItemIndex(FindFrameSize(profile->GetWidth(), profile->GetHeight()));
    const auto select = [&](TNumberComboBox* box, int value) {
        box->SetItemIndex(orFirst(box->Find([value](int item) { return item == value; })));
    };
    // Where a value has no item these show the first item, replacing the last-item fallback that
    // the Fill methods chose.
    select(cmbChannels, profile->GetChannels());
    select(cmbAudioBitrate, profile->GetAudioBitrate());
    select(cmbSampleSize, profile->GetSampleSize());
    select(cmbSampleRate, profile->GetSampleRate());
    spWidth->SetValue(profile->GetWidth());
    spHeight->SetValue(profile->GetHeight());
    // The spin edit shows kbit/s: a stored 800000 shows as 800.
    spVideoBitrate->SetValue(profile->GetVideoBitrate() / 1000);
    // Runs after the fills, since box widths follow their longest items.
    fitToTexts();
    showButtons(cmbProfiles->ItemIndex() == 0);
    // The hook runs while Updating is still raised.
    AfterSelectProfile(profile);
    Updating = false;
}

void TProfileEditorFrame::fitToTexts()
{
    // The video column is fitted first, because the audio column starts kColumnGap right of it.
    const int profileRight = fitProfileRow();
    const int audioRight = fitAudioColumn(fitVideoColumn() + kColumnGap);
    // The frame's window widens to hold the rows.
    const int needed = std::max(profileRight, audioRight) + kRightMargin;
    // The window only grows. A need of 600 against a width of 550 adds 50 to the parent's client
    // width; a smaller need changes nothing.
    if (Parent() && needed > Width())
        Parent()->SetClientWidth(Parent()->ClientWidth() + needed - Width());
}

int TProfileEditorFrame::fitProfileRow()
{
    // The box starts at its designed 72 unless the label's caption pushes it further right.
    const int left = std::max(kProfileBox, rightOf(lblProfile) + kLabelGap);
    cmbProfiles->SetBounds(left, cmbProfiles->Top(), itemsFitWidth({cmbProfiles}, kProfileBoxWidth),
                           cmbProfiles->Height());
    btnSave->SetLeft(rightOf(cmbProfiles) + kBoxButtonGap);
    btnDelete->SetLeft(rightOf(btnSave) + kButtonGap);
    return rightOf(btnDelete);
}

int TProfileEditorFrame::fitVideoColumn()
{
    const ColumnBoxes boxes =
        lineUp({lblVideoCodec, lblFrameSize, lblWidth, lblFrameRate, lblVideoBitrate}, kVideoLabel, kVideoLabelWidth,
               {cmbVideoCodec, cmbFrameSize, cmbFrameRate}, kVideoBoxWidth);
    spWidth->SetLeft(boxes.left);
    lblHeight->SetLeft(rightOf(spWidth) + kHeightLabelGap);
    // The height spin edit follows the height label's caption plus the gap, and never starts less
    // than 44 pixels after the label.
    spHeight->SetLeft(lblHeight->Left() + std::max(kHeightLabelWidth, lblHeight->TextFitSize().cx + kLabelGap));
    spVideoBitrate->SetLeft(boxes.left);
    btnAdvanced->SetLeft(rightOf(spVideoBitrate) + kAdvancedGap);
    // The column ends at whichever reaches furthest: the boxes, the height spin edit or the
    // Advanced button.
    return std::max({boxes.left + boxes.width, rightOf(spHeight), rightOf(btnAdvanced)});
}

int TProfileEditorFrame::fitAudioColumn(int left)
{
    const ColumnBoxes boxes =
        lineUp({lblAudioCodec, lblSampleRate, lblSampleSize, lblChannels, lblAudioBitrate}, left, kAudioLabelWidth,
               {cmbAudioCodec, cmbSampleRate, cmbSampleSize, cmbChannels, cmbAudioBitrate}, kAudioBoxWidth);
    return boxes.left + boxes.width;
}

void TProfileEditorFrame::AfterSelectProfile(ZQ3::AVProfile*) {}

ZQ3::AVProfile* TProfileEditorFrame::EditableProfile()
{
    // When a stored profile is shown, it is copied into entry 0 with entry 0's name kept. The box
    // then switches to entry 0 under Updating, so cmbProfilesClick does not reload, and the other
    // controls already show the copied values. Example: with entry 3 shown, a new sample rate
    // copies entry 3 into entry 0 and is then written into entry 0.
    ZQ3::AVProfile* custom = profileAt(0);
    if (cmbProfiles->ItemIndex() == 0)
        return custom;
    // If entry 0 is not an AVProfile, nothing is copied and null is returned, so edit changes
    // nothing; the box still moves to entry 0.
    if (custom) {
        const std::string name = custom->Name;
        custom->CopyFrom(ProfileList->GetProfile(cmbProfiles->ItemIndex()));
        custom->SetName(name);
    }
    Updating = true;
    cmbProfiles->SetItemIndex(0);
    Updating = false;
    showButtons(true);
    return custom;
}

template <class Change>
void TProfileEditorFrame::edit(Change change)
{
    // Drops the events raised while the frame itself sets controls.
    if (Updating)
        return;
    if (ZQ3::AVProfile* profile = EditableProfile())
        change(*profile);
}

void TProfileEditorFrame::Revert()
{
    // Reloads the list as SetProfileList found it; with no snapshot nothing is restored.
    if (ProfileList && !ListSnapshot.empty())
        ProfileList->LoadFromXML(ListSnapshot);
}

bool TProfileEditorFrame::SaveProfiles(const std::string& fileName)
{
    if (!ProfileList)
        return false;
    // The parent folder is made first. The error_code overload keeps a failure from throwing, and
    // the result is SaveToFile's.
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    std::error_code error;
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
    return ProfileList->SaveToFile(fileName);
}

void TProfileEditorFrame::FillProfiles()
{
    cmbProfiles->Items()->Clear();
    if (!ProfileList)
        return;
    // An empty list gets an entry 0 named "[" plus texts_[1] plus "]", so a custom profile exists
    // before the box is filled.
    if (ProfileList->GetCount() == 0)
        if (ZQ3::XMLProfile* custom = ProfileList->Add())
            custom->SetName("[" + texts_[1] + "]");
    // Box item i is list entry i; Save and Delete keep the two in step.
    for (int i = 0; i < ProfileList->GetCount(); ++i)
        cmbProfiles->Items()->Add(ProfileList->GetProfile(i)->Name);
}

void TProfileEditorFrame::FillVideoCodecs(ZQ3::AVProfile* profile)
{
    fillCodecs(cmbVideoCodec, profile, &ZQ3::AVProfile::GetVideoFormatsCount,
               &ZQ3::AVProfile::CreateVideoFormatHandler);
}

void TProfileEditorFrame::FillAudioCodecs(ZQ3::AVProfile* profile)
{
    fillCodecs(cmbAudioCodec, profile, &ZQ3::AVProfile::GetAudioFormatsCount,
               &ZQ3::AVProfile::CreateAudioFormatHandler);
}

void TProfileEditorFrame::FillFrameSizes()
{
    cmbFrameSize->ClearItems();
    // Order: the fixed sizes, then Original, then "Custom..." last. The item values tell the three
    // kinds apart for GetItemFrameSize.
    for (const char* size : kFrameSizes)
        cmbFrameSize->AddItem(size, kFixedItem);
    cmbFrameSize->AddItem(texts_[2], kOriginalItem);
    cmbFrameSize->AddItem(texts_[1] + "...", kCustomSizeItem);
}

void TProfileEditorFrame::FillFrameRates()
{
    cmbFrameRate->ClearItems();
    // Original is item 0 with rate 0, which FindFrameRate picks for a rate of 0.
    cmbFrameRate->AddItem(texts_[2], kOriginalItem);
    for (const char* rate : kFrameRates)
        cmbFrameRate->AddItem(rate, kFixedItem);
}

void TProfileEditorFrame::FillSampleSizes()
{
    cmbSampleSize->ClearItems();
    for (int size : kSampleSizes)
        cmbSampleSize->AddItem(std::to_string(size) + " bit", size);
}

void TProfileEditorFrame::FillSampleRates(ZQ3::AVProfile* profile)
{
    cmbSampleRate->ClearItems();
    if (!profile)
        return;
    for (int rate : kSampleRates)
        cmbSampleRate->AddItem(std::to_string(rate) + " Hz", rate);
    const int rate = profile->GetSampleRate();
    const int found = cmbSampleRate->Find([rate](int item) { return item == rate; });
    // A rate that is not listed falls back to the last item, 48000 Hz.
    cmbSampleRate->SetItemIndex(found < 0 ? cmbSampleRate->Count() - 1 : found);
}

void TProfileEditorFrame::FillChannels(ZQ3::AVProfile* profile)
{
    cmbChannels->ClearItems();
    if (!profile)
        return;
    // The item values are the channel counts; any other count falls back to the last item, the
    // stereo one.
    cmbChannels->AddItem(texts_[3], 1);
    cmbChannels->AddItem(texts_[4], 2);
    const int channels = profile->GetChannels();
    const int found = cmbChannels->Find([channels](int item) { return item == channels; });
    cmbChannels->SetItemIndex(found < 0 ? cmbChannels->Count() - 1 : found);
}

void TProfileEditorFrame::FillAudioBitrates(ZQ3::AVProfile* profile)
{
    cmbAudioBitrate->ClearItems();
    if (!profile)
        return;
    // The probes run on a copy made by Create and CopyFrom, so the profile's own bitrate stays as
    // it was.
    std::unique_ptr<ZQ3::XMLProfile> made(profile->Create());
    auto* scratch = dynamic_cast<ZQ3::AVProfile*>(made.get());
    if (!scratch)
        return;
    scratch->CopyFrom(profile);
    const int saved = scratch->GetAudioBitrate();
    // Held as long long so that step * channels * 1000 is computed in 64 bits; in stereo, step 64
    // asks for 128000.
    const long long channels = scratch->GetChannels();
    for (int step : kBitrateSteps) {
        // A channel value read from a file may be far out of range: such rates are not probed.
        const long long rate = step * channels * 1000;
        if (rate < std::numeric_limits<std::int32_t>::min() || rate > std::numeric_limits<std::int32_t>::max())
            continue;
        scratch->SetAudioBitrate(static_cast<int>(rate));
        const int got = scratch->GetAudioBitrate();
        // A probe is kept when the engine stored the same whole kbit/s it was asked for, and the
        // item's value is what it stored. Example: in stereo, step 64 asks for 128000; if 128000
        // is kept the item reads "128 kbps", but if the engine stored 112000 the step is left out.
        if (got / 1000 == rate / 1000)
            cmbAudioBitrate->AddItem(std::to_string(step * channels) + " kbps", got);
    }
    // When the engine kept no probe, the box offers the profile's own bitrate, not what the
    // probes left behind: with the source's channels (0) every probe asks for 0.
    if (cmbAudioBitrate->Count() == 0)
        cmbAudioBitrate->AddItem(std::to_string(saved / 1000) + " kbps", saved);
    // Selects the profile's own bitrate; a bitrate that is not offered falls back to the last
    // item.
    const int found = cmbAudioBitrate->Find([saved](int item) { return item == saved; });
    cmbAudioBitrate->SetItemIndex(found < 0 ? cmbAudioBitrate->Count() - 1 : found);
}

// A change of codec, channels, sample size or sample rate refills the audio bitrates, since the
// probes run on the profile's current settings. Video codec and audio bitrate changes need nothing
// here.
void TProfileEditorFrame::VideoCodecChanged(ZQ3::AVProfile*) {}

void TProfileEditorFrame::AudioCodecChanged(ZQ3::AVProfile* profile) { FillAudioBitrates(profile); }

void TProfileEditorFrame::ChannelsChanged(ZQ3::AVProfile* profile) { FillAudioBitrates(profile); }

void TProfileEditorFrame::AudioBitrateChanged(ZQ3::AVProfile*) {}

void TProfileEditorFrame::SampleSizeChanged(ZQ3::AVProfile* profile) { FillAudioBitrates(profile); }

void TProfileEditorFrame::SampleRateChanged(ZQ3::AVProfile* profile) { FillAudioBitrates(profile); }

std::pair<int, int> TProfileEditorFrame::GetItemFrameSize(int index) const
{
    // An index outside the box gives the spin edits' current size.
    const std::pair<int, int> shown{spWidth->Value(), spHeight->Value()};
    if (index < 0 || index >= cmbFrameSize->Count())
        return shown;
    const int value = cmbFrameSize->ItemValue(index);
    if (value == kOriginalItem)
        return {0, 0};
    // The custom item stands for the size last typed or left in the spin edits.
    if (value == kCustomSizeItem)
        return {customWidth_, customHeight_};
    const std::string text = (*cmbFrameSize->Items())[index];
    const auto x = text.find('x');
    if (x == std::string::npos)
        return shown;
    const auto width = wholeNumber(Trim(text.substr(0, x)));
    // The height comes from at most five characters after the 'x': in "1920 x 1080" that is "
    // 1080", trimmed to 1080. Text that does not read as two whole numbers gives the shown size.
    const auto height = wholeNumber(Trim(text.substr(x + 1, 5)));
    return width && height ? std::pair<int, int>{*width, *height} : shown;
}

double TProfileEditorFrame::GetItemFrameRate(int index) const
{
    // The Original item and an index outside the box read as 0.
    if (index < 0 || index >= cmbFrameRate->Count() || cmbFrameRate->ItemValue(index) == kOriginalItem)
        return 0;
    const std::string text = (*cmbFrameRate->Items())[index];
    // Either decimal mark reads, whatever the locale.
    std::string number = Trim(text.substr(0, text.find(' ')));
    // Example: "29,97 fps" gives "29,97", read as 29.97.
    std::replace(number.begin(), number.end(), ',', '.');
    double rate = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), rate);
    return number.empty() || error != std::errc() || end != number.data() + number.size() ? 0 : rate;
}

int TProfileEditorFrame::FindFrameSize(int width, int height) const
{
    // Items are checked in order, so a listed size is found first and 0 x 0 matches Original. A
    // size that matches no item, such as 640 x 480, selects Custom..., or item 0 when there is no
    // such item.
    for (int i = 0; i < cmbFrameSize->Count(); ++i)
        if (GetItemFrameSize(i) == std::pair<int, int>{width, height})
            return i;
    const int custom = cmbFrameSize->Find([](int item) { return item == kCustomSizeItem; });
    return custom < 0 ? 0 : custom;
}

int TProfileEditorFrame::FindFrameRate(double rate) const
{
    int best = 0;
    double nearest = 1.7e308;
    // Nearest by absolute difference, with the earlier item kept on a tie: 29.97 picks "29,97 fps"
    // and 0 picks Original.
    for (int i = 0; i < cmbFrameRate->Count(); ++i) {
        const double distance = std::fabs(GetItemFrameRate(i) - rate);
        if (distance < nearest) {
            nearest = distance;
            best = i;
        }
    }
    return best;
}

void TProfileEditorFrame::cmbProfilesClick(TObject*)
{
    // Selection changes the frame makes under Updating do not reload.
    if (!Updating)
        SelectProfile(cmbProfiles->ItemIndex());
}

void TProfileEditorFrame::cmbVideoCodecClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        // With nothing selected the codec stays as it was, but the hook still runs.
        if (const int index = cmbVideoCodec->ItemIndex(); index >= 0)
            profile.SetVideoCodec(cmbVideoCodec->ItemValue(index).get());
        VideoCodecChanged(&profile);
    });
}

void TProfileEditorFrame::cmbAudioCodecClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        if (const int index = cmbAudioCodec->ItemIndex(); index >= 0)
            profile.SetAudioCodec(cmbAudioCodec->ItemValue(index).get());
        AudioCodecChanged(&profile);
    });
}

void TProfileEditorFrame::cmbFrameRateClick(TObject*)
{
    // The Original item writes a rate of 0.
    edit([this](ZQ3::AVProfile& profile) { profile.SetFrameRate(GetItemFrameRate(cmbFrameRate->ItemIndex())); });
}

void TProfileEditorFrame::cmbChannelsClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        // No selection writes 0.
        profile.SetChannels(selectedValue(cmbChannels));
        ChannelsChanged(&profile);
    });
}

void TProfileEditorFrame::cmbSampleSizeClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        profile.SetSampleSize(selectedValue(cmbSampleSize));
        SampleSizeChanged(&profile);
    });
}

void TProfileEditorFrame::cmbSampleRateClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        profile.SetSampleRate(selectedValue(cmbSampleRate));
        SampleRateChanged(&profile);
    });
}

void TProfileEditorFrame::cmbAudioBitrateClick(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        profile.SetAudioBitrate(selectedValue(cmbAudioBitrate));
        AudioBitrateChanged(&profile);
    });
}

void TProfileEditorFrame::spVideoBitrateChange(TObject*)
{
    // The spin edit holds kbit/s; the profile is given bit/s.
    edit([this](ZQ3::AVProfile& profile) { profile.SetVideoBitrate(spVideoBitrate->Value() * 1000); });
}

void TProfileEditorFrame::cmbFrameSizeClick(TObject*)
{
    // Checked before edit, so an empty selection or an update event never turns a stored profile
    // into the custom one.
    if (Updating || cmbFrameSize->ItemIndex() < 0)
        return;
    edit([this](ZQ3::AVProfile& profile) {
        // Raised so that the spin edits' change events do not run spWidthChange and reselect the
        // box.
        Updating = true;
        const auto [width, height] = GetItemFrameSize(cmbFrameSize->ItemIndex());
        // Picking an item equal to the shown size writes nothing. Original sets both spin edits to
        // 0, and Custom... restores the size last typed.
        if (width != spWidth->Value() || height != spHeight->Value()) {
            spWidth->SetValue(width);
            spHeight->SetValue(height);
            profile.SetHeight(spHeight->Value());
            profile.SetWidth(spWidth->Value());
        }
        Updating = false;
    });
}

void TProfileEditorFrame::spWidthChange(TObject*)
{
    edit([this](ZQ3::AVProfile& profile) {
        Updating = true;
        // The spin edits' values become the custom size, so FindFrameSize picks a listed item when
        // one matches and Custom... otherwise.
        customWidth_ = spWidth->Value();
        customHeight_ = spHeight->Value();
        cmbFrameSize->SetItemIndex(FindFrameSize(spWidth->Value(), spHeight->Value()));
        profile.SetHeight(spHeight->Value());
        profile.SetWidth(spWidth->Value());
        Updating = false;
    });
}

int TProfileEditorFrame::roundedSize(TspSkinSpinEdit* spinEdit) const
{
    int size = spinEdit->Value();
    // 0 stays 0 (Original) and 1 to 15 become 16; the value is then rounded down to a multiple of
    // 8, so 100 gives 96 and 23 gives 16.
    if (size != 0 && size < 16)
        size = 16;
    return size / 8 * 8;
}

void TProfileEditorFrame::leaveWidth()
{
    edit([this](ZQ3::AVProfile& profile) {
        Updating = true;
        // Leaving the width spin edit, or pressing Enter in it, rounds the width and writes only
        // the width.
        customWidth_ = roundedSize(spWidth);
        spWidth->SetValue(customWidth_);
        cmbFrameSize->SetItemIndex(FindFrameSize(spWidth->Value(), spHeight->Value()));
        profile.SetWidth(spWidth->Value());
        Updating = false;
    });
}

void TProfileEditorFrame::leaveHeight()
{
    edit([this](ZQ3::AVProfile& profile) {
        Updating = true;
        customHeight_ = roundedSize(spHeight);
        spHeight->SetValue(customHeight_);
        cmbFrameSize->SetItemIndex(FindFrameSize(spWidth->Value(), spHeight->Value()));
        profile.SetHeight(spHeight->Value());
        Updating = false;
    });
}

void TProfileEditorFrame::spWidthExit(TObject*) { leaveWidth(); }

void TProfileEditorFrame::spHeightExit(TObject*) { leaveHeight(); }

void TProfileEditorFrame::spWidthKeyDown(TObject*, WORD& key, TShiftState)
{
    // Enter applies the width the same way leaving the spin edit does.
    if (key == VK_RETURN)
        leaveWidth();
}

void TProfileEditorFrame::spHeightKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_RETURN)
        leaveHeight();
}

void TProfileEditorFrame::btnSaveClick(TObject*)
{
    if (!ProfileList)
        return;
    std::string name;
    // A cancelled name prompt adds nothing.
    if (AskProfileName(Owner(), name) != mrOk)
        return;
    ZQ3::XMLProfile* added = ProfileList->Add();
    if (!added)
        return;
    // The new entry copies entry 0, the custom profile, which is the one shown whenever Save is
    // enabled.
    added->CopyFrom(ProfileList->GetProfile(0));
    added->SetName(name);
    cmbProfiles->Items()->Add(name);
    // The box item is added last and selected by that position, and SelectProfile then enables
    // Delete for it.
    SelectProfile(cmbProfiles->Items()->Count() - 1);
    modified_ = true;
}

void TProfileEditorFrame::btnDeleteClick(TObject*)
{
    const int index = cmbProfiles->ItemIndex();
    if (!ProfileList || index < 0 || index >= ProfileList->GetCount())
        return;
    // Only a Yes answer deletes.
    if (MessageDlg(texts_[0], mtConfirmation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    ProfileList->Delete(index);
    cmbProfiles->Items()->Delete(index);
    // Shows the entry now at the same position, or the new last entry: deleting entry 4 of entries
    // 0 to 4 shows entry 3.
    SelectProfile(std::min(index, ProfileList->GetCount() - 1));
    modified_ = true;
}
