// The module-wide font list (the families a device offers, with their sizes)
// that the properties palette lists, and the one cached device font that the
// engine selects into its device contexts; text measuring on a device.
#pragma once

#include <cstdint>

#include "chart/core/containers.h"
#include "platform/base/types.h"
#include "platform/gdi/text.h"

struct ChtInstance;

// One family of the list: its name (a global-memory copy), its sizes in
// points (16-bit items, ascending) and its font-type flags.
struct ChtFontFamily {
    char *name;
    ChtArray sizes;
    uint16_t flags;
};

// The list, kept sorted by name without regard to case; `built` says whether
// it is valid. The mapping mode is the enumerating device's.
struct ChtFontList {
    ChtArray families;
    int32_t built;
    int32_t mapping_mode;
};

// Style bits of a font description and a font record.
constexpr uint8_t CHT_FONT_BOLD = 0x01;
constexpr uint8_t CHT_FONT_ITALIC = 0x02;
constexpr uint8_t CHT_FONT_UNDERLINE = 0x04;
constexpr uint8_t CHT_FONT_STRIKEOUT = 0x80;
constexpr int CHT_FONT_FACE_BYTES = 32;

// What a text's font is made from: face, size in twentieths of a point,
// style bits, character set, pitch and family.
struct ChtFontRecord {
    char face[CHT_FONT_FACE_BYTES];
    int32_t size;
    uint8_t style;
    uint8_t charset;
    uint8_t pitch_family;
};

// The description of the cached font: the record's fields, the escapement
// (tenths of a degree) and the vertical pixels per inch of the device it was
// described for.
struct ChtFontDescription {
    char face[CHT_FONT_FACE_BYTES];
    int32_t size;
    uint8_t style;
    uint8_t charset;
    uint8_t pitch_family;
    int32_t escapement;
    int32_t pixels_per_inch;
};

struct ChtFontCache {
    ChtFontDescription description;
    HFONT font; // the font made last
    HFONT kept; // a font handed over, deleted when released
    int32_t changed;
};

// The 15 sizes every scalable family gets, in points.
constexpr int CHT_STANDARD_SIZE_COUNT = 15;
extern const uint16_t chStandardFontSizes[CHT_STANDARD_SIZE_COUNT];

// Builds the list from the device pair's fonts (the reference DC when there
// is one, else the output DC) when it is not built: the number of families.
// Out of memory stops the enumeration: the families gathered so far stay and
// the list stays unbuilt, so the next request tries again.
int32_t chBuildFontList(HDC output, HDC reference);
void chFreeFontList(void);
// The family's sizes in twentieths of a point (size x 20) into out, an array
// of 32-bit items made by the call (the caller frees it): 0, or 333 out of
// memory. An unknown family gives no sizes.
int32_t chFontSizes(HDC output, HDC reference, const char *family, ChtArray *out);
// The family's font-type flags, 0 when the family is not in the list.
uint16_t chFontFlags(HDC output, HDC reference, const char *family);
// Every family name in consecutive slots of CHT_FONT_NAME_SLOT bytes (the
// buffer holds one slot per family of chBuildFontList): 0.
constexpr uint32_t CHT_FONT_NAME_SLOT = 35;
int32_t chFontNames(HDC output, HDC reference, char *out);

// The enumeration callbacks (exported): families into the list (data is the
// list's family array), the sizes of one family (data is its size array).
KST_API INT CALLBACK enumFamiliesCB(const LOGFONTA *font, const TEXTMETRICA *metrics, DWORD font_type, LPARAM data);
KST_API INT CALLBACK enumSizesCB(const LOGFONTA *font, const TEXTMETRICA *metrics, DWORD font_type, LPARAM data);

// The font cache. Setting a description marks it changed when it differs
// from the cached one; the device gives its vertical pixels per inch.
const ChtFontDescription *chSetFontDescription(HDC device, int32_t escapement, const ChtFontRecord *font);
// make nonzero: makes the described font when it changed or none exists
// (deleting the one it replaces) and selects it into both DCs; 0: selects
// the system font into both. Answers 0.
int32_t chSelectCachedFont(HDC output, HDC reference, int32_t make);
// Deletes the font when asked; the description becomes unset (face bytes
// all 0xFF, character set 255).
void chResetFontCache(int32_t delete_font);
// 1: the font is handed over into the kept handle (a kept one before it is
// deleted); 0: the kept font is deleted.
void chKeepCachedFont(int32_t hand_over);

// The face name set on every text object of the chart through the set
// dispatcher, without undo: 1 when at least one object took it.
int32_t chSetChartFont(ChtInstance *chart, const char *face);

// Text measuring on a device: its text metrics; a text's extent (width in
// the low, height in the high 16 bits); one character's width.
int32_t chDeviceTextMetrics(HDC dc, TEXTMETRICA *metrics);
uint32_t chTextExtent(HDC dc, const char *text, int32_t count);
int32_t chCharWidth(HDC dc, uint8_t character);
