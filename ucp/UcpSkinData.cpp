/*
 * Loads, saves and looks up a skin entry's named rectangles, and builds its premultiplied-alpha
 * image. LoadFromFile reads a space-separated name list that may be split over numbered keys,
 * reads each name's rectangle and client rectangle, and then sorts the list once by
 * CompareUcpRectNames. GetRect relies on that order for its binary search. SaveToFile writes the
 * list back in its current order, cutting the names text into fixed-size pieces. The image is
 * built on demand by GetRgbaImage and is kept from then on.
 */
#include "ucp/UcpSkinData.h"

#include "platform/skin/SkinData.h"
#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Trim.h"

#include <algorithm>

using namespace skin;

namespace {

constexpr const char* kNamesKey = "RectNames";
constexpr const char* kClientSuffix = ".Client";

// Only ASCII a to z are folded; every other byte, including non-ASCII letters, compares as it is.
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

} // namespace

int CompareUcpRectNames(const std::string& a, const std::string& b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char ca = upper(static_cast<unsigned char>(a[i]));
        const unsigned char cb = upper(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one name is a prefix of the other, the shorter one sorts first; for example "Item"
    // against "ITEMS" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

UcpSkinData::UcpSkinData(std::string name) : SkinDataClass(std::move(name)) { ApplyOwnDefaults(); }

UcpSkinData::~UcpSkinData() = default;

const SkinKeyTable<UcpSkinData>& UcpSkinData::Keys()
{
    using C = UcpSkinData;
    static const SkinKeyTable<C> table(
        {
            TextKey("FontName", &C::FontName, "Arial"),
            StyleKey("FontStyle", &C::FontStyle),
            IntKey("FontHeight", &C::FontHeight, 12),
            ColorKey("FontColor", &C::FontColor),
            BoolKey("RgbaSupport", &C::RgbaSupport),
        },
        {}, {{"FontHeight", "FontStyle"}});
    return table;
}

void UcpSkinData::LoadFromFile(const TCustomIniFile& ini)
{
    SkinDataClass::LoadFromFile(ini);
    const std::string& section = ControlName();
    // The base key holds the first piece and "RectNames1", "RectNames2" and so on follow it. The
    // pieces are joined with no separator because SaveToFile cuts the text at a fixed width, which
    // can fall in the middle of a name.
    RectNamesText = ini.ReadString(section, kNamesKey, "");
    for (int k = 1;; ++k) {
        const std::string piece = ini.ReadString(section, kNamesKey + std::to_string(k), "");
        // The first missing or empty numbered key ends reading, so pieces after a gap are ignored.
        if (piece.empty())
            break;
        RectNamesText += piece;
    }
    // Clearing first keeps a second load from appending duplicates to the rectangles of the first.
    ClearRects();
    const auto addNamed = [&](const std::string& name) {
        // A name with no key, or no ".Client" key, gets "0,0,0,0".
        AddRect(name, ReadRectText(ini.ReadString(section, name, "0,0,0,0")),
                ReadRectText(ini.ReadString(section, name + kClientSuffix, "0,0,0,0")));
    };
    std::string rest = Trim(RectNamesText);
    // Only the space character splits names. Trimming after each split drops runs of blanks, so "A
    // B" yields "A" and "B".
    for (std::size_t blank; (blank = rest.find(' ')) != std::string::npos;) {
        addNamed(rest.substr(0, blank));
        rest = Trim(rest.substr(blank + 1));
    }
    if (!rest.empty())
        addNamed(rest);
    // GetRect's binary search needs this order. The stable sort keeps duplicate names in file
    // order.
    sortRects();
}

void UcpSkinData::SaveToFile(TCustomIniFile& ini) const
{
    SkinDataClass::SaveToFile(ini);
    const std::string& section = ControlName();
    std::string names;
    for (const auto& info : rects_) {
        names += (names.empty() ? "" : " ") + info->Name;
        ini.WriteString(section, info->Name, RectText(info->Rect));
        ini.WriteString(section, info->Name + kClientSuffix, RectText(info->ClientRect));
    }
    // For example, a 5000-character list is written as "RectNames" (characters 0 to 2046),
    // "RectNames1" (2047 to 4093) and "RectNames2" (4094 to 4999).
    ini.WriteString(section, kNamesKey, names.substr(0, kNamesPiece));
    for (std::size_t start = kNamesPiece, k = 1; start < names.size(); start += kNamesPiece, ++k)
        ini.WriteString(section, kNamesKey + std::to_string(k), names.substr(start, kNamesPiece));
}

void UcpSkinData::AddRect(const std::string& name, const TRect& rect, const TRect& clientRect)
{
    // GetRect relies on name order, and only sortRects establishes it.
    rects_.push_back(std::make_unique<UcpItemViewRectInfo>(UcpItemViewRectInfo{name, rect, clientRect}));
}

void UcpSkinData::sortRects()
{
    std::stable_sort(rects_.begin(), rects_.end(),
                     [](const auto& a, const auto& b) { return CompareUcpRectNames(a->Name, b->Name) < 0; });
}

TRect UcpSkinData::GetRect(const std::string& asked) const
{
    std::string name = asked;
    const std::size_t suffix = std::char_traits<char>::length(kClientSuffix);
    // At least one character must come before the suffix, so ".Client" alone is looked up as a
    // plain name. The suffix match is case-sensitive even though the names themselves are not; for
    // example "Header.Client" becomes "Header" with client set.
    const bool client = name.size() >= suffix + 1 && name.compare(name.size() - suffix, suffix, kClientSuffix) == 0;
    if (client)
        name.resize(name.size() - suffix);
    if (rects_.empty())
        return {};
    const auto result = [&](const UcpItemViewRectInfo& info) { return client ? info.ClientRect : info.Rect; };
    // The loop below only tests indices strictly between low and high, so both ends are checked
    // here.
    if (CompareUcpRectNames(rects_.front()->Name, name) == 0)
        return result(*rects_.front());
    if (CompareUcpRectNames(rects_.back()->Name, name) == 0)
        return result(*rects_.back());
    std::size_t low = 0, high = rects_.size() - 1;
    // The names at low and high are known not to match, and the range narrows until they are
    // adjacent. With five entries and the target at index 3, middle 2 sets low to 2, and then
    // middle 3 matches. With one or two entries the loop never runs.
    while (high - low > 1) {
        const std::size_t middle = (low + high) / 2;
        const int order = CompareUcpRectNames(rects_[middle]->Name, name);
        if (order == 0)
            return result(*rects_[middle]);
        (order > 0 ? high : low) = middle;
    }
    return {};
}

void UcpSkinData::ClearRects() { rects_.clear(); }

TBitmap* UcpSkinData::GetRgbaImage(const TspSkinData* skinData)
{
    // Once built, the image is kept even if the pictures change. If any condition fails, later
    // calls try again.
    if (!rgbaImage_ && RgbaSupport && skinData && PictureIndex != -1 && MaskPictureIndex != -1) {
        TBitmap* picture = skinData->Picture(PictureIndex);
        TBitmap* mask = skinData->Picture(MaskPictureIndex);
        if (picture && mask && picture->Width() == mask->Width() && picture->Height() == mask->Height() &&
            !picture->Empty()) {
            auto image = std::make_unique<TBitmap>(picture->Width(), picture->Height());
            // The picture and mask rows are also read as 4 bytes per pixel.
            image->SetPixelFormat(pf32bit);
            for (int y = 0; y < picture->Height(); ++y) {
                const unsigned char* source = picture->ScanLine(y);
                const unsigned char* alpha = mask->ScanLine(y);
                unsigned char* target = image->ScanLine(y);
                for (int x = 0; x < picture->Width(); ++x) {
                    // Alpha comes from the first byte of each mask pixel. Each colour is
                    // premultiplied as value * a >> 8; for example 200 with a = 128 gives 100, and
                    // with a = 255 it gives 199.
                    const unsigned a = alpha[4 * x];
                    for (int channel = 0; channel < 3; ++channel)
                        target[4 * x + channel] = static_cast<unsigned char>(source[4 * x + channel] * a >> 8);
                    target[4 * x + 3] = static_cast<unsigned char>(a);
                }
            }
            rgbaImage_ = std::move(image);
        }
    }
    return rgbaImage_.get();
}

TCanvas* UcpSkinData::GetRgbaHdc(const TspSkinData* skinData)
{
    TBitmap* image = GetRgbaImage(skinData);
    // Null whenever the image has not been built yet.
    return image ? image->Canvas() : nullptr;
}
