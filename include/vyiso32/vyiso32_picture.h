// VYISO32: pictures (language-module bitmaps, transparent drawing, stored
// bitmaps and metafiles) and the life of the process, its instances and
// windows, and starting other programs.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/gdi/metafile.h"
#include "vyiso32/vyiso32.h"

// ---- Pictures ----------------------------------------------------------------------

// The block PlMetafileFromField makes: the METAFILEPICT callers may adjust
// (mm, xExt, yExt in 1/100 mm), then the picture's box in its own units
// and its units per inch (0 for a plain metafile).
typedef struct _tagPLMETAFILE {
    METAFILEPICT pict;
    int16_t left, top, right, bottom;
    uint16_t inch;
} PLMETAFILE;

PL_API HBITMAP PlLoadBitmap(HMODULE module, UINT id); // #7113
// #3275. Draws the bitmap stretched into the rectangle; pixels of the
// transparent colour (or, with a mask, the mask's white pixels) leave the
// destination as it was.
PL_API BOOL PlDrawTransparentBitmap(HDC dc, const RECT *rect, HBITMAP bitmap, HBITMAP mask, COLORREF transparent);
// The same from a memory context's bitmap: w x h from (sx, sy).
PL_API BOOL PlTransparentBlt(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HDC source, int32_t sx, int32_t sy,
                             COLORREF transparent);
// A 3-D box: filled, the top and left edges with the first brush, the bottom
// and right with the second.
PL_API BOOL PlFill3DRect(HDC dc, const RECT *rect, HBRUSH fill, HBRUSH first, HBRUSH second);
// A 32 x 16 picture for a tree row: the left half the top-left 16 x 16 of
// bitmap state, the right half that of bitmap type (from typeModule, or
// module when null), each clear where its mask bitmap (0: none) is white;
// a half whose bitmap is missing (or id 0), and every clear pixel, is cyan
// (0xffff00), the colour the tree draws as transparent.
PL_API HBITMAP PlMakeTreeImage(HMODULE module, UINT state, UINT type, UINT stateMask, UINT typeMask,
                               HMODULE typeModule);
// The region of the bitmap's pixels that are not the transparent colour.
PL_API HRGN PlRegionFromBitmap(HBITMAP bitmap, COLORREF transparent);

// #3290 and kin. Stored pictures: field is the field's bytes and size its
// size; 0 with error 1 for anything malformed.
PL_API HGLOBAL PlBitmapFromField(const void *field, uint32_t size);
PL_API HGLOBAL PlLoadBitmapFile(LPCSTR path);
PL_API BOOL PlGetBitmapSize(HGLOBAL block, SIZE *size);
PL_API HBITMAP PlCreateBitmap(HDC dc, HGLOBAL block);
PL_API HPALETTE PlCreateBitmapPalette(HGLOBAL block);
// #3296.
PL_API BOOL PlStretchBitmap(HDC dc, int32_t x, int32_t y, int32_t w, int32_t h, HGLOBAL block, int32_t sx, int32_t sy,
                            int32_t sw, int32_t sh, DWORD rop);
PL_API BOOL PlFreeBitmap(HGLOBAL block); // #3298; error 37 when it fails
PL_API HGLOBAL PlMetafileFromField(const void *field, uint32_t size);
// The natural size in the context's pixels.
PL_API BOOL PlGetMetafileSize(HDC dc, HGLOBAL block, SIZE *size);
// Plays into the rectangle: stretched (MM_ANISOTROPIC) or with its
// proportions kept (MM_ISOTROPIC), as the block's mapping says.
PL_API BOOL PlPlayMetafile(HDC dc, const RECT *rect, HGLOBAL block);
PL_API BOOL PlFreeMetafile(HGLOBAL block);
// A metafile file (placeable or plain) as a metafile block; 0 with error 1
// for a file that is no metafile.
PL_API HGLOBAL PlLoadPictureFile(LPCSTR path);
// A metafile block holding a copy of the clipboard's picture.
PL_API HGLOBAL PlMetafileFromPict(const METAFILEPICT *pict);
// A bitmap block (packed DIB, 24 bits) of a device-dependent bitmap.
PL_API HGLOBAL PlDibFromBitmap(HBITMAP bitmap, HPALETTE palette);
// The portable form of a bitmap or metafile block, the bytes a picture
// field keeps (PlBitmapFromField and PlMetafileFromField read them back):
// its size (0 with an error) and a copy into out of exactly that size.
PL_API uint32_t PlGetPictureFormSize(HGLOBAL block, BOOL metafile);
PL_API BOOL PlCopyPictureForm(HGLOBAL block, BOOL metafile, void *out, uint32_t size);

// ---- Life ----------------------------------------------------------------------------

// #7112. The language module that PlStartProcess loaded.
PL_API HMODULE PlGetLanguageModule(void);
// The first and last calls of the program. The language module is stem +
// the language code + ".DLL" (a compiled .res in the program directory),
// else stem + "EN"; a null stem is "ALM32B".
PL_API BOOL PlStartProcess(HINSTANCE instance, LPCSTR stem);
PL_API void PlEndProcess(void);
PL_API BOOL PlStartInstance(HINSTANCE previous, HINSTANCE instance);
PL_API void PlEndInstance(void);
PL_API BOOL PlStartControlClasses(HINSTANCE instance);
PL_API void PlEndControlClasses(void);
PL_API BOOL PlStartWindowServices(HINSTANCE instance);
PL_API void PlEndWindowServices(void);
PL_API BOOL PlSetAppTitle(LPCSTR title);
PL_API int32_t PlGetAppTitle(LPSTR buffer, uint32_t size);
// The service thread of a book window, started after its three settings;
// stopping waits for it to end.
PL_API BOOL PlStartServiceThread(HWND window, uint32_t first, uint32_t second, uint32_t third);
PL_API BOOL PlStopServiceThread(HWND window);
// Starts a program with its arguments (a command-line text, quoted as
// usual) and the show state; never through a shell, never by a search path.
PL_API BOOL PlStartProgram(HWND window, LPCSTR path, UINT show, LPCSTR arguments);
// Starts another application: its directory is the value "Path" under
// registry key (HKEY_LOCAL_MACHINE), else the program directory.
PL_API BOOL PlStartApplication(HWND window, LPCSTR key, LPCSTR executable, UINT show);
