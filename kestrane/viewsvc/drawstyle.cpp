// The drawing cache, control colours and style operations.
#include "kestrane/viewsvc/drawstyle.h"

#include <cstring>

#include "kestrane/res/kestrane_ids.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/intl.h"
#include "kestrane/shell/messages.h"
#include "kestrane/shell/settings.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/hooks.h"
#include "kestrane/viewsvc/printer.h"
#include "kestrane/viewsvc/zoom.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr uint16_t kFontCompareMask = 0x078F;
constexpr uint16_t kNoCachedTypeface = 4095;
constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0;
constexpr int kComponentSplit = 255;
constexpr int kBrushOriginModulus = 7;
constexpr int kRasterPalette = 0x0100;
constexpr uint16_t kWeightBits = 0x0780;
constexpr uint16_t kWeightBold = 0x0380;
constexpr uint16_t kWeightNormal = 0x0200;
constexpr int32_t kPointsMin = 1, kPointsMax = 400;
constexpr int32_t kDataPointsDefault = 12, kLabelPointsDefault = 10;
constexpr int32_t kTwipsPerPoint = 20;
constexpr int kFaceSettingMax = 33;
constexpr uint16_t kMetricGrid = 4108, kInchGrid = 10;
constexpr int32_t kDefaultLineWidth = 320;
constexpr int32_t kStyleChangeFirst = -8;

// What the cache keeps besides the numbered words.
struct DrawStyleState {
    FontSpec font{0, kNoCachedTypeface, 0};
    TEXTMETRICA referenceMetrics{};
    TEXTMETRICA otherMetrics{};
    uint32_t controlBrushColour = 0;
};
DrawStyleState &State() {
    static DrawStyleState state;
    return state;
}

uintptr_t &Word(int word) { return AppState().drawingCache[word - kWordLineColour]; }
uint32_t Colour(int word) { return uint32_t(Word(word)); }
HDC DrawDC() { return AppState().viewDC; }
bool HaveDocument() { return AppState().currentDocumentData != nullptr; }
int32_t DocZoom() {
    auto *d = Doc();
    return d ? d->zoomDivisor : kZoomHundredPercent;
}

// 378 and 379 share the control-brush slots of the state block.
uintptr_t &FontInReferenceWord() { return AppState().controlBrushes[1]; }
uintptr_t &FontReferenceMemo() { return AppState().controlBrushes[2]; }
uintptr_t &ControlBrushWord() { return AppState().controlBrushes[0]; }

bool SameFont(const FontSpec &a, const FontSpec &b) {
    return a.height == b.height && a.typeface == b.typeface &&
           (a.fontFlags & kFontCompareMask) == (b.fontFlags & kFontCompareMask);
}

template <class H> H HandleOf(uintptr_t word) { return H::FromValue(uint32_t(word)); }

void SelectFont(const ObjectDrawStyle &style) {
    AppStateBlock &st = AppState();
    DrawStyleState &s = State();
    bool zoomSame = !HaveDocument() || Word(kWordFontZoom) == uintptr_t(DocZoom());
    if (zoomSame && FontReferenceMemo() == st.measuringDC.Value() && Word(kWordFont) && SameFont(style.font, s.font))
        return;
    FontReferenceMemo() = st.measuringDC.Value();
    HFONT font = CreateFontFromSpec(style.font, 1);
    HDC dc = DrawDC();
    if (dc && font)
        SelectObject(dc, font);
    HDC printerRef = GetPrinterInfoDC();
    if (FontInReferenceWord() && st.measuringDC == dc) {
        if (printerRef)
            SelectObject(printerRef, GetStockObject(SYSTEM_FONT));
        FontInReferenceWord() = 0;
    }
    if (st.measuringDC && st.measuringDC != dc && font) {
        SelectObject(st.measuringDC, font);
        FontInReferenceWord() = 1;
    }
    if (st.referenceDC && st.referenceDC != dc && st.referenceDC != st.measuringDC && font)
        SelectObject(st.referenceDC, font);
    s.referenceMetrics = TEXTMETRICA{};
    s.otherMetrics = TEXTMETRICA{};
    if (st.measuringDC)
        GetTextMetricsA(st.measuringDC, &s.referenceMetrics);
    HDC other = st.measuringDC == printerRef ? st.referenceDC : printerRef;
    if (other) {
        HGDIOBJ old = other != dc && other != st.measuringDC && font ? SelectObject(other, font) : HGDIOBJ();
        GetTextMetricsA(other, &s.otherMetrics);
        if (old)
            SelectObject(other, old);
    }
    if (Word(kWordFont))
        ReleaseCachedFont(HandleOf<HFONT>(Word(kWordFont)));
    Word(kWordFont) = font.Value();
    s.font = style.font;
    if (HaveDocument())
        Word(kWordFontZoom) = uintptr_t(DocZoom());
}

} // namespace

int PenStyleOf(int32_t lineStyle) {
    switch (lineStyle) {
    case kLineDash:
        return PS_DASH;
    case kLineDot:
        return PS_DOT;
    case kLineDashDot:
        return PS_DASHDOT;
    case kLineDashDotDot:
        return PS_DASHDOTDOT;
    case kLineNone:
        return PS_NULL;
    default:
        return PS_SOLID;
    }
}

uintptr_t DrawingCacheWord(int word) { return Word(word); }
void SetDrawingCacheWord(int word, uintptr_t value) { Word(word) = value; }
const TEXTMETRICA &ReferenceFontMetrics() { return State().referenceMetrics; }
const TEXTMETRICA &OtherFontMetrics() { return State().otherMetrics; }

void SelectDrawStyle(const ObjectDrawStyle &style, uint32_t flags) {
    if (Word(kWordSuppressed))
        return;
    HDC dc = DrawDC();
    bool zoomChanged = HaveDocument() && Word(kWordPenZoom) != uintptr_t(DocZoom());
    if (style.lineColour != Colour(kWordLineColour) ||
        (Word(kWordLineStyle) == 0 && style.lineWidth != uint16_t(Word(kWordLineWidth))) ||
        uint32_t(style.lineStyle) != uint32_t(Word(kWordLineStyle)) || zoomChanged) {
        Word(kWordLineStyle) = uint32_t(style.lineStyle);
        int32_t width = 1;
        if (style.lineStyle == 0 && HaveDocument()) {
            width = DocUnitsToDevice(style.lineWidth);
            if (width < 1)
                width = 1;
        }
        Word(kWordPenWidth) = uint16_t(width);
        HPEN pen;
        if (IsColourNone(style.lineColour)) {
            if (dc)
                SelectObject(dc, GetStockObject(NULL_PEN));
        } else {
            pen = CreatePen(PenStyleOf(style.lineStyle), width, style.lineColour & kColourMask);
            if (dc)
                SelectObject(dc, pen);
        }
        if (Word(kWordPen))
            DeleteObject(HandleOf<HPEN>(Word(kWordPen)));
        Word(kWordPen) = pen.Value();
        Word(kWordLineColour) = style.lineColour;
        Word(kWordLineWidth) = style.lineWidth;
    }
    if (style.fillColour != Colour(kWordFillColour)) {
        HBRUSH brush;
        if (IsColourNone(style.fillColour)) {
            if (dc) {
                SelectObject(dc, GetStockObject(NULL_BRUSH));
                SetBkMode(dc, TRANSPARENT);
            }
        } else {
            brush = CreateSolidBrush(style.fillColour);
            if (dc) {
                SelectObject(dc, brush);
                SetBkMode(dc, OPAQUE);
            }
        }
        if (Word(kWordBrush))
            DeleteObject(HandleOf<HBRUSH>(Word(kWordBrush)));
        Word(kWordBrush) = brush.Value();
        Word(kWordFillColour) = style.fillColour;
    }
    if (style.shadowColour != Colour(kWordShadowColour)) {
        Word(kWordShadowColour) = style.shadowColour;
        if (Word(kWordShadowBrush))
            DeleteObject(HandleOf<HBRUSH>(Word(kWordShadowBrush)));
        Word(kWordShadowBrush) =
            IsColourNone(style.shadowColour) ? 0 : CreateSolidBrush(style.shadowColour & kColourMask).Value();
    }
    if (style.fillColour != Colour(kWordBackColour)) {
        if (!IsColourNone(style.fillColour) && dc)
            SetBkColor(dc, style.fillColour & kColourMask);
        Word(kWordBackColour) = style.fillColour;
    }
    if (flags & kSelectFont) {
        SelectFont(style);
        uint32_t text = style.textColour & kColourMask;
        if (dc && (style.textColour != Colour(kWordTextColour) || text != GetTextColor(dc))) {
            SetTextColor(dc, text);
            Word(kWordTextColour) = text;
        }
    }
    Word(kWordPenZoom) = uintptr_t(HaveDocument() ? DocZoom() : kZoomHundredPercent);
}

void SelectTextStyle(const ObjectDrawStyle &style, uint32_t flags) {
    ObjectDrawStyle copy = style;
    copy.lineColour = kBlack;
    copy.textColour = kBlack;
    copy.fillColour = kColourNone;
    copy.shadowColour = kColourNone;
    SelectDrawStyle(copy, flags);
}

// The line colour, width and style memos are forgotten with the pen: a
// stock pen must never stand for a style that asked for another.
void ResetDrawingObjects() {
    AppStateBlock &st = AppState();
    Word(kWordPenZoom) = 0;
    Word(kWordFontZoom) = 0;
    for (int w : {kWordLineColour, kWordFillColour, kWordTextColour, kWordBackColour, kWordShadowColour})
        Word(w) = uintptr_t(0xFFFFFFFFu);
    Word(kWordLineWidth) = 0xFFFF;
    Word(kWordLineStyle) = uintptr_t(0xFFFFFFFFu);
    State().font.typeface = kNoCachedTypeface;
    bool held = false;
    for (int w = kWordPen; w <= kWordShadowBrush; ++w)
        held = held || Word(w) != 0;
    if (held && st.viewDC) {
        SelectObject(st.viewDC, GetStockObject(BLACK_PEN));
        SelectObject(st.viewDC, GetStockObject(BLACK_BRUSH));
        SelectObject(st.viewDC, GetStockObject(SYSTEM_FONT));
    }
    if (FontInReferenceWord()) {
        if (st.measuringDC)
            SelectObject(st.measuringDC, GetStockObject(SYSTEM_FONT));
        if (HDC ref = GetPrinterInfoDC(); ref && ref != st.measuringDC)
            SelectObject(ref, GetStockObject(SYSTEM_FONT));
        FontInReferenceWord() = 0;
    }
    if (Word(kWordPen))
        DeleteObject(HandleOf<HPEN>(Word(kWordPen)));
    if (Word(kWordBrush))
        DeleteObject(HandleOf<HBRUSH>(Word(kWordBrush)));
    if (Word(kWordShadowBrush))
        DeleteObject(HandleOf<HBRUSH>(Word(kWordShadowBrush)));
    if (Word(kWordFont))
        ReleaseCachedFont(HandleOf<HFONT>(Word(kWordFont)));
    if (Word(kWordSecondFont))
        ReleaseCachedFont(HandleOf<HFONT>(Word(kWordSecondFont)));
    for (int w = kWordPen; w <= kWordShadowBrush; ++w)
        Word(w) = 0;
    if (ViewServices().resetDrawingObjects)
        ViewServices().resetDrawingObjects();
}

COLORREF NearestPaletteColor(HDC dc, COLORREF colour) {
    if ((colour & kPaletteRelative) && dc && (GetDeviceCaps(dc, RASTERCAPS) & kRasterPalette))
        return colour;
    COLORREF nearest = dc ? GetNearestColor(dc, colour) : CLR_INVALID;
    return nearest == CLR_INVALID ? colour : nearest;
}

HBRUSH SetControlColors(HDC dc, const ObjectDrawStyle &style) {
    uint32_t b = style.fillColour & kColourMask;
    if (IsColourNone(style.fillColour)) {
        uint32_t t = style.textColour;
        int c[3] = {int(t & 0xFF), int((t >> 8) & 0xFF), int((t >> 16) & 0xFF)};
        int hi = c[0], lo = c[0];
        for (int v : c) {
            hi = v > hi ? v : hi;
            lo = v < lo ? v : lo;
        }
        b = hi + lo < kComponentSplit ? kWhite : kBlack;
    }
    if (dc) {
        SetBkColor(dc, b);
        SetBkMode(dc, OPAQUE);
        SetTextColor(dc, style.textColour & kColourMask);
    }
    DrawStyleState &s = State();
    HBRUSH brush = HBRUSH::FromValue(uint32_t(ControlBrushWord()));
    if (brush && b != s.controlBrushColour) {
        DeleteObject(brush);
        brush = HBRUSH();
    }
    if (!brush) {
        brush = CreateSolidBrush(NearestPaletteColor(AppState().referenceDC, b));
        ControlBrushWord() = brush.Value();
    }
    s.controlBrushColour = b;
    UnrealizeObject(brush);
    POINT origin{0, 0};
    if (HWND view = AppState().currentViewWindow)
        ClientToScreen(view, &origin);
    if (dc)
        SetBrushOrgEx(dc, origin.x % kBrushOriginModulus, origin.y % kBrushOriginModulus, nullptr);
    return brush;
}

ObjectDrawStyle *CopyStyleAttributes(ObjectDrawStyle *target, const ObjectDrawStyle &source, uint16_t mask) {
    uint32_t m = (mask & kCopyStripNone) ? kColourMask : 0xFFFFFFFFu;
    if (mask & kCopyFillColour)
        target->fillColour = source.fillColour & m;
    if (mask & kCopyLineColour)
        target->lineColour = source.lineColour & m;
    if (mask & kCopyTextColour)
        target->textColour = source.textColour & m;
    if (mask & kCopyShadowColour)
        target->shadowColour = source.shadowColour & m;
    if (mask & kCopyLineWidth)
        target->lineWidth = source.lineWidth;
    if (mask & kCopyLineStyle)
        target->lineStyle = source.lineStyle;
    return target;
}

void InitStyleFromColours(ObjectDrawStyle *style, const ShortColourRecord &source) {
    style->lineColour = source.colourA;
    style->fillColour = source.colourB;
    style->textColour = source.colourA;
    style->shadowColour = kColourNone;
    style->lineWidth = source.width;
    style->lineStyle = 0;
}

void InitStyleFromColoursAndFont(ObjectDrawStyle *style, const ShortColourRecord &source) {
    InitStyleFromColours(style, source);
    style->font = source.font;
}

void ApplyLineWidthOrStyle(ObjectDrawStyle *viewDefault, int32_t value, int isStyle) {
    ObjectDrawStyle change{};
    uint16_t mask;
    if (isStyle) {
        change.lineStyle = value >= kStyleChangeFirst && value <= -1 ? -value : 0;
        mask = kCopyLineStyle;
    } else {
        change.lineWidth = uint16_t(value);
        mask = kCopyLineWidth;
    }
    const ViewServiceHooks &h = ViewServices();
    bool applied = h.applyStyleToSelection && h.applyStyleToSelection(change, mask);
    if (!applied && viewDefault)
        CopyStyleAttributes(viewDefault, change, mask);
    if (h.requestCommandStateUpdate)
        h.requestCommandStateUpdate();
    if (h.markJoinChanged)
        h.markJoinChanged();
}

namespace {

void ReadDefaultFont(FontSpec *font, int faceKey, int flagsKey, int sizeKey, int32_t sizeDefault, int message) {
    char face[kFaceSettingMax + 1] = "";
    ReadIniString(faceKey, "", face, sizeof face);
    int32_t index = face[0] ? FindFaceName(face) : -1;
    font->typeface = uint16_t(index >= 0 ? index : GetDefaultFaceIndex());
    uint16_t flags = uint16_t(ReadIniInt(flagsKey, 16));
    if (!(flags & kWeightBits))
        flags |= (flags & 1) ? kWeightBold : kWeightNormal;
    font->fontFlags = flags;
    int32_t points = ReadIniInt(sizeKey, sizeDefault);
    if (points < kPointsMin || points > kPointsMax) {
        ShowMessageById(message, MB_OK | MB_ICONEXCLAMATION);
        WriteIniInt(sizeKey, sizeDefault);
        points = sizeDefault;
    }
    font->height = points * kTwipsPerPoint;
}

} // namespace

void ReadDefaultStyle(DefaultStyleRecord *r) {
    r->fillColour = uint32_t(ReadIniInt(IDK_DEFAULT_FILL_COLOUR, int32_t(kWhite)));
    r->lineColour = uint32_t(ReadIniInt(IDK_DEFAULT_LINE_COLOUR, 0));
    r->textColour = uint32_t(ReadIniInt(IDK_DEFAULT_TEXT_COLOUR, int32_t(r->lineColour)));
    r->shadowColour = uint32_t(ReadIniInt(IDK_DEFAULT_SHADOW_COLOUR, int32_t(kColourNone)));
    r->lineWidth = uint16_t(ReadIniInt(IDK_DEFAULT_LINE_WIDTH, kDefaultLineWidth));
    ReadDefaultFont(&r->font, IDK_DEFAULT_TYPEFACE, IDK_DEFAULT_FONT_FLAGS, IDK_DEFAULT_FONT_SIZE, kDataPointsDefault,
                    IDS_BAD_DATA_FONT_SIZE);
    ReadDefaultFont(&r->labelFont, IDK_DEFAULT_LABEL_TYPEFACE, IDK_DEFAULT_LABEL_FLAGS, IDK_DEFAULT_LABEL_SIZE,
                    kLabelPointsDefault, IDS_BAD_LABEL_FONT_SIZE);
    r->defaultsWord = uint16_t(ReadIniInt(IDK_DEFAULTS_WORD, 2));
    r->defaults[0] = uint16_t(ReadIniInt(IDK_DEFAULTS_1, 32));
    for (int k = 1; k < 5; ++k)
        r->defaults[k] = uint16_t(ReadIniInt(IDK_DEFAULTS_2 + k - 1, 0));
    r->defaults[5] = uint16_t(ReadIniInt(IDK_DEFAULTS_6, 0));
    if (r->defaults[5] == 0)
        r->defaults[5] = IntlSettings().MeasuringSystem() == 0 ? kMetricGrid : kInchGrid;
}

int TestObjectFlag(uint8_t *flagsByte, uint32_t flags, int32_t *value) {
    constexpr uint8_t kBit = 0x80;
    if ((flags & 0x4000) && value)
        *value = (*flagsByte & kBit) ? 0 : 1;
    if ((flags & 0x2000) && value) {
        if (*value)
            *flagsByte &= uint8_t(~kBit);
        else
            *flagsByte |= kBit;
    }
    return (flags & 0x6000) ? 1 : 0;
}

uint16_t AccessObjectFlags(uint16_t *objectFlags, uint32_t flags, int32_t *value, uint16_t mask) {
    uint16_t old = *objectFlags;
    if (flags & 0x2000) {
        if (value && *value)
            *objectFlags |= mask;
        else
            *objectFlags &= uint16_t(~mask);
    }
    if ((flags & 0x4000) && value) {
        *value = old & mask;
        return 1;
    }
    return old & mask;
}
