// Drawing styles: the cache of pens, brushes and fonts selected into the
// drawing DC (AppState words 381-396), control colours of native field
// controls, and the small style operations the object code shares.
//
// The cache belongs to the drawing DC (word 369) and the font reference DC
// (372): a pen, brush or font is made again only when the style, the zoom or
// the reference DC changed. ResetDrawingObjects returns the DC to stock
// objects and forgets everything, the line colour, width and style memos
// included, so the next selection always makes a fresh pen.
#pragma once

#include <cstdint>

#include "kestrane/viewsvc/fonts.h"
#include "platform/base/types.h"
#include "platform/gdi/text.h"

// Colours are 32-bit colour references; a bit above 0x03FFFFFF marks none.
constexpr uint32_t kColourNone = 0xFF000000u;
constexpr uint32_t kColourMask = 0x03FFFFFFu;
constexpr uint32_t kPaletteRelative = 0x02000000u;
inline bool IsColourNone(uint32_t colour) { return (colour & ~kColourMask) != 0; }

// Line styles.
enum : int32_t {
    kLineSolid = 0,
    kLineRaised = 1,
    kLineSunken = 2,
    kLineDash = 3,
    kLineDot = 4,
    kLineDashDot = 5,
    kLineDashDotDot = 6,
    kLineDouble = 7,
    kLineNone = 8,
};
// The platform pen style of a line style: the dashed and dotted styles
// their patterns, 8 no pen, every other a solid pen.
int PenStyleOf(int32_t lineStyle);

// The drawing style of an object.
struct ObjectDrawStyle {
    uint32_t lineColour;
    uint32_t fillColour;
    uint32_t textColour;
    uint32_t shadowColour;
    uint16_t lineWidth; // document units; 0 the thinnest line
    int32_t lineStyle;
    FontSpec font;
};

// CopyStyleAttributes masks.
enum : uint16_t {
    kCopyLineColour = 0x0001,
    kCopyFillColour = 0x0002,
    kCopyLineWidth = 0x0004,
    kCopyStripNone = 0x0008,
    kCopyTextColour = 0x2000,
    kCopyShadowColour = 0x4000,
    kCopyLineStyle = 0x8000,
};

constexpr uint32_t kSelectFont = 0x0001; // SelectDrawStyle flags

// The drawing cache's words (AppState word numbers).
enum : int {
    kWordLineColour = 381,
    kWordFillColour = 382,
    kWordTextColour = 383,
    kWordBackColour = 384,
    kWordShadowColour = 385,
    kWordLineWidth = 386,
    kWordLineStyle = 387,
    kWordPenWidth = 388,
    kWordPen = 389,
    kWordBrush = 390,
    kWordFont = 391,
    kWordSecondFont = 392,
    kWordShadowBrush = 393,
    kWordPenZoom = 394,
    kWordFontZoom = 395,
    kWordSuppressed = 396,
};
uintptr_t DrawingCacheWord(int word);
void SetDrawingCacheWord(int word, uintptr_t value);

void SelectDrawStyle(const ObjectDrawStyle &style, uint32_t flags);
void SelectTextStyle(const ObjectDrawStyle &style, uint32_t flags);
void ResetDrawingObjects();
// Metrics of the selected font on the font reference DC, and on the other
// device (the mapping DC when the reference is the printer, else the
// printer reference DC).
const TEXTMETRICA &ReferenceFontMetrics();
const TEXTMETRICA &OtherFontMetrics();

HBRUSH SetControlColors(HDC dc, const ObjectDrawStyle &style);
COLORREF NearestPaletteColor(HDC dc, COLORREF colour);
ObjectDrawStyle *CopyStyleAttributes(ObjectDrawStyle *target, const ObjectDrawStyle &source, uint16_t mask);

// A short colour record: colour a, colour b, width, and for the font form a
// FontSpec behind them.
struct ShortColourRecord {
    uint32_t colourA;
    uint32_t colourB;
    uint16_t width;
    FontSpec font;
};
void InitStyleFromColours(ObjectDrawStyle *style, const ShortColourRecord &source);
void InitStyleFromColoursAndFont(ObjectDrawStyle *style, const ShortColourRecord &source);
void ApplyLineWidthOrStyle(ObjectDrawStyle *viewDefault, int32_t value, int isStyle);

// The default style of new objects, read from the settings.
struct DefaultStyleRecord {
    uint32_t lineColour, fillColour, textColour, shadowColour;
    uint16_t lineWidth;
    int32_t lineStyle;
    FontSpec font;
    FontSpec labelFont;
    uint16_t defaultsWord;
    uint16_t defaults[6];
};
void ReadDefaultStyle(DefaultStyleRecord *record);

// The object attribute pattern (0x4000 get, 0x2000 set) over a flags byte
// or word.
int TestObjectFlag(uint8_t *flagsByte, uint32_t flags, int32_t *value);
uint16_t AccessObjectFlags(uint16_t *objectFlags, uint32_t flags, int32_t *value, uint16_t mask);
