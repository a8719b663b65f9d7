// The clipboard, shared by every window of the process.
//
// Data handed to SetClipboardData belongs to the clipboard from then on:
// global memory blocks are freed with GlobalFree, bitmaps, palettes and
// enhanced metafiles with DeleteObject, when the clipboard is emptied.
// SetClipboardData with a null handle promises the format (delayed
// rendering): GetClipboardData then sends WM_RENDERFORMAT to the owner,
// which answers by calling SetClipboardData with the data. Before an owner
// with unkept promises is destroyed it gets WM_RENDERALLFORMATS, to open the
// clipboard and set them all; the promises it still has not kept when it is
// gone are dropped (its data stays).
//
// Registered formats share the global atoms of RegisterWindowMessageA
// (0xC000 to 0xFFFF). Viewers form a chain: SetClipboardViewer puts a
// window at its head; each change of contents sends WM_DRAWCLIPBOARD to the
// head, which passes it on.
#pragma once

#include "platform/base/types.h"

#ifndef ERROR_CLIPBOARD_NOT_OPEN
#define ERROR_CLIPBOARD_NOT_OPEN 1418L
#endif
#ifndef ERROR_NOT_FOUND
#define ERROR_NOT_FOUND 1168L
#endif

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13
#define CF_ENHMETAFILE 14
#define CF_HDROP 15
#define CF_LOCALE 16
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_DSPENHMETAFILE 0x008E
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

KST_API BOOL OpenClipboard(HWND hWndNewOwner);
KST_API BOOL CloseClipboard(void);
KST_API BOOL EmptyClipboard(void);
KST_API HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
KST_API HANDLE GetClipboardData(UINT uFormat);
KST_API UINT RegisterClipboardFormatA(LPCSTR lpszFormat);
KST_API int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount);
KST_API UINT EnumClipboardFormats(UINT format);
KST_API BOOL IsClipboardFormatAvailable(UINT format);
KST_API int CountClipboardFormats(void);
KST_API HWND GetClipboardOwner(void);
KST_API HWND GetOpenClipboardWindow(void);
KST_API HWND SetClipboardViewer(HWND hWndNewViewer);
KST_API HWND GetClipboardViewer(void);
KST_API BOOL ChangeClipboardChain(HWND hWndRemove, HWND hWndNewNext);

#define RegisterClipboardFormat RegisterClipboardFormatA
#define GetClipboardFormatName GetClipboardFormatNameA
