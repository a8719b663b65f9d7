// The graphics device interface: device contexts, mapping modes, pens,
// brushes, bitmaps, palettes, regions, drawing and raster operations.
//
// Every call draws real pixels into a 32-bit surface (a monochrome bitmap is
// a surface whose pixels are only black or white). The pixel rules callers
// rely on are kept: LineTo leaves out its last pixel, Rectangle and the other
// filled shapes leave out the right and bottom edges of their bounding box,
// every pixel of a shape is written once (so R2_XORPEN and R2_NOTXORPEN undo
// themselves), and BitBlt applies any of the 256 ternary raster operations.
//
// All calls are thread-safe: one lock guards the object tables and every DC,
// so worker threads may draw into their own memory DCs at any time.
//
// Fonts and text are declared in text.h (included below).
#pragma once

#include "platform/base/types.h"

// ---------------------------------------------------------------- colours

#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(rgb) ((BYTE)(rgb))
#define GetGValue(rgb) ((BYTE)(((WORD)(rgb)) >> 8))
#define GetBValue(rgb) ((BYTE)((rgb) >> 16))
#define PALETTEINDEX(i) ((COLORREF)(0x01000000 | (DWORD)(WORD)(i)))
#define PALETTERGB(r, g, b) (0x02000000 | RGB(r, g, b))
#define CLR_INVALID 0xFFFFFFFF
#define GDI_ERROR 0xFFFFFFFFL

// ---------------------------------------------------------------- raster operations

// Binary raster operations (SetROP2): pen P against destination D.
#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// Ternary raster operations (BitBlt, StretchBlt, PatBlt). Bits 16-23 are the
// truth table over pattern, source and destination.
#define SRCCOPY 0x00CC0020
#define SRCPAINT 0x00EE0086
#define SRCAND 0x008800C6
#define SRCINVERT 0x00660046
#define SRCERASE 0x00440328
#define NOTSRCCOPY 0x00330008
#define NOTSRCERASE 0x001100A6
#define MERGECOPY 0x00C000CA
#define MERGEPAINT 0x00BB0226
#define PATCOPY 0x00F00021
#define PATPAINT 0x00FB0A09
#define PATINVERT 0x005A0049
#define DSTINVERT 0x00550009
#define BLACKNESS 0x00000042
#define WHITENESS 0x00FF0062

// Background modes, polygon fill modes, stretch modes.
#define TRANSPARENT 1
#define OPAQUE 2
#define ALTERNATE 1
#define WINDING 2
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4
#define STRETCH_ANDSCANS BLACKONWHITE
#define STRETCH_ORSCANS WHITEONBLACK
#define STRETCH_DELETESCANS COLORONCOLOR
#define STRETCH_HALFTONE HALFTONE

// ---------------------------------------------------------------- mapping

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// ---------------------------------------------------------------- device capabilities

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMFONTS 22
#define NUMCOLORS 24
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108
#define PHYSICALWIDTH 110
#define PHYSICALHEIGHT 111
#define PHYSICALOFFSETX 112
#define PHYSICALOFFSETY 113
#define SCALINGFACTORX 114
#define SCALINGFACTORY 115

// TECHNOLOGY values.
#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

// RASTERCAPS bits.
#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

// ---------------------------------------------------------------- objects

#define OBJ_PEN 1
#define OBJ_BRUSH 2
#define OBJ_DC 3
#define OBJ_METADC 4
#define OBJ_PAL 5
#define OBJ_FONT 6
#define OBJ_BITMAP 7
#define OBJ_REGION 8
#define OBJ_METAFILE 9
#define OBJ_MEMDC 10
#define OBJ_EXTPEN 11

// Stock objects.
#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define DEFAULT_PALETTE 15
#define SYSTEM_FIXED_FONT 16
#define DEFAULT_GUI_FONT 17

// Pen styles: style, end cap, join and type are or-ed together.
#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6
#define PS_USERSTYLE 7
#define PS_ALTERNATE 8
#define PS_STYLE_MASK 0x0000000F
#define PS_ENDCAP_ROUND 0x00000000
#define PS_ENDCAP_SQUARE 0x00000100
#define PS_ENDCAP_FLAT 0x00000200
#define PS_ENDCAP_MASK 0x00000F00
#define PS_JOIN_ROUND 0x00000000
#define PS_JOIN_BEVEL 0x00001000
#define PS_JOIN_MITER 0x00002000
#define PS_JOIN_MASK 0x0000F000
#define PS_COSMETIC 0x00000000
#define PS_GEOMETRIC 0x00010000
#define PS_TYPE_MASK 0x000F0000

// Brush styles and hatches.
#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3
#define BS_INDEXED 4
#define BS_DIBPATTERN 5
#define BS_DIBPATTERNPT 6
#define BS_PATTERN8X8 7
#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// Regions.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR ERROR
#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// Palettes.
#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// Bitmaps and DIBs.
#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1
#define CBM_INIT 0x04

typedef struct tagLOGPEN {
    UINT lopnStyle;
    POINT lopnWidth; // x is the width; y is not used
    COLORREF lopnColor;
} LOGPEN, *LPLOGPEN;

typedef struct tagEXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
} EXTLOGPEN, *LPEXTLOGPEN;

typedef struct tagLOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG_PTR lbHatch; // hatch style, or the pattern bitmap's handle value
} LOGBRUSH, *LPLOGBRUSH;

typedef struct tagBITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
} BITMAP, *LPBITMAP;

typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

// ---------------------------------------------------------------- device contexts

// CreateDCA / CreateICA know the driver "DISPLAY" (the screen); printers come
// with the printing layer.
KST_API HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init_data);
KST_API HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR output, const void *init_data);
KST_API HDC CreateCompatibleDC(HDC hdc);
KST_API BOOL DeleteDC(HDC hdc);
KST_API INT SaveDC(HDC hdc);
KST_API BOOL RestoreDC(HDC hdc, INT saved);
KST_API INT GetDeviceCaps(HDC hdc, INT index);
KST_API DWORD GetObjectType(HGDIOBJ obj);
// The number of live objects of the kind (GR_GDIOBJECTS: drawing objects
// and device contexts) of the process; GR_USEROBJECTS answers 0 here.
#define GR_GDIOBJECTS 0
#define GR_USEROBJECTS 1
KST_API DWORD GetGuiResources(HANDLE process, DWORD flags);

KST_API INT SetMapMode(HDC hdc, INT mode);
KST_API INT GetMapMode(HDC hdc);
KST_API BOOL SetWindowOrgEx(HDC hdc, INT x, INT y, LPPOINT old);
KST_API BOOL SetWindowExtEx(HDC hdc, INT x, INT y, LPSIZE old);
KST_API BOOL SetViewportOrgEx(HDC hdc, INT x, INT y, LPPOINT old);
KST_API BOOL SetViewportExtEx(HDC hdc, INT x, INT y, LPSIZE old);
KST_API BOOL GetWindowOrgEx(HDC hdc, LPPOINT pt);
KST_API BOOL GetWindowExtEx(HDC hdc, LPSIZE size);
KST_API BOOL GetViewportOrgEx(HDC hdc, LPPOINT pt);
KST_API BOOL GetViewportExtEx(HDC hdc, LPSIZE size);
KST_API BOOL OffsetWindowOrgEx(HDC hdc, INT dx, INT dy, LPPOINT old);
KST_API BOOL OffsetViewportOrgEx(HDC hdc, INT dx, INT dy, LPPOINT old);
KST_API BOOL ScaleViewportExtEx(HDC hdc, INT xnum, INT xdenom, INT ynum, INT ydenom, LPSIZE old);
KST_API BOOL ScaleWindowExtEx(HDC hdc, INT xnum, INT xdenom, INT ynum, INT ydenom, LPSIZE old);
KST_API BOOL LPtoDP(HDC hdc, LPPOINT pts, INT count);
KST_API BOOL DPtoLP(HDC hdc, LPPOINT pts, INT count);
// a * b / c rounded to the nearest integer (halves away from zero); -1 when c
// is 0 or the result does not fit 32 bits.
KST_API INT MulDiv(INT a, INT b, INT c);

KST_API COLORREF SetBkColor(HDC hdc, COLORREF color);
KST_API COLORREF GetBkColor(HDC hdc);
KST_API INT SetBkMode(HDC hdc, INT mode);
KST_API INT GetBkMode(HDC hdc);
KST_API COLORREF SetTextColor(HDC hdc, COLORREF color);
KST_API COLORREF GetTextColor(HDC hdc);
KST_API INT SetROP2(HDC hdc, INT rop2);
KST_API INT GetROP2(HDC hdc);
KST_API INT SetPolyFillMode(HDC hdc, INT mode);
KST_API INT GetPolyFillMode(HDC hdc);
KST_API INT SetStretchBltMode(HDC hdc, INT mode);
KST_API INT GetStretchBltMode(HDC hdc);
KST_API BOOL SetBrushOrgEx(HDC hdc, INT x, INT y, LPPOINT old);
KST_API BOOL GetBrushOrgEx(HDC hdc, LPPOINT pt);
KST_API BOOL GetCurrentPositionEx(HDC hdc, LPPOINT pt);

// ---------------------------------------------------------------- objects

KST_API HGDIOBJ GetStockObject(INT index);
KST_API HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
KST_API HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Stock objects are never deleted (the call succeeds and does nothing). A
// bitmap selected into a memory DC cannot be deleted; a pen, brush or font
// still selected somewhere loses its handle at once and lives on until the
// DC lets go of it.
KST_API BOOL DeleteObject(HGDIOBJ obj);
KST_API INT GetObjectA(HGDIOBJ obj, INT size, LPVOID out);
#define GetObject GetObjectA
KST_API BOOL UnrealizeObject(HGDIOBJ obj);

KST_API HPEN CreatePen(INT style, INT width, COLORREF color);
KST_API HPEN CreatePenIndirect(const LOGPEN *lp);
KST_API HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH *brush, DWORD nstyles, const DWORD *styles);
KST_API HBRUSH CreateSolidBrush(COLORREF color);
KST_API HBRUSH CreateHatchBrush(INT hatch, COLORREF color);
KST_API HBRUSH CreatePatternBrush(HBITMAP bitmap);
KST_API HBRUSH CreateBrushIndirect(const LOGBRUSH *lb);

// Device-dependent bitmaps: 1 bit per pixel (monochrome) or the screen's 32.
// Bits passed in or out are rows of the given depth, each padded to 16 bits.
KST_API HBITMAP CreateBitmap(INT width, INT height, UINT planes, UINT bits_per_pixel, LPCVOID bits);
KST_API HBITMAP CreateBitmapIndirect(const BITMAP *bm);
KST_API HBITMAP CreateCompatibleBitmap(HDC hdc, INT width, INT height);
KST_API LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits);
KST_API LONG SetBitmapBits(HBITMAP bitmap, DWORD size, LPCVOID bits);
// Device-independent bitmaps: 1, 4, 8, 24 and 32 bits per pixel, BI_RGB.
// GetDIBits gives 4 and 8 bits with the 16 standard colours (and, for 8,
// a colour cube with greys) as the colour table, each pixel the nearest.
KST_API HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *header, DWORD init, LPCVOID bits,
                               const BITMAPINFO *info, UINT usage);
KST_API INT GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
KST_API INT SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPCVOID bits, const BITMAPINFO *info,
                      UINT usage);
KST_API INT StretchDIBits(HDC hdc, INT xd, INT yd, INT wd, INT hd, INT xs, INT ys, INT ws, INT hs, LPCVOID bits,
                          const BITMAPINFO *info, UINT usage, DWORD rop);
KST_API INT SetDIBitsToDevice(HDC hdc, INT xd, INT yd, DWORD w, DWORD h, INT xs, INT ys, UINT start, UINT lines,
                              LPCVOID bits, const BITMAPINFO *info, UINT usage);

// ---------------------------------------------------------------- drawing

KST_API BOOL MoveToEx(HDC hdc, INT x, INT y, LPPOINT old);
KST_API BOOL LineTo(HDC hdc, INT x, INT y);
KST_API BOOL Polyline(HDC hdc, const POINT *pts, INT count);
KST_API BOOL PolylineTo(HDC hdc, const POINT *pts, DWORD count);
KST_API BOOL PolyPolyline(HDC hdc, const POINT *pts, const DWORD *counts, DWORD figures);
KST_API BOOL Polygon(HDC hdc, const POINT *pts, INT count);
KST_API BOOL PolyPolygon(HDC hdc, const POINT *pts, const INT *counts, INT figures);
KST_API BOOL Rectangle(HDC hdc, INT left, INT top, INT right, INT bottom);
KST_API BOOL RoundRect(HDC hdc, INT left, INT top, INT right, INT bottom, INT width, INT height);
KST_API BOOL Ellipse(HDC hdc, INT left, INT top, INT right, INT bottom);
KST_API BOOL Arc(HDC hdc, INT left, INT top, INT right, INT bottom, INT xs, INT ys, INT xe, INT ye);
KST_API BOOL Pie(HDC hdc, INT left, INT top, INT right, INT bottom, INT xs, INT ys, INT xe, INT ye);
KST_API BOOL Chord(HDC hdc, INT left, INT top, INT right, INT bottom, INT xs, INT ys, INT xe, INT ye);
KST_API INT FillRect(HDC hdc, const RECT *rc, HBRUSH brush);
KST_API INT FrameRect(HDC hdc, const RECT *rc, HBRUSH brush);
KST_API BOOL InvertRect(HDC hdc, const RECT *rc);
KST_API BOOL DrawFocusRect(HDC hdc, const RECT *rc);
KST_API COLORREF SetPixel(HDC hdc, INT x, INT y, COLORREF color);
KST_API BOOL SetPixelV(HDC hdc, INT x, INT y, COLORREF color);
KST_API COLORREF GetPixel(HDC hdc, INT x, INT y);

KST_API BOOL PatBlt(HDC hdc, INT x, INT y, INT w, INT h, DWORD rop);
KST_API BOOL BitBlt(HDC dst, INT xd, INT yd, INT w, INT h, HDC src, INT xs, INT ys, DWORD rop);
KST_API BOOL StretchBlt(HDC dst, INT xd, INT yd, INT wd, INT hd, HDC src, INT xs, INT ys, INT ws, INT hs, DWORD rop);

// ---------------------------------------------------------------- regions and clipping

KST_API HRGN CreateRectRgn(INT left, INT top, INT right, INT bottom);
KST_API HRGN CreateRectRgnIndirect(const RECT *rc);
KST_API HRGN CreateEllipticRgn(INT left, INT top, INT right, INT bottom);
KST_API HRGN CreateEllipticRgnIndirect(const RECT *rc);
KST_API HRGN CreateRoundRectRgn(INT left, INT top, INT right, INT bottom, INT width, INT height);
KST_API HRGN CreatePolygonRgn(const POINT *pts, INT count, INT fill_mode);
KST_API HRGN CreatePolyPolygonRgn(const POINT *pts, const INT *counts, INT figures, INT fill_mode);
KST_API INT CombineRgn(HRGN dst, HRGN src1, HRGN src2, INT mode);
KST_API BOOL SetRectRgn(HRGN rgn, INT left, INT top, INT right, INT bottom);
KST_API INT OffsetRgn(HRGN rgn, INT dx, INT dy);
KST_API INT GetRgnBox(HRGN rgn, LPRECT rc);
KST_API BOOL PtInRegion(HRGN rgn, INT x, INT y);
KST_API BOOL RectInRegion(HRGN rgn, const RECT *rc);
KST_API BOOL EqualRgn(HRGN a, HRGN b);
KST_API BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush);
KST_API BOOL PaintRgn(HDC hdc, HRGN rgn);
KST_API BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, INT w, INT h);
KST_API BOOL InvertRgn(HDC hdc, HRGN rgn);

// Clip regions are in device units, relative to the DC's origin.
KST_API INT SelectClipRgn(HDC hdc, HRGN rgn);
KST_API INT ExtSelectClipRgn(HDC hdc, HRGN rgn, INT mode);
KST_API INT GetClipRgn(HDC hdc, HRGN rgn);
KST_API INT GetClipBox(HDC hdc, LPRECT rc);
KST_API INT IntersectClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
KST_API INT ExcludeClipRect(HDC hdc, INT left, INT top, INT right, INT bottom);
KST_API INT OffsetClipRgn(HDC hdc, INT dx, INT dy);
KST_API BOOL RectVisible(HDC hdc, const RECT *rc);
KST_API BOOL PtVisible(HDC hdc, INT x, INT y);

// ---------------------------------------------------------------- palettes

KST_API HPALETTE CreatePalette(const LOGPALETTE *lp);
KST_API HPALETTE SelectPalette(HDC hdc, HPALETTE pal, BOOL background);
KST_API UINT RealizePalette(HDC hdc);
KST_API UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, LPPALETTEENTRY out);
KST_API UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in);
KST_API BOOL AnimatePalette(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY *in);
KST_API BOOL ResizePalette(HPALETTE pal, UINT count);
KST_API UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF color);
KST_API COLORREF GetNearestColor(HDC hdc, COLORREF color);

#include "platform/gdi/text.h"
