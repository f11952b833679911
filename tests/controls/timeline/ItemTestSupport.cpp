/*
 * Builds the test parameter block: the block owns a line container placed 20 pixels down and
 * points the parameter block's container, owner and row list at its own members. The parameter
 * query is a lambda that reads the block's Scale, so a test can change View fields and the next
 * query sees them. LoadStoredSkin registers the timeline skin kinds and then loads a stored skin
 * file, and MiddleOf samples one pixel of a skin picture.
 */
#include "ItemTestSupport.h"

#include "controls/timeline/SelectionSkinData.h"
#include "controls/timeline/TimelineSkinData.h"
#include "platform/skin/SkinKinds.h"
#include "tests/support/Looks.h"

#include <cmath>

namespace timeline_test {

namespace {

template <class C>
void registerKind()
{
    // Maps the kind's keyword to a factory that makes a C with the requested name.
    RegisterSkinKind(C::kKeyword, [](const std::string& name) { return std::make_unique<C>(name); });
}

} // namespace

// The query lambda captures this and Param.Items holds the address of Rows, so a Block must stay
// where it was built; a moved Block would keep pointing at its source.
Block::Block(int width, int height) : Container(std::make_unique<TKZMLineContainer3>(nullptr))
{
    Container->SetBounds(0, 20, width, height);
    Param.Container = Container.get();
    Param.Owner = Container.get();
    Param.Items = &Rows;
    UseScale(true);
}

void Block::UseScale(bool on)
{
    if (!on) {
        Param.OnGetParametr = nullptr;
        return;
    }
    // Reads View at call time. With StartView 100 and PixelsPerUnit 2, ipPosToPixel on 250.7 gives
    // trunc(301.4) = 301, and ipPixelToPos on 301 gives 100 + 301 / 2 = 250.5. An ipScale selector
    // that is not listed falls back to the untruncated position-to-pixel formula.
    Param.OnGetParametr = [this](TKZMTLIntParam3 kind, double value) -> long double {
        const Scale& s = View;
        switch (kind) {
        case ipScale:
            switch (static_cast<int>(value)) {
            case 0: return s.StartView;
            case 1: return s.EndView;
            case 4: return s.MinPos;
            case 5: return s.MaxPos;
            case 8: return s.SelectPos;
            case 9: return s.MinCursorPos;
            case 10: return s.MaxCursorPos;
            default: return (value - s.StartView) * s.PixelsPerUnit;
            }
        case ipPosToPixel: return std::trunc((value - s.StartView) * s.PixelsPerUnit);
        case ipLengthToPixels: return std::round(value * s.PixelsPerUnit);
        case ipPixelToPos: return s.StartView + std::trunc(value) / s.PixelsPerUnit;
        case ipPixelsToLength: return std::trunc(value) / s.PixelsPerUnit;
        // Only command 7 answers, with AlignInterval; any other command gives 0, and an unknown
        // kind gives -1.
        case ipCommand: return value == 7 ? s.AlignInterval : 0;
        default: return -1;
        }
    };
}

bool LoadStoredSkin(TspSkinData& skin, const std::string& name)
{
    registerKind<TKZMSelectionSkinData>();
    registerKind<TKZMLineSkinData>();
    registerKind<TKZMGroupLineSkinData>();
    registerKind<TKZMEnvelopeSkinData>();
    registerKind<TKZMTimelineSkinData>();
    const std::vector<std::string> names = testsupport::StoredSkinNames();
    // Fails only when no name is given and no stored skin exists; a given name is loaded even when
    // the list is empty.
    if (name.empty() && names.empty())
        return false;
    return skin.LoadFromCompressFile(testsupport::StoredSkinFile(name.empty() ? names.front() : name));
}

TColor MiddleOf(TspSkinData& skin, int pictureIndex, const TRect& r)
{
    TBitmap* picture = skin.Picture(pictureIndex);
    // The midpoint uses integer division, so the rectangle 10,20 to 31,41 samples (20, 30). The
    // result is clNone when the index has no picture.
    return picture ? picture->Canvas()->Pixel((r.left + r.right) / 2, (r.top + r.bottom) / 2) : clNone;
}

} // namespace timeline_test
