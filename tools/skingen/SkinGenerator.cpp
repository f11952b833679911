/*
 * Turns a palette into a packed skin archive. SkinBuilder paints each part into one SkinAtlas
 * picture through a single QPainter and records each entry's rectangles, fonts and colours in an
 * in-memory ini; each entry is listed as name:keyword under SKINCONTROLS. Build then packs the ini
 * text, the used part of the atlas and an all-white mask. Atlas places are handed out in call
 * order, so the order of the build steps, and of the drawing calls inside them, fixes every
 * rectangle written. Parts copied by key colour are flattened onto kTransparentKey before they are
 * placed.
 */
#include "SkinGenerator.h"
#include "platform/skin/IniText.h"

#include "SkinArt.h"
#include "platform/skin/SkinArchive.h"
#include "platform/skin/SkinDataControls.h"
#include "platform/skin/SkinValues.h"
#include "platform/vcl/ColorContrast.h"
#include "platform/vcl/IniFiles.h"

#include <QBuffer>

#include <functional>
#include <vector>

namespace {

using Glyph = SkinArt::Glyph;

// Pixels of this colour are left out where a skin part is copied transparently.
const QColor kTransparentKey(255, 0, 255);

// RGB keeps red in the low byte, so (255,0,0) becomes 0x0000FF.
TColor toColor(const QColor& c) { return static_cast<TColor>(RGB(c.red(), c.green(), c.blue())); }
// TRect keeps right and bottom just outside the rectangle, unlike QRect::right: QRect(10,20,30,40)
// becomes {10,20,40,60}.
TRect toRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The image is encoded as PNG into a memory buffer, and those bytes go into the archive as they
// are.
std::string png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Collects the entries of one skin and writes them into its ini text.
class SkinBuilder {
public:
    // Members are built in declaration order, so atlas_ exists before painter_ opens on its
    // picture. art_ and p_ both refer to the caller's palette.
    explicit SkinBuilder(const SkinPalette& palette) : art_(palette), p_(palette), painter_(&atlas_.Image()) {}

    std::string Build()
    {
        ini_.WriteString("SKIN", "name", p_.name);
        writeColors();
        buildForm();
        buildStandardControls();
        buildSystemControls();
        // The painter is ended before atlas_.Used copies the picture, so every stroke is in the
        // copy.
        painter_.end();
        // Picture 0 is the atlas and picture 1 the mask; the entries' pictures refer to picture 0,
        // and the item views also read picture 1 as their mask.
        ini_.WriteInteger("PICTURES", "count", 2);
        ini_.WriteString("PICTURES", "0", "skin.png");
        ini_.WriteString("PICTURES", "1", "mask.png");
        // SKINCONTROLS holds a count, then the lines under keys 0, 1, 2 and so on, in the order
        // the entries were added.
        ini_.WriteInteger("SKINCONTROLS", "count", static_cast<int>(lines_.size()));
        for (std::size_t i = 0; i < lines_.size(); ++i)
            ini_.WriteString("SKINCONTROLS", std::to_string(i), lines_[i]);
        const QImage picture = atlas_.Used();
        QImage mask(picture.size(), QImage::Format_RGB32);
        // The mask has the size of the used atlas and is white throughout.
        mask.fill(Qt::white);
        return skin::PackSkinArchive(
            {{"skin.ini", skin::IniText(ini_)}, {"skin.png", png(picture)}, {"mask.png", png(mask)}});
    }

private:
    // A nine-part entry: picture 0, its rectangle, corners of `corner` pixels.
    void ninePart(TspDataSkinCustomControl& entry, const QRect& r, int corner)
    {
        // Points and client rectangle are relative to the part's picture. A 40 by 24 part with
        // corner 5 gets right-top 35,5, left-bottom 5,19, right-bottom 35,19 and client 5,5,35,19.
        entry.PictureIndex = 0;
        entry.SkinRect = toRect(r);
        entry.LeftTopPoint = {corner, corner};
        entry.RightTopPoint = {r.width() - corner, corner};
        entry.LeftBottomPoint = {corner, r.height() - corner};
        entry.RightBottomPoint = {r.width() - corner, r.height() - corner};
        entry.ClientRect = {corner, corner, r.width() - corner, r.height() - corner};
    }

    void add(const TspDataSkinControl& entry)
    {
        // The list line is recorded first, then the entry writes its own section of keys.
        lines_.push_back(entry.ControlName() + ":" + entry.Keyword());
        entry.SaveToFile(ini_);
    }

    // An entry written key by key (the system's own kinds).
    void addKeys(const std::string& name, const std::string& keyword,
                 const std::vector<std::pair<std::string, std::string>>& keys)
    {
        // Values arrive already as ini text and are written in the given order under the entry's
        // name.
        lines_.push_back(name + ":" + keyword);
        for (const auto& [key, value] : keys)
            ini_.WriteString(name, key, value);
    }

    QRect box(int w, int h, const QColor& fill, bool sunken = false)
    {
        // Each box takes the next atlas place, so every call moves the places of later parts.
        const QRect r = atlas_.Take(w, h);
        art_.Box(painter_, r, fill, sunken);
        return r;
    }

    // A box for a part that is copied whole, without a transparent colour.
    QRect squareBox(int w, int h, const QColor& fill, bool sunken = false)
    {
        const QRect r = atlas_.Take(w, h);
        art_.SquareBox(painter_, r, fill, sunken);
        return r;
    }

    // The grounds of list and tree rows besides the window: the second band and the selected row.
    QColor rowBand() const { return Mix(p_.window, p_.face, 0.4); }
    // The selected-row ground: the window moved 35 percent towards the accent.
    QColor softAccent() const { return Mix(p_.window, p_.accent, 0.35); }
    // The window frame and its title bar: the skin's frame colour, moved just far enough for the
    // title to read on every shade of the bar (a title in a taller script reaches further up a
    // gradient).
    QColor titleBar() const { return art_.FaceStandingOut(p_.frame, {p_.captionText}, kTextContrast); }
    // The menu bar's caption under the pointer or open: the accent, moved just far enough for the
    // caption, in the accent's ink, to read on every shade of it.
    QColor openMenuCaption() const { return art_.FaceStandingOut(p_.accent, {p_.accentText}, kTextContrast); }
    // A caption button's face whose sign, drawn in the title's ink, shows on it.
    QColor captionButtonFace(const QColor& fill) const
    {
        // Caption buttons only need their sign to show, so they use kMarkContrast and not the text
        // ratio.
        return art_.FaceStandingOut(fill, {p_.captionText}, kMarkContrast);
    }

    void font(TspDataSkinStdControl& e, const QColor& color, bool bold = false)
    {
        // Each standard entry that calls this gets 13-pixel Arial. The active colour is the same
        // as normal, and the disabled colour is the ink moved 60 percent towards the face.
        e.FontName = "Arial";
        e.FontHeight = 13;
        e.FontStyle = bold ? TFontStyles({fsBold}) : TFontStyles();
        e.FontColor = toColor(color);
        e.ActiveFontColor = toColor(color);
        e.DisabledFontColor = toColor(Mix(color, p_.face, 0.6));
    }

    void writeColors()
    {
        // The 3D shades come from the face: the shadow is darker(150), the light is lighter(140),
        // and the dark shadow is the shadow darkened again by 140.
        const QColor shadow = p_.face.darker(150), light = p_.face.lighter(140);
        const std::pair<const char*, QColor> colors[] = {
            {"cBtnFace", p_.face},
            {"cBtnText", p_.text},
            {"cBtnShadow", shadow},
            {"cBtnHighLight", light},
            {"cBtnDkShadow", shadow.darker(140)},
            {"cBtnLight", p_.face.lighter(115)},
            {"cHighLight", p_.accent},
            {"cHighLightText", p_.accentText},
            {"cWindow", p_.window},
            {"cWindowText", p_.windowText},
            {"cGrayText", Mix(p_.text, p_.face, 0.55)},
            {"cInfoBk", Mix(p_.window, p_.accent, 0.12)},
            {"cInfoText", p_.windowText},
            {"cCaptionText", p_.captionText},
            {"cInactiveCaptionText", Mix(p_.captionText, titleBar(), 0.5)},
            {"cMenu", p_.face},
            {"cMenuText", p_.text},
            {"cScrollBar", p_.face.darker(110)},
        };
        // Each colour is stored as the RGB integer from toColor.
        for (const auto& [name, color] : colors)
            ini_.WriteInteger("SKINCOLORS", name, toColor(color));
    }

    void buildForm()
    {
        // Window frame: caption band of 26 pixels, 4-pixel borders, face inside.
        const QRect r = atlas_.Take(96, 72);
        // The whole 96 by 72 place is first filled with the title colour, so the 4-pixel border
        // left around the face is title-coloured. The caption band then gets a raised box over it.
        const QColor titleFill = titleBar();
        painter_.fillRect(r, titleFill);
        QRect caption(r.left(), r.top(), r.width(), 26);
        art_.Box(painter_, caption, titleFill);
        painter_.fillRect(r.adjusted(4, 26, -4, -4), p_.face);
        TspDataSkinPanelControl form("form");
        ninePart(form, r, 8);
        // The corners move below the caption: top points at y 28 keep the 26-pixel band, plus two
        // pixels, out of the stretched middle. The client area starts right under the band at y
        // 26.
        form.LeftTopPoint = {8, 28};
        form.RightTopPoint = {r.width() - 8, 28};
        form.LeftBottomPoint = {8, r.height() - 8};
        form.RightBottomPoint = {r.width() - 8, r.height() - 8};
        form.ClientRect = {4, 26, r.width() - 4, r.height() - 4};
        // The caption spans the band's full width and is drawn in bold 14-pixel Arial in the
        // caption ink.
        form.CaptionRect = {0, 0, r.width(), 26};
        form.Alignment = "taleftjustify";
        form.FontName = "Arial";
        form.FontHeight = 14;
        form.FontStyle = TFontStyles({fsBold});
        form.FontColor = toColor(p_.captionText);
        add(form);

        const std::pair<const char*, Glyph> buttons[] = {{"closebutton", Glyph::Close},
                                                         {"maxbutton", Glyph::Maximize},
                                                         {"minbutton", Glyph::Minimize},
                                                         {"sysmenubutton", Glyph::SystemMenu}};
        for (const auto& [name, glyph] : buttons) {
            TspDataSkinStdControl button(name, "button");
            // Normal is the title fill lightened, active is the fill moved 60 percent towards the
            // accent, and down is the active fill darkened and sunken. Each is then moved until
            // the sign, in caption ink, shows on it.
            const QColor normal = captionButtonFace(titleFill.lighter(125)), active = Mix(titleFill, p_.accent, 0.6);
            // Each button takes three 18 by 18 places, in normal, active, down order, and the sign
            // is drawn on all three.
            const QRect n = box(18, 18, normal), a = box(18, 18, captionButtonFace(active)),
                        d = box(18, 18, captionButtonFace(active.darker(130)), true);
            for (const QRect& b : {n, a, d})
                art_.DrawGlyph(painter_, b, glyph, p_.captionText);
            ninePart(button, n, 3);
            button.ActiveSkinRect = toRect(a);
            button.DownSkinRect = toRect(d);
            add(button);
        }

        TspDataSkinStdControl menu("mainmenubar", "mainmenubar");
        // The bar is a plain face box; the open caption is a separate box in the accent, adjusted
        // so the accent text reads on it.
        const QRect bar = box(32, 22, p_.face), item = box(32, 22, openMenuCaption());
        ninePart(menu, bar, 3);
        menu.ItemRect = toRect(bar);
        menu.ActiveItemRect = toRect(item);
        // The item's corners sit 3 pixels in from each edge of its 32 by 22 picture.
        menu.ItemLeftTopPoint = {3, 3};
        menu.ItemRightBottomPoint = {29, 19};
        font(menu, p_.text);
        menu.ActiveFontColor = toColor(p_.accentText);
        add(menu);

        TspDataSkinPanelControl hint("hint");
        // The hint is a 32 by 24 box in the window colour tinted 12 percent towards the accent,
        // the same colour as cInfoBk.
        ninePart(hint, box(32, 24, Mix(p_.window, p_.accent, 0.12)), 4);
        hint.FontHeight = 13;
        hint.FontColor = toColor(p_.windowText);
        add(hint);
    }

    // Normal, active, down, disabled and focused pictures of one size.
    void states(TspDataSkinStdControl& e, int w, int h, int corner, bool sunken = false)
    {
        // The five states take five places in this order. Down is always sunken, and focused is
        // the normal face with an accent outline.
        const QRect n = box(w, h, art_.StateFill(PartState::Normal), sunken);
        const QRect a = box(w, h, art_.StateFill(PartState::Active), sunken);
        const QRect d = box(w, h, art_.StateFill(PartState::Down), true);
        const QRect x = box(w, h, art_.StateFill(PartState::Disabled), sunken);
        const QRect f = box(w, h, art_.StateFill(PartState::Normal), sunken);
        art_.AccentOutline(painter_, f);
        ninePart(e, n, corner);
        e.ActiveSkinRect = toRect(a);
        e.DownSkinRect = toRect(d);
        e.DisabledSkinRect = toRect(x);
        e.FocusedSkinRect = toRect(f);
    }

    // The marks of a check box or radio button: unchecked, checked and grayed (a square in a
    // muted colour in a box, a muted dot in a round one), each normal, under the pointer and
    // disabled. A user must find the box wherever it sits: on a window or panel (flat or
    // shaded) and on the rows of lists and trees (both bands and the selected row). Its frame
    // stands out from all of these, and the marks from the box's face.
    void checkMark(TspDataSkinStdControl& e, bool round)
    {
        // Marks are drawn straight onto the atlas in nine 16 by 16 places, in the order the
        // entry's rectangles are assigned below.
        enum Mark { Unchecked, Checked, Grayed };
        // A gradient style shades a raised face from a lighter top to a darker bottom, and a
        // sunken one (the box's) the other way round.
        const bool shaded = p_.style == SkinStyle::Gradient;
        // These repeat the shading of FaceEnds for raised and sunken faces, so the frame is tested
        // against every shade a gradient panel or box shows.
        const auto raised = [shaded](const QColor& c) {
            return shaded ? std::pair{c.lighter(132), c.darker(118)} : std::pair{c, c};
        };
        const auto sunken = [shaded](const QColor& c) {
            return shaded ? std::pair{c.darker(118), c.lighter(112)} : std::pair{c, c};
        };
        const QColor activeFill = Mix(p_.window, p_.accent, 0.2);
        const std::pair<QColor, QColor> panelShades = raised(p_.face), boxShades = sunken(p_.window),
                                        activeShades = sunken(activeFill);
        // The frame starts halfway between window text and window and is moved until it reaches
        // 3:1 against every ground a box can sit on.
        const QColor frame =
            StandingOut(Mix(p_.windowText, p_.window, 0.5),
                        {p_.face, panelShades.first, panelShades.second, p_.window, rowBand(), softAccent()}, 3.0);
        // Inks are tested against the box's own fills, normal and active, in all their gradient
        // shades.
        const auto standingOnFills = [&](const QColor& color) {
            return StandingOut(
                color,
                {p_.window, boxShades.first, boxShades.second, activeFill, activeShades.first, activeShades.second},
                3.0);
        };
        const QColor checkedInk = standingOnFills(p_.accent),
                     grayedInk = standingOnFills(Mix(p_.accent, p_.window, 0.5));
        const auto mark = [&](PartState state, Mark kind) {
            const QRect r = atlas_.Take(16, 16);
            const bool disabled = state == PartState::Disabled;
            // Active boxes take the accent-tinted fill, disabled ones the face, and all others the
            // window; a disabled frame is moved halfway towards the face.
            const QColor fill = state == PartState::Active ? activeFill : disabled ? p_.face : p_.window;
            const QColor edge = disabled ? Mix(frame, p_.face, 0.5) : frame;
            painter_.save();
            if (round) {
                painter_.setRenderHint(QPainter::Antialiasing);
                painter_.setBrush(fill);
                painter_.setPen(edge);
                // The 1.5-pixel inset keeps the antialiased circle and its pen inside the 16 by 16
                // place.
                painter_.drawEllipse(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5));
            } else {
                // The box in the skin's style, inside a one-pixel frame.
                art_.SquareBox(painter_, r.adjusted(1, 1, -1, -1), fill, true);
                painter_.setPen(edge);
                // drawRect with a one-pixel pen covers one pixel more than the rectangle, so the
                // -1 keeps the frame on the place's outermost pixels.
                painter_.drawRect(r.adjusted(0, 0, -1, -1));
            }
            painter_.restore();
            // Disabled marks use the grey text colour; grayed marks use a lighter ink than checked
            // ones.
            const QColor ink = disabled ? Mix(p_.text, p_.face, 0.55) : kind == Grayed ? grayedInk : checkedInk;
            // Signs are drawn on a rectangle 2 pixels larger on each side, 20 by 20, so the middle
            // area of DrawGlyph is 8 by 8. A grayed square box instead gets a filled 8 by 8
            // square, 4 pixels in.
            if (kind == Checked || (kind == Grayed && round))
                art_.DrawGlyph(painter_, r.adjusted(-2, -2, 2, 2), round ? Glyph::Dot : Glyph::Check, ink);
            else if (kind == Grayed)
                painter_.fillRect(r.adjusted(4, 4, -4, -4), ink);
            return r;
        };
        // The first mark is the entry's picture with corner 0, so it is used whole, with no border
        // band.
        ninePart(e, mark(PartState::Normal, Unchecked), 0);
        e.ActiveSkinRect = toRect(mark(PartState::Active, Unchecked));
        e.DisabledSkinRect = toRect(mark(PartState::Disabled, Unchecked));
        e.CheckedSkinRect = toRect(mark(PartState::Normal, Checked));
        e.ActiveCheckedSkinRect = toRect(mark(PartState::Active, Checked));
        e.DisabledCheckedSkinRect = toRect(mark(PartState::Disabled, Checked));
        e.GrayedSkinRect = toRect(mark(PartState::Normal, Grayed));
        e.ActiveGrayedSkinRect = toRect(mark(PartState::Active, Grayed));
        e.DisabledGrayedSkinRect = toRect(mark(PartState::Disabled, Grayed));
        font(e, p_.text);
    }

    void buildStandardControls()
    {
        // button and resizebutton each draw their own five 40 by 24 states, so they take separate
        // places with identical pictures.
        for (const char* name : {"button", "resizebutton"}) {
            TspDataSkinStdControl button(name, "button");
            states(button, 40, 24, 5);
            font(button, p_.text);
            button.ActiveFontColor = toColor(p_.text);
            add(button);
        }
        TspDataSkinPanelControl panel("panel");
        ninePart(panel, box(32, 32, p_.face), 4);
        panel.FontHeight = 13;
        panel.FontColor = toColor(p_.text);
        add(panel);
        // The pressed panel is a sunken box in the window colour, with window text.
        TspDataSkinPanelControl pressed("pressedpanel");
        ninePart(pressed, box(32, 32, p_.window, true), 4);
        pressed.FontHeight = 13;
        pressed.FontColor = toColor(p_.windowText);
        add(pressed);
        // A panel without relief: the face inside a one-pixel line, in every style.
        TspDataSkinPanelControl flat("flatpanel");
        // The panel is painted by hand, not through SkinArt; drawing the rectangle shrunk by one
        // keeps the line on its edge pixels.
        const QRect fr = atlas_.Take(32, 32);
        painter_.save();
        painter_.fillRect(fr, p_.face);
        painter_.setPen(p_.face.darker(150));
        painter_.drawRect(fr.adjusted(0, 0, -1, -1));
        painter_.restore();
        ninePart(flat, fr, 2);
        flat.FontHeight = 13;
        flat.FontColor = toColor(p_.text);
        add(flat);
        buildGroupBox();
        // Labels carry only font settings, no picture.
        for (const char* kind : {"label", "stdlabel"}) {
            TspDataSkinStdControl label(kind, kind);
            font(label, p_.text);
            add(label);
        }
        TspDataSkinEditControl edit("edit");
        // These are two identical sunken window boxes; the second gets the accent outline and
        // serves as the active picture.
        const QRect en = box(40, 22, p_.window, true);
        const QRect ea = box(40, 22, p_.window, true);
        art_.AccentOutline(painter_, ea);
        ninePart(edit, en, 4);
        edit.ActiveSkinRect = toRect(ea);
        edit.FontHeight = 13;
        edit.FontColor = edit.ActiveFontColor = edit.DefaultFontColor = toColor(p_.windowText);
        edit.DisabledFontColor = toColor(Mix(p_.windowText, p_.window, 0.6));
        add(edit);
        // Lists, memos and list views reuse the edit's pictures, so they take no new atlas places.
        for (const char* name : {"listbox", "memo", "listview"}) {
            TspDataSkinStdControl list(name, name);
            ninePart(list, en, 4);
            list.ActiveSkinRect = toRect(ea);
            font(list, p_.windowText);
            list.BGColor = toColor(p_.window);
            add(list);
        }

        TspDataSkinStdControl combo("combobox", "combobox");
        ninePart(combo, en, 4);
        combo.ActiveSkinRect = toRect(ea);
        // The drop button's three states are 16 by 22 with a down arrow, and its item points keep
        // 3 pixels in from each edge.
        const QRect dn = box(16, 22, art_.StateFill(PartState::Normal)),
                    da = box(16, 22, art_.StateFill(PartState::Active)),
                    dd = box(16, 22, art_.StateFill(PartState::Down), true);
        for (const QRect& r : {dn, da, dd})
            art_.DrawGlyph(painter_, r, Glyph::ArrowDown, p_.text);
        combo.ItemRect = toRect(dn);
        combo.ActiveItemRect = toRect(da);
        combo.DownItemRect = toRect(dd);
        combo.ItemLeftTopPoint = {3, 3};
        combo.ItemRightBottomPoint = {13, 19};
        font(combo, p_.windowText);
        combo.BGColor = toColor(p_.window);
        add(combo);

        TspDataSkinStdControl check("checkbox", "checkradio");
        checkMark(check, false);
        add(check);
        TspDataSkinStdControl radio("radiobox", "checkradio");
        checkMark(radio, true);
        add(radio);

        TspDataSkinStdControl gauge("gauge", "gauge");
        // The trough is sunken window colour and the bar is plain accent; the bar's points are 3
        // pixels in from its 40 by 16 edges.
        ninePart(gauge, box(40, 16, p_.window, true), 3);
        const QRect bar = box(40, 16, p_.accent);
        gauge.ItemRect = toRect(bar);
        gauge.ItemLeftTopPoint = {3, 3};
        gauge.ItemRightBottomPoint = {37, 13};
        font(gauge, p_.text);
        add(gauge);

        TspDataSkinStdControl bevel("bevel", "bevel");
        ninePart(bevel, box(16, 16, p_.face, true), 3);
        add(bevel);

        for (const bool vertical : {false, true}) {
            TspDataSkinStdControl bar(vertical ? "vscrollbar" : "hscrollbar", "scrollbar");
            // A horizontal bar is 40 by 16 and a vertical one 16 by 40. The thumb's points stay 4
            // pixels in, for example {4,4} to {12,36} for the vertical bar.
            const int w = vertical ? 16 : 40, h = vertical ? 40 : 16;
            ninePart(bar, box(w, h, p_.face.darker(110), true), 3);
            const QRect t = box(w, h, art_.StateFill(PartState::Normal)),
                        ta = box(w, h, art_.StateFill(PartState::Active)),
                        td = box(w, h, art_.StateFill(PartState::Down), true);
            bar.ItemRect = toRect(t);
            bar.ActiveItemRect = toRect(ta);
            bar.DownItemRect = toRect(td);
            bar.ItemLeftTopPoint = {4, 4};
            bar.ItemRightBottomPoint = {w - 4, h - 4};
            add(bar);
        }

        TspDataSkinTrackBarControl track("trackbar");
        ninePart(track, box(40, 8, p_.window, true), 3);
        // The track area is the whole trough rectangle.
        track.TrackArea = track.SkinRect;
        // The button has three states, normal, active and disabled, each 12 by 18.
        track.ButtonRect = toRect(box(12, 18, art_.StateFill(PartState::Normal)));
        track.ActiveButtonRect = toRect(box(12, 18, art_.StateFill(PartState::Active)));
        track.DisableButtonRect = toRect(box(12, 18, art_.StateFill(PartState::Disabled)));
        add(track);

        TspDataSkinStdControl updown("vupdown", "updown");
        states(updown, 16, 11, 3);
        add(updown);

        TspDataSkinTreeView tree("treeview");
        // The tree view entry carries only font and background, no picture.
        tree.FontHeight = 13;
        tree.FontColor = toColor(p_.windowText);
        tree.BGColor = toColor(p_.window);
        add(tree);
    }

    // A caption band of 18 pixels above a sunken frame, the caption left in the band.
    void buildGroupBox()
    {
        // The whole 48 by 48 place is first filled with the face, so the caption band stays
        // face-coloured above the sunken frame.
        const QRect r = atlas_.Take(48, 48);
        painter_.fillRect(r, p_.face);
        art_.Box(painter_, r.adjusted(0, 18, 0, 0), p_.face, true);
        TspDataSkinPanelControl group("groupbox");
        ninePart(group, r, 4);
        // Top points at y 22, 4 pixels below the band, keep the caption and the frame's top edge
        // out of the stretched middle.
        group.LeftTopPoint = {6, 22};
        group.RightTopPoint = {r.width() - 6, 22};
        group.ClientRect = {6, 22, r.width() - 6, r.height() - 4};
        group.CaptionRect = {8, 0, r.width() - 8, 18};
        group.Alignment = "taleftjustify";
        group.FontHeight = 13;
        group.FontStyle = TFontStyles({fsBold});
        group.FontColor = toColor(p_.text);
        add(group);
    }

    using Keys = std::vector<std::pair<std::string, std::string>>;

    // Picture 0 and its rectangle: the keys every system entry starts with, all a tree view reads.
    Keys wholePictureKeys(const QRect& r) { return {{"pictureindex", "0"}, {"skinrect", skin::RectText(toRect(r))}}; }

    // The keys of an entry with a nine-part picture: picture 0 and a nine-part rectangle with
    // all four corner points (a point left out reads as 0,0 and tears the composed picture).
    Keys pictureKeys(const QRect& r, int corner)
    {
        // For a 64 by 24 rectangle with corner 4, this gives right-top 60,4, left-bottom 4,20,
        // right-bottom 60,20 and client 4,4,60,20.
        const int right = r.width() - corner, bottom = r.height() - corner;
        return joined(wholePictureKeys(r), {{"lefttoppoint", skin::PointText({corner, corner})},
                                            {"righttoppoint", skin::PointText({right, corner})},
                                            {"leftbottompoint", skin::PointText({corner, bottom})},
                                            {"rightbottompoint", skin::PointText({right, bottom})},
                                            {"clientrect", skin::RectText({corner, corner, right, bottom})}});
    }

    static Keys joined(Keys a, const Keys& b)
    {
        // a is taken by value, so joined can append to it and return it without changing the
        // caller's list.
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }

    // Colours are written out as the decimal text of the RGB integer.
    std::string color(const QColor& c) { return std::to_string(toColor(c)); }
    std::string rect(const QRect& r) { return skin::RectText(toRect(r)); }

    Keys fontKeys(const QColor& c) { return {{"FontName", "Arial"}, {"FontHeight", "13"}, {"FontColor", color(c)}}; }

    void buildSystemControls()
    {
        // The shared pictures are drawn first, so their places come before the keyed parts that
        // each later step draws.
        const SystemPictures s = drawSystemPictures();
        buildTimelineEntries(s);
        buildItemViewEntries(s);
        buildAudioEntries(s);
        buildListEntries(s);
    }

    // A row of an item view in one state: a square strip (the row is copied without a
    // transparent colour) and its three thirds, the pictures of a report row's first, middle
    // and last cells. Cut from one strip, the cells of a row join without a seam: only the
    // first has the strip's left edge, only the last its right edge.
    struct RowStrip {
        QRect whole, first, middle, last;
        // The picture of a cell at the position "L", "C" or "R".
        QRect Cell(const std::string& position) const
        {
            // Any position other than L or C gives the last third.
            return position == "L" ? first : position == "C" ? middle : last;
        }
    };

    RowStrip rowStrip(const QColor& fill)
    {
        constexpr int cell = 32, height = 20;
        // One 96 by 20 strip with square corners, cut into three 32-pixel thirds at x offsets 0,
        // 32 and 64.
        const QRect whole = squareBox(3 * cell, height, fill);
        const auto third = [&](int i) { return QRect(whole.left() + i * cell, whole.top(), cell, height); };
        return {whole, third(0), third(1), third(2)};
    }

    // The pictures and colours the component library's entries share.
    struct SystemPictures {
        QColor accentSoft;
        QRect trough, thumb, thumbActive, selection, fade, boundary, marker, rowFace, header, headerActive,
            headerDisabled, item, itemSelected, itemActive, expand, collapse, lane, laneSelected, group, groupSelected,
            selectionChosen;
        RowStrip row, rowSelected, rowActive, rowDisabled;
    };

    SystemPictures drawSystemPictures()
    {
        SystemPictures s;
        // The order below fixes where each shared picture lands in the atlas.
        s.accentSoft = softAccent();
        s.trough = box(64, 24, p_.window, true);
        s.thumb = box(12, 20, art_.StateFill(PartState::Normal));
        s.thumbActive = box(12, 20, art_.StateFill(PartState::Active));
        // Selections are square boxes because they are copied whole.
        s.selection = squareBox(32, 16, s.accentSoft);
        s.selectionChosen = squareBox(32, 16, p_.accent);
        s.fade = squareBox(16, 16, Mix(s.accentSoft, p_.window, 0.5));
        s.boundary = box(6, 20, p_.accent);
        // The marker sign is drawn on a 17 by 17 rectangle around its 9 by 9 place, so the arrow's
        // middle area is about 6.8 pixels wide.
        s.marker = atlas_.Take(9, 9);
        art_.DrawGlyph(painter_, s.marker.adjusted(-4, -4, 4, 4), Glyph::ArrowDown, p_.accent);
        s.rowFace = squareBox(32, 28, p_.face);
        s.lane = squareBox(32, 28, p_.window, true);
        s.laneSelected = squareBox(32, 28, Mix(p_.window, p_.accent, 0.15), true);
        s.group = squareBox(32, 16, Mix(p_.face, p_.accent, 0.2));
        s.groupSelected = squareBox(32, 16, Mix(p_.face, p_.accent, 0.45));
        s.header = squareBox(48, 28, art_.StateFill(PartState::Normal));
        s.headerActive = squareBox(48, 28, art_.StateFill(PartState::Active));
        s.headerDisabled = squareBox(48, 28, art_.StateFill(PartState::Disabled));
        s.item = box(32, 20, p_.window);
        // Item views write their selected rows' texts on it.
        s.itemSelected = box(32, 20, art_.TextFaceFill(p_.accent));
        s.itemActive = box(32, 20, s.accentSoft);
        // The expander places are taken first, then painted as window-coloured square boxes with
        // an arrow drawn on a rectangle 2 pixels larger each side: down for expand, up for
        // collapse.
        s.expand = atlas_.Take(11, 11);
        s.collapse = atlas_.Take(11, 11);
        art_.SquareBox(painter_, s.expand, p_.window);
        art_.SquareBox(painter_, s.collapse, p_.window);
        art_.DrawGlyph(painter_, s.expand.adjusted(-2, -2, 2, 2), Glyph::ArrowDown, p_.windowText);
        art_.DrawGlyph(painter_, s.collapse.adjusted(-2, -2, 2, 2), Glyph::ArrowUp, p_.windowText);
        // The four row strips: plain window; selected, in an accent fill fit for text; active, in
        // the soft accent; and disabled, halfway between soft accent and window.
        s.row = rowStrip(p_.window);
        s.rowSelected = rowStrip(art_.TextFaceFill(p_.accent));
        s.rowActive = rowStrip(s.accentSoft);
        s.rowDisabled = rowStrip(Mix(s.accentSoft, p_.window, 0.5));
        return s;
    }

    void buildTimelineEntries(const SystemPictures& s)
    {
        // The trim bar copies its thumb, range ends and markers by the key colour: each its
        // own picture set on the key.
        const QRect thumb = keyedBox(12, 20, art_.StateFill(PartState::Normal)),
                    thumbActive = keyedBox(12, 20, art_.StateFill(PartState::Active)),
                    boundary = keyedBox(6, 20, p_.accent), marker = markerPicture(p_.accent);
        // The trough is 64 by 24, so trackarea 4,2,60,22 leaves 4 pixels at each side and 2 above
        // and below. The selection's points keep 3 pixels in from the 32 by 16 selection picture.
        addKeys("KZMMultyTrim", "multytrim",
                joined(pictureKeys(s.trough, 4),
                       // The track and the selection's nine parts lie within their rectangles
                       // (relative to them); the thumb and the markers sit on the track.
                       {{"trackarea", "4,2,60,22"},
                        {"buttonrect", rect(thumb)},
                        {"activebuttonrect", rect(thumbActive)},
                        {"SmallButtonRect", rect(thumb)},
                        {"ActiveSmallButtonRect", rect(thumbActive)},
                        {"SelectionRect", rect(s.selection)},
                        {"ClSelRect", "3,3,29,13"},
                        {"LTSelPoint", "3,3"},
                        {"RTSelPoint", "29,3"},
                        {"LBSelPoint", "3,13"},
                        {"RBSelPoint", "29,13"},
                        {"FadeRect", rect(s.fade)},
                        {"LeftBoundaryRect", rect(boundary)},
                        {"RightBoundaryRect", rect(boundary)},
                        {"MarkerRect", rect(marker)},
                        {"ActiveMarkerRect", rect(marker)},
                        {"FixedMarkerRect", rect(marker)},
                        {"YForThumb", "12"},
                        {"YForBoundaryRect", "2"},
                        {"YForMarker", "5"},
                        {"InternalSelectionMouseInterval", "3"},
                        {"ExternalSelectionMouseInterval", "3"},
                        {"TriangleColor", color(p_.accent)},
                        {"TriangleBorderColor", color(p_.text)},
                        {"TransparentColor", color(kTransparentKey)},
                        {"YBetweenScale", "2"}}));
        // The timeline uses the face picture and gives its cursors and markers as colours only.
        addKeys("KZMTimeline", "timeline",
                joined(pictureKeys(s.rowFace, 4), {{"CursorColor", color(p_.accent)},
                                                   {"MoveCursorColor", color(p_.accent.lighter(130))},
                                                   {"FullLineColor", color(p_.face.darker(130))},
                                                   {"MarkerColor", color(p_.accent)},
                                                   {"ActivedMarkerColor", color(p_.accent.lighter(140))},
                                                   {"FixedMarkerColor", color(p_.text)},
                                                   {"MoveRectColor", color(s.accentSoft)}}));
        // The envelope entry has no picture, only line and point colours.
        addKeys("envelope", "envelope",
                {{"LineColor", color(p_.accent)},
                 {"DisabledLineColor", color(p_.face.darker(140))},
                 {"SelectedLineColor", color(p_.accent.lighter(140))},
                 {"PointColor", color(p_.text)},
                 {"DisabledPointColor", color(p_.face.darker(140))},
                 {"SelectedPointColor", color(p_.accent)}});
        buildRulerEntry(s);
        // A clip, a track's lane and a group's row each in a picture of its own, the selected
        // one in a stronger one, so that clips stand out from their lane and a selected item
        // from the others.
        const auto selectionKeys = [&](const QRect& normal, int corner, const QRect& selected) {
            // Each selectable item gets its normal picture, a stronger selected one, the fade
            // picture for disabled, and fade colours from the soft accent to the accent.
            return joined(pictureKeys(normal, corner), {{"ActivedRect", rect(selected)},
                                                        {"DisabledRect", rect(s.fade)},
                                                        {"FadeColor", color(s.accentSoft)},
                                                        {"SelectFadeColor", color(p_.accent)},
                                                        {"DisabledFadeColor", color(p_.face.darker(120))}});
        };
        // The clip keys are kept so the audio selection can reuse them.
        const Keys clipKeys = selectionKeys(s.selection, 3, s.selectionChosen);
        addKeys("KZMSelection", "selection", clipKeys);
        // A line's header and the pieces left and right of the cursor limits; the client
        // rectangles and corner points are relative to their pictures.
        addKeys("KZMLine", "line",
                joined(selectionKeys(s.lane, 4, s.laneSelected), {{"HeaderRect", rect(s.header)},
                                                                  {"HeaderClientRect", "4,4,44,24"},
                                                                  {"HeaderSelectedRect", rect(s.headerActive)},
                                                                  {"HeaderDisabledRect", rect(s.headerDisabled)},
                                                                  {"LTHPoint", "4,4"},
                                                                  {"RTHPoint", "44,4"},
                                                                  {"LBHPoint", "4,24"},
                                                                  {"RBHPoint", "44,24"},
                                                                  {"LeftLineRect", rect(s.rowFace)},
                                                                  {"LLLTPoint", "3,3"},
                                                                  {"LLRBPoint", "29,25"},
                                                                  {"DisLeftLineRect", rect(s.fade)},
                                                                  {"SelLeftLineRect", rect(s.headerActive)},
                                                                  {"RightLineRect", rect(s.rowFace)},
                                                                  {"RLLTPoint", "3,3"},
                                                                  {"RLRBPoint", "29,25"},
                                                                  {"DisRightLineRect", rect(s.fade)},
                                                                  {"SelRightLineRect", rect(s.headerActive)},
                                                                  {"TopSelectionOffset", "3"},
                                                                  {"BottomSelectionOffset", "3"},
                                                                  {"DrawOffset", "2"}}));
        // A group's expander pictures, closed and open, drawn unscaled.
        addKeys("KZMGroupLine", "groupline",
                joined(selectionKeys(s.group, 3, s.groupSelected), {{"HeaderRect", rect(s.collapse)},
                                                                    {"HeaderSelectedRect", rect(s.collapse)},
                                                                    {"HeaderDisabledRect", rect(s.collapse)},
                                                                    {"OpenHeaderRect", rect(s.expand)},
                                                                    {"OpenHeaderSelectedRect", rect(s.expand)},
                                                                    {"OpenHeaderDisabledRect", rect(s.expand)},
                                                                    {"DrawOffset", "2"}}));
        // The audio selection adds closed and open pictures, all of them the plain selection, and
        // draws the wave in the accent.
        addKeys("KZMAudioSelection", "audioselection",
                joined(clipKeys, {{"ClosedRect", rect(s.selection)},
                                  {"LeftOpenRect", rect(s.selection)},
                                  {"RightOpenRect", rect(s.selection)},
                                  {"WaveColor", color(p_.accent)}}));
    }

    // A part copied transparently: drawn onto a clear picture as any other part, then set on the
    // key colour with hard edges. A pixel the drawing covers at least half takes its colour
    // whole, the rest becomes the key: a smoothed edge would blend the key into pixels that are
    // drawn, and a clear pixel would be copied as black.
    QRect keyedPart(int w, int h, const std::function<void(QPainter&, const QRect&)>& draw)
    {
        // The part is drawn on its own cleared picture, not on the atlas, so the alpha read below
        // belongs to this part alone.
        QImage part(w, h, QImage::Format_ARGB32);
        part.fill(Qt::transparent);
        {
            // The painter lives in its own block, so it has finished before the pixels are read.
            QPainter painter(&part);
            draw(painter, part.rect());
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QColor c = part.pixelColor(x, y);
                // A pixel at alpha 128 or above keeps its colour, made fully opaque; a lower one
                // becomes the key. At alpha 200 the colour stays, at alpha 100 it turns to the
                // key. ARGB32 is not premultiplied, so the kept colour is the drawn one.
                part.setPixelColor(x, y, c.alpha() >= 128 ? QColor(c.red(), c.green(), c.blue()) : kTransparentKey);
            }
        const QRect r = atlas_.Take(w, h);
        // The flattened part is fully opaque, so drawing it replaces whatever the atlas place
        // held.
        painter_.drawImage(r.topLeft(), part);
        return r;
    }

    QRect keyedBox(int w, int h, const QColor& fill)
    {
        return keyedPart(w, h, [&](QPainter& painter, const QRect& r) { art_.Box(painter, r, fill); });
    }

    // A pointer shape (thumb, moving cursor) w x h, pointing down, outlined in the outline
    // colour (the fill darkened when none is given).
    QRect pointer(int w, int h, const QColor& fill, const QColor& outline = QColor())
    {
        return keyedPart(w, h, [&](QPainter& painter, const QRect& r) {
            // Five points: the top edge, straight sides down to two thirds of the height, and a
            // tip in the middle of the bottom. For 9 by 22 the sides end at y 14 and the tip is at
            // x 4, y 21.
            const QPoint points[] = {{r.left(), r.top()},
                                     {r.right(), r.top()},
                                     {r.right(), r.top() + h * 2 / 3},
                                     {r.left() + w / 2, r.bottom()},
                                     {r.left(), r.top() + h * 2 / 3}};
            painter.setPen(outline.isValid() ? outline : fill.darker(160));
            painter.setBrush(fill);
            painter.drawPolygon(points, 5);
        });
    }

    QRect markerPicture(const QColor& c)
    {
        // A 9 by 9 keyed down arrow, drawn on a 17 by 17 rectangle around it, as the shared marker
        // is.
        return keyedPart(9, 9, [&](QPainter& painter, const QRect& r) {
            art_.DrawGlyph(painter, r.adjusted(-4, -4, 4, 4), Glyph::ArrowDown, c);
        });
    }

    // The time ruler: a trough with three shaded areas, a critical label, the thumb and
    // the moving cursor in both thumb types, and three marker looks.
    void buildRulerEntry(const SystemPictures& s)
    {
        // The critical area and its label share one fixed colour that does not depend on the
        // palette.
        const QRect small = keyedBox(32, 16, s.accentSoft), big = keyedBox(32, 16, Mix(p_.accent, p_.window, 0.5)),
                    critical = keyedBox(32, 16, QColor(214, 64, 56)), label = keyedBox(3, 24, QColor(214, 64, 56));
        // The thumb is what a user finds and drags on the ruler: its face stands out from every
        // shade of the trough under it, and its outline further still, towards black on a
        // light trough and white on a dark one (as far as black or white goes, where the face
        // already stands out so far that 1.6 times as much would be more than 21:1).
        const std::initializer_list<QColor> troughShades = {p_.window, p_.window.darker(118), p_.window.lighter(112)};
        // The trough shades are the window colour and the two ends of a sunken window face in a
        // gradient.
        const QColor thumbFace = StandingOut(art_.StateFill(PartState::Normal), troughShades, 3.0);
        // The outline aims at 1.6 times the face's contrast with the window. Above 21 no colour
        // reaches that, and StandingOut returns the nearest one on the way.
        const QColor thumbOutline = StandingOut(thumbFace, troughShades, Contrast(thumbFace, p_.window) * 1.6);
        // Thumbs in both heights use the checked face and outline; the moving cursors are plain
        // accent with the default darkened outline.
        const QRect thumb = pointer(9, 22, thumbFace, thumbOutline),
                    smallThumb = pointer(9, 10, thumbFace, thumbOutline), move = pointer(9, 22, p_.accent),
                    smallMove = pointer(9, 10, p_.accent);
        const QRect marker = markerPicture(p_.accent), active = markerPicture(p_.accent.lighter(150)),
                    fixed = markerPicture(p_.text);
        Keys keys = pictureKeys(s.trough, 4);
        // Each area adds its rectangle, a client rectangle and four corner points named from the
        // suffix: "SA" gives LTSAPoint, RTSAPoint and so on, all 3 pixels in from the 32 by 16
        // picture.
        const auto area = [&](const std::string& rectKey, const std::string& clientKey, const std::string& suffix,
                              const QRect& r) {
            keys.insert(keys.end(), {{rectKey, rect(r)},
                                     {clientKey, "3,3,29,13"},
                                     {"LT" + suffix + "Point", "3,3"},
                                     {"RT" + suffix + "Point", "29,3"},
                                     {"LB" + suffix + "Point", "3,13"},
                                     {"RB" + suffix + "Point", "29,13"}});
        };
        area("SelectAreaRect", "ClSARect", "SA", small);
        area("BigSelectAreaRect", "ClBSRect", "BS", big);
        area("CriticalSelectAreaRect", "ClCSRect", "CS", critical);
        keys.insert(keys.end(), {{"CriticalLabelRect", rect(label)},
                                 {"CursorRect", rect(thumb)},
                                 {"SmallCursorRect", rect(smallThumb)},
                                 {"YForSmallCursor", "5"},
                                 {"MoveCursorRect", rect(move)},
                                 {"SmallMoveCursorRect", rect(smallMove)},
                                 {"YForMoveCursor", "5"},
                                 {"MarkerRect", rect(marker)},
                                 {"ActivedMarkerRect", rect(active)},
                                 {"FixedMarkerRect", rect(fixed)},
                                 {"YForMarker", "5"},
                                 {"TransparentColor", color(kTransparentKey)}});
        // The keys are collected in order and then written as one entry.
        addKeys("KZMScaleSlider3", "scaleslider3", keys);

        // The timeline's head buttons.
        TspDataSkinStdControl button("timeline_button", "button");
        // The timeline head buttons are 20 by 20, in five states.
        states(button, 20, 20, 3);
        font(button, p_.text);
        add(button);
    }

    void buildItemViewEntries(const SystemPictures& s)
    {
        struct Element {
            std::string name;
            QRect rect;
            int inset;
        };
        const auto ucp = [&](const std::string& name, bool rgba, const std::vector<Element>& elements) {
            // Every item view entry reads picture 0, with picture 1 as its mask, and uses fonts in
            // window text.
            Keys keys = {{"pictureindex", "0"}, {"maskpictureindex", "1"}, {"RgbaSupport", rgba ? "1" : "0"}};
            keys = joined(keys, fontKeys(p_.windowText));
            std::string names;
            // Each element adds its rectangle under its name and a client rectangle inset on all
            // sides: a 96 by 20 strip with inset 3 gets name.Client 3,3,93,17. The names are
            // collected, separated by spaces.
            for (const auto& [n, r, inset] : elements) {
                names += (names.empty() ? "" : " ") + n;
                keys.push_back({n, rect(r)});
                keys.push_back({n + ".Client", skin::RectText({inset, inset, r.width() - inset, r.height() - inset})});
            }
            // The list goes in pieces of at most 2047 characters, as the entry writes it.
            constexpr std::size_t piece = 2047;
            // The start == 0 test writes a RectNames key even when the list is empty. A
            // 5000-character list goes out as RectNames with characters 0 to 2046, RectNames1 with
            // 2047 to 4093, and RectNames2 with the rest.
            for (std::size_t start = 0, k = 0; start == 0 || start < names.size(); start += piece, ++k)
                keys.push_back(
                    {"RectNames" + (k == 0 ? std::string() : std::to_string(k)), names.substr(start, piece)});
            addKeys(name, "ucpskindata", keys);
        };
        // The framework's view, its button and icons, and the example item view of the
        // tests and documentation; states none, Activated, Activated.Pressed, Disabled.
        std::vector<Element> framework = {{"Views.Default.Background", s.item, 3},
                                          {"Views.Default.Borders", s.rowFace, 2},
                                          {"ItemViews.Default.Solid", s.row.whole, 3},
                                          {"ItemViews.Default.Selected.Solid", s.rowSelected.whole, 3},
                                          {"ItemViews.Default.Focused.Solid", s.rowActive.whole, 3},
                                          {"ItemViews.Default.Selected.Focused.Solid", s.rowSelected.whole, 3},
                                          {"ItemViews.Default.Activated.Solid", s.rowActive.whole, 3},
                                          {"ItemViews.Default.Disabled.Solid", s.rowDisabled.whole, 3}};
        // Pressed column headers reuse the active thumb picture.
        const std::pair<std::string, QRect> buttonStates[] = {{"", s.header},
                                                              {"Activated.", s.headerActive},
                                                              {"Activated.Pressed.", s.thumbActive},
                                                              {"Disabled.", s.headerDisabled}};
        // The button sub-control (a group header's expand button) is a mark a user must find
        // and click on the view: its face, every shade of it, stands out from every shade of the
        // view's background (Views.Default.Background) under it. The item views premultiply
        // their pictures by 255/256, a shade darker than drawn here: a little more than 3:1
        // keeps it 3:1 on the screen.
        const std::pair<QColor, QColor> view = art_.FaceEnds(p_.window, false);
        // The faces are moved to a little over 3:1 against the window and against both raised
        // shades of it.
        const auto subControlButton = [&](PartState state) {
            return squareBox(20, 20,
                             art_.FaceStandingOut(art_.StateFill(state), {p_.window, view.first, view.second}, 3.1));
        };
        // Each state takes its own 20 by 20 square place; the disabled button reuses the disabled
        // header.
        const std::pair<std::string, QRect> subControlStates[] = {
            {"", subControlButton(PartState::Normal)},
            {"Activated.", subControlButton(PartState::Active)},
            {"Activated.Pressed.", subControlButton(PartState::Down)},
            {"Disabled.", s.headerDisabled}};
        // Each state adds a button element, an expanded icon and a collapsed icon; the icons are
        // the same expander pictures in every state.
        for (const auto& [state, face] : subControlStates) {
            framework.push_back({"SubControls.Common.DefaultButton." + state + "Solid", face, 3});
            framework.push_back({"SubControls.Icons.IconExpanded." + state + "Solid", s.expand, 3});
            framework.push_back({"SubControls.Icons.IconCollapsed." + state + "Solid", s.collapse, 3});
        }
        // The stack view's column header cells and a report row's cells, each cut by
        // the layout painter into L, C, R (or Solid for a cell spanning the whole row).
        for (const char* position : {"L", "C", "R", "Solid"}) {
            // Column headers get all four positions, Solid included. Rows get L, C and R from the
            // thirds of their strips; their Solid pictures are already listed above as the whole
            // strips.
            for (const auto& [state, face] : buttonStates)
                framework.push_back({"Views.Default.ColumnHeader." + state + position, face, 3});
            const std::pair<std::string, const RowStrip*> rowStates[] = {{"", &s.row},
                                                                         {"Selected.", &s.rowSelected},
                                                                         {"Focused.", &s.rowActive},
                                                                         {"Selected.Focused.", &s.rowSelected},
                                                                         {"Activated.", &s.rowActive},
                                                                         {"Disabled.", &s.rowDisabled}};
            if (std::string(position) != "Solid")
                for (const auto& [state, strip] : rowStates)
                    framework.push_back({"ItemViews.Default." + state + position, strip->Cell(position), 3});
        }
        // The item view reads RGBA pictures; the group header does not.
        ucp("UcpItemView", true, framework);
        ucp("UcpGroupHeader", false,
            {{"Default.Header", s.item, 3},
             {"Default.Header.Selected", s.itemSelected, 3},
             {"Default.Header.Activated", s.itemActive, 3},
             {"Default.Header.Focused", s.itemActive, 3},
             {"Default.Header.Disabled", s.fade, 3}});
    }

    // The audio graph's scale frame (relative to the entry's picture, like its client
    // rectangle) and its four scale strips, each a nine-part picture with its corners.
    Keys audioScaleKeys(const QRect& face)
    {
        // All four scale strips share one picture and the same corner points, 2 pixels in from its
        // edges.
        const std::string strip = rect(face);
        const std::string leftTop = skin::PointText({2, 2});
        const std::string rightBottom = skin::PointText({face.width() - 2, face.height() - 2});
        // For the 32 by 28 face this gives RectForScale 2,2,30,26 and corner points 2,2 and 30,26.
        return {{"RectForScale", skin::RectText({2, 2, face.width() - 2, face.height() - 2})},
                {"LeftScaleRect", strip},
                {"LSLTPoint", leftTop},
                {"LSRPPoint", rightBottom},
                {"RightScaleRect", strip},
                {"RSLTPoint", leftTop},
                {"RSRPPoint", rightBottom},
                {"TopScaleRect", strip},
                {"TSLTPoint", leftTop},
                {"TSRPPoint", rightBottom},
                {"BottomScaleRect", strip},
                {"BSLTPoint", leftTop},
                {"BSRPPoint", rightBottom}};
    }

    void buildAudioEntries(const SystemPictures& s)
    {
        // The audio sliders all sit on the shared trough picture.
        addKeys("KZMScaleSlider", "scaleslider",
                joined(pictureKeys(s.trough, 4), {{"SelectAreaRect", rect(s.selection)},
                                                  {"CursorRect", rect(s.boundary)},
                                                  {"MarkerRect", rect(s.marker)}}));
        addKeys("KZMBoundlessSlider", "boundlessslider",
                joined(pictureKeys(s.trough, 4), {{"ThumbRect", rect(s.thumb)},
                                                  {"ThumbLT", "3,3"},
                                                  {"ThumbRB", "9,17"},
                                                  {"ProgressArea", rect(s.selection)}}));
        addKeys("KZMEditTrackBar", "edittrackbar",
                joined(pictureKeys(s.trough, 4), joined({{"trackarea", rect(s.trough)},
                                                         {"buttonrect", rect(s.thumb)},
                                                         {"activebuttonrect", rect(s.thumbActive)},
                                                         {"EditRect", "0,0,48,20"}},
                                                        fontKeys(p_.text))));
        // Both sliders get identical keys under their own names.
        for (const auto& [name, keyword] : {std::pair{"KZMSlider", "kzmslider"}, std::pair{"OZUSlider", "ozuslider"}})
            addKeys(name, keyword,
                    joined(pictureKeys(s.trough, 4), {{"LeftTrackFrame", rect(s.selection)},
                                                      {"RightTrackFrame", rect(s.trough)},
                                                      {"ButtonRect", rect(s.thumb)},
                                                      {"DisabledButtonRect", rect(s.thumbActive)},
                                                      {"FrameSize", "3"},
                                                      {"OrientationType", "0"}}));
        // The envelope's curve and points in the accent, deepened where it would melt into the
        // display's face.
        const QColor curve = StandingOut(p_.accent, p_.face, 3.0);
        // The graphs' labels are small, and their thin strokes never reach the full colour: it
        // stands well clear of the face, so that even a "0" reads.
        const QColor labels = StandingOut(p_.text, p_.face, 7.0);
        // The display joins, in order, the face picture, its scale frame, its colours and the
        // label font.
        addKeys("KZMAudioTransformDisplaySkinData", "audiotransformdisplay",
                joined(joined(pictureKeys(s.rowFace, 4), audioScaleKeys(s.rowFace)),
                       joined({{"BezierLineColor", color(p_.accent)},
                               {"WaveFormBorder", color(p_.accent.darker(130))},
                               {"WaveForm", color(s.accentSoft)},
                               {"ResultWaveFormBorder", color(p_.text)},
                               {"ResultWaveForm", color(Mix(p_.text, p_.window, 0.5))},
                               {"EnvelopePointColor", color(curve)},
                               {"EnvelopeLineColor", color(curve)},
                               {"EnvelopeActivePointColor", color(p_.accent.lighter(140))},
                               {"GridLinesColor", color(p_.face.darker(120))},
                               {"CentralLineColor", color(p_.text)},
                               {"GainColor", color(p_.accent)},
                               {"PostAmplifyColor", color(p_.face.darker(150))}},
                              fontKeys(labels))));
        // The graph and the diagram below draw on the face picture, with grids in the face
        // darkened by 125 and axes in the accent.
        addKeys("KZMTraffGraphic", "traffgraphic",
                joined(pictureKeys(s.rowFace, 4), joined({{"AxisColor", color(p_.accent)},
                                                          {"AxisWidth", "1"},
                                                          {"GridColor", color(p_.face.darker(125))},
                                                          {"GridWidth", "1"}},
                                                         fontKeys(labels))));
        addKeys("KZMSimpleDiagram", "simplediagram",
                joined(pictureKeys(s.rowFace, 4), joined({{"BGColor", color(p_.window)},
                                                          {"GridColor", color(p_.face.darker(125))},
                                                          {"AxisColor", color(p_.accent)},
                                                          {"ActiveSectionColor", color(s.accentSoft)},
                                                          {"LineSectionColor", color(p_.text)}},
                                                         fontKeys(p_.windowText))));
    }

    // The tree connector starts halfway between window text and window and must reach 3:1 on both
    // row bands and on the selected row.
    void buildListEntries(const SystemPictures& s)
    {
        // The connector lines show the tree's structure on every row they cross: the two row
        // bands and the selected row.
        const QColor connector =
            StandingOut(Mix(p_.windowText, p_.window, 0.5), {p_.window, rowBand(), s.accentSoft}, 3.0);
        const Keys treeColors = {{"Expand", rect(s.expand)},
                                 {"NotExpand", rect(s.collapse)},
                                 {"GridColor", color(p_.face.darker(115))},
                                 {"LevelDrawColor", color(connector)}};
        // Tree views read only the whole picture, so no corner points are written.
        addKeys("KZMTreeView", "exttreeview",
                joined(joined(wholePictureKeys(s.item), treeColors), {{"fontname", "Arial"},
                                                                      {"fontheight", "13"},
                                                                      {"fontcolor", color(p_.windowText)},
                                                                      {"bgcolor", color(p_.window)},
                                                                      {"FontActiveColor", color(p_.accent)},
                                                                      {"FontSelectedColor", color(p_.accentText)}}));
        // Both extended trees get identical keys, with rowBand as the second band of rows.
        for (const char* name : {"KZMExtTreeView", "TRNExtTreeView"})
            addKeys(name, "trntreeview",
                    joined(joined(wholePictureKeys(s.item), treeColors),
                           joined(fontKeys(p_.windowText),
                                  {{"RootItemFontName", "Arial"},
                                   {"RootItemFontHeight", "13"},
                                   {"RootItemFontStyle", "fsbold"},
                                   {"RootItemFontColor", color(p_.windowText)},
                                   {"ItemColor", color(p_.window)},
                                   {"ItemSecondColor", color(rowBand())},
                                   {"ItemActiveColor", color(s.accentSoft)},
                                   {"ActiveFontColor", color(p_.accent)},
                                   {"SelectedFontColor", color(p_.accentText)},
                                   {"DisabledFontColor", color(Mix(p_.windowText, p_.window, 0.6))}})));
        // The tree combo box's points are 3 pixels in from its 32 by 20 item picture.
        addKeys("KZMTreeComboBox", "treecombobox",
                joined(wholePictureKeys(s.item), joined({{"LTPoint", "3,3"},
                                                         {"RBPoint", "29,17"},
                                                         {"FocusedSkinRect", rect(s.itemActive)},
                                                         {"TriangleSkinRect", rect(s.marker)}},
                                                        fontKeys(p_.windowText))));
        addKeys("KZMPanelListView", "panellistview",
                joined(pictureKeys(s.item, 3), joined({{"ItemColor", color(p_.window)},
                                                       {"ItemSecondColor", color(rowBand())},
                                                       {"ItemActiveColor", color(s.accentSoft)},
                                                       {"GridColor", color(p_.face.darker(115))}},
                                                      fontKeys(p_.windowText))));
        addKeys("KZMTabControl", "trntabcontrol",
                joined(pictureKeys(s.rowFace, 4), joined({{"TabRect", rect(s.header)},
                                                          {"ActiveTabRect", rect(s.headerActive)},
                                                          {"FocusTabRect", rect(s.headerActive)},
                                                          {"ContentRect", rect(s.rowFace)},
                                                          {"SelectedFontColor", color(p_.text)},
                                                          {"UnderTabsLineColor", color(p_.face.darker(140))}},
                                                         fontKeys(p_.text))));
        addKeys("KZMMaskSpin", "maskspin",
                joined(pictureKeys(s.item, 3),
                       {{"fontname", "Arial"}, {"fontheight", "13"}, {"fontcolor", color(p_.windowText)}}));
        addKeys("KZMStoryBoard", "storyboard",
                joined(pictureKeys(s.rowFace, 4), {{"FrameRect", rect(s.item)},
                                                   {"ActFrameRect", rect(s.itemActive)},
                                                   {"SelFrameRect", rect(s.itemSelected)},
                                                   {"DisFrameRect", rect(s.fade)},
                                                   {"TextFontColor", color(p_.text)},
                                                   {"CaptionFontColor", color(p_.text)}}));
        addKeys("KZMThumbnailBrowser", "thumbnailbrowser",
                joined(pictureKeys(s.rowFace, 4), {{"PTItemRect", rect(s.item)},
                                                   {"PTSelectItemRect", rect(s.itemSelected)},
                                                   {"PTActiveItemRect", rect(s.itemActive)},
                                                   {"PTFontColor", color(p_.windowText)},
                                                   {"PLFontColor", color(p_.windowText)},
                                                   {"PLFontColor1", color(p_.windowText)}}));
        addKeys("KZMDiskInfo", "diskinfo",
                joined(pictureKeys(s.rowFace, 4), {{"fontname", "Arial"},
                                                   {"fontheight", "13"},
                                                   {"fontcolor", color(p_.text)},
                                                   {"UsedMRect", rect(s.selection)},
                                                   {"FreeMRect", rect(s.item)},
                                                   {"RemainingMRect", rect(s.fade)}}));
        addKeys("KZMDiskInfoView", "diskinfoview",
                joined(pictureKeys(s.rowFace, 4), {{"FreeRect", rect(s.item)}, {"UsedRect", rect(s.selection)}}));
        addKeys("KZMRelationTV", "relationTV",
                joined(pictureKeys(s.rowFace, 4), {{"LeftRect", rect(s.header)},
                                                   {"TopRect", rect(s.header)},
                                                   {"RightRect", rect(s.header)},
                                                   {"BottomRect", rect(s.header)},
                                                   {"FootRect", rect(s.rowFace)}}));
        // The screen is the face picture shrunk by 4 on each side, with a 4:3 aspect.
        addKeys("KZMVideoDevice", "videodevice",
                joined(pictureKeys(s.rowFace, 4), {{"DeviceRect", rect(s.rowFace)},
                                                   {"ScreenRect", rect(s.rowFace.adjusted(4, 4, -4, -4))},
                                                   {"AspectX", "4"},
                                                   {"AspectY", "3"}}));
        buildButtonRowEntries();
    }

    // The joined strip of the action button row (a button's left corner is how far it
    // overlaps the one before it) and the big tool buttons of the buttons panel.
    void buildButtonRowEntries()
    {
        // The three joined pieces each draw their own 40 by 24 states with corner 4.
        for (const char* name : {"ActionLine_first", "ActionLine_mid", "ActionLine_last"}) {
            TspDataSkinStdControl button(name, "button");
            states(button, 40, 24, 4);
            font(button, p_.text);
            add(button);
        }
        TspDataSkinStdControl big("bigtoolbutton", "button");
        // Big tool buttons are 56 by 54 with corner 6.
        states(big, 56, 54, 6);
        font(big, p_.text);
        add(big);
    }

    // atlas_ must stay declared before painter_, which opens on its picture in the constructor.
    SkinAtlas atlas_;
    SkinArt art_;
    const SkinPalette& p_;
    QPainter painter_;
    // The ini exists only in memory; Build turns it into text with skin::IniText.
    TMemIniFile ini_{""};
    // The entry lines, in the order they were added, written out as the SKINCONTROLS list.
    std::vector<std::string> lines_;
};

} // namespace

// Each call builds a fresh builder and atlas, so separate skins never share pictures.
std::string BuildStoredSkin(const SkinPalette& palette) { return SkinBuilder(palette).Build(); }
