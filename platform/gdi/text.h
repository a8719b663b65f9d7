// Fonts and text output.
//
// Text is code page 1252. Face names are matched through fontconfig; "MS Sans
// Serif", "Helv" and "Arial" are Liberation Sans. Glyphs are rendered one bit
// deep (no antialiasing), with hinted whole-pixel advances, so extents and
// metrics are stable for a given font file.
//
// Font heights follow the usual rule: a negative lfHeight asks for that
// character height (the em), a positive one for that cell height (ascent plus
// descent), 0 for the default size. Heights and widths are logical units of
// the DC the font is used in.
#pragma once

#include "platform/base/types.h"

#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_LH_ANGLES 0x10
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits (note: TMPF_FIXED_PITCH set means variable pitch).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24
#define TA_RTLREADING 256
#define TA_MASK (TA_BASELINE + TA_CENTER + TA_UPDATECP + TA_RTLREADING)

#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawTextA formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement; // tenths of a degree, counter-clockwise
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, *LPLOGFONTA;
typedef LOGFONTA LOGFONT;
static_assert(sizeof(LOGFONTA) == 60, "LOGFONTA is kept in 60-byte records");

typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, *LPTEXTMETRICA;
typedef TEXTMETRICA TEXTMETRIC;

typedef struct tagNEWTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA;

typedef struct tagENUMLOGFONTA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA;

typedef INT(CALLBACK *FONTENUMPROCA)(const LOGFONTA *lf, const TEXTMETRICA *tm, DWORD font_type, LPARAM data);

KST_API HFONT CreateFontA(INT height, INT width, INT escapement, INT orientation, INT weight, DWORD italic,
                          DWORD underline, DWORD strike_out, DWORD charset, DWORD out_precision, DWORD clip_precision,
                          DWORD quality, DWORD pitch_and_family, LPCSTR face);
KST_API HFONT CreateFontIndirectA(const LOGFONTA *lf);
#define CreateFontIndirect CreateFontIndirectA

KST_API BOOL TextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count);
// dx: count advances in logical units (or null); rc: the opaque and clip
// rectangle for ETO_OPAQUE and ETO_CLIPPED.
KST_API BOOL ExtTextOutA(HDC hdc, INT x, INT y, UINT options, const RECT *rc, LPCSTR text, UINT count, const INT *dx);
// Returns the height of the text drawn (logical units), 0 on failure. count
// -1 means a zero-terminated text.
KST_API INT DrawTextA(HDC hdc, LPCSTR text, INT count, LPRECT rc, UINT format);
KST_API BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, INT count, LPSIZE size);
KST_API BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, INT count, LPSIZE size);
// Also how many characters fit in max_extent (fit, when not null) and the
// extent after each character (dx, when not null; count entries).
KST_API BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, INT count, INT max_extent, LPINT fit, LPINT dx, LPSIZE size);
// Text with tabs expanded to the given stops (logical x positions measured
// from tab_origin); no stops: every eight average character widths; one
// stop: every that many units. Returns the text's extent, height in the
// high word and width in the low word.
KST_API LONG TabbedTextOutA(HDC hdc, INT x, INT y, LPCSTR text, INT count, INT ntabs, const INT *tabs, INT tab_origin);
KST_API BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm);
KST_API BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths);
KST_API INT GetTextFaceA(HDC hdc, INT size, LPSTR face);
KST_API UINT SetTextAlign(HDC hdc, UINT align);
KST_API UINT GetTextAlign(HDC hdc);
KST_API INT SetTextCharacterExtra(HDC hdc, INT extra);
KST_API INT GetTextCharacterExtra(HDC hdc);
// Calls proc for each family (family null) or each style of one family;
// stops when proc returns 0 and returns proc's last answer.
KST_API INT EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM data);
