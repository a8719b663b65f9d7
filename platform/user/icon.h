// Drawing icons, and bitmaps loaded from a module's resources.
//
// The icons are those LoadIconA gives: the system icons (IDI_APPLICATION,
// IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK, through a null
// module) have shapes of their own; any other icon handle LoadIconA or
// LoadCursorA gave draws as the application icon, since a module's icon
// resources are not read.
#pragma once

#include "platform/base/api.h"
#include "platform/base/types.h"

#define DI_MASK 0x0001
#define DI_IMAGE 0x0002
#define DI_NORMAL 0x0003
#define DI_COMPAT 0x0004
#define DI_DEFAULTSIZE 0x0008

// Draws hIcon at its standard size (SM_CXICON by SM_CYICON). FALSE for a
// null DC or a handle that is no icon (ERROR_INVALID_PARAMETER).
KST_API BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);
// Draws hIcon stretched to cxWidth by cyWidth (0 with DI_DEFAULTSIZE: the
// system size; 0 otherwise: the icon's own, 32 by 32). DI_IMAGE draws the
// picture, DI_MASK alone its black outline; hbrFlickerFreeDraw, when not
// null, fills the area first. istepIfAniCur is ignored (no animated
// cursors). FALSE without DI_MASK or DI_IMAGE.
KST_API BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                        HBRUSH hbrFlickerFreeDraw, UINT diFlags);

// A bitmap resource (RT_BITMAP: a BMP file without its 14-byte file header)
// as a GDI bitmap the caller deletes. Null when hInstance has no such
// resource (ERROR_RESOURCE_NAME_NOT_FOUND) or its bytes are malformed
// (ERROR_INVALID_DATA).
KST_API HBITMAP LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName);
#define LoadBitmap LoadBitmapA
