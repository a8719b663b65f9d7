// KSTRDAX's image-list calls on the image lists the application framework
// makes (FwImageList): drawing one image, its place in the strip and the
// background colour of transparent pixels. A list is known by the handle
// the framework gives it (a list view answers the same handle).
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"
#include "platform/user/controls/commctrl.h"

// Drawing styles (as the framework's).
#define ILD_NORMAL 0x0000
#define ILD_TRANSPARENT 0x0001
#define ILD_FOCUS 0x0002
#define ILD_SELECTED 0x0004
#define CLR_NONE 0xFFFFFFFFu

// An image's place: rcImage is its cell in the strip (the image's width and
// height); the strip and mask bitmaps stay the list's and are not given out.
typedef struct _IMAGEINFO {
    HBITMAP hbmImage;
    HBITMAP hbmMask;
    int Unused1;
    int Unused2;
    RECT rcImage;
} IMAGEINFO;

// Draws image i at (x, y) of the DC with the style; FALSE for a list or
// image that does not exist.
KST_API BOOL ImageList_Draw(HIMAGELIST list, int i, HDC dc, int x, int y, UINT style);
// FALSE (info untouched) for a list or image that does not exist.
KST_API BOOL ImageList_GetImageInfo(HIMAGELIST list, int i, IMAGEINFO *info);
// The previous background colour; CLR_NONE for a list that does not exist.
KST_API COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);

// The handle of a framework image list as the image-list calls take it.
inline HIMAGELIST ImageListHandle(uint32_t list) { return reinterpret_cast<HIMAGELIST>(uintptr_t(list)); }
