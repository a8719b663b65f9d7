// Windows-style fixed-width types and the handle kinds the system uses.
//
// LONG and ULONG are 32-bit here (they were on the system's platform); the
// parameter types that carry pointers (WPARAM, LPARAM, LRESULT, *_PTR) are
// pointer-sized.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/handle.h"

typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int32_t INT;
typedef uint32_t UINT;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef uint16_t WCHAR;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef int32_t HRESULT;
typedef uint16_t ATOM;
typedef uint32_t COLORREF;
typedef uint32_t LCID;
typedef float FLOAT;

typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;

typedef void VOID;
typedef void *PVOID;
typedef void *LPVOID;
typedef const void *LPCVOID;
typedef BOOL *LPBOOL;
typedef BYTE *LPBYTE;
typedef WORD *LPWORD;
typedef DWORD *LPDWORD;
typedef LONG *LPLONG;
typedef INT *LPINT;
typedef char *LPSTR;
typedef const char *LPCSTR;
typedef char *PSTR;
typedef const char *PCSTR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define MAKEWORD(lo, hi) ((WORD)(((BYTE)((lo)&0xFF)) | ((WORD)((BYTE)((hi)&0xFF))) << 8))
#define MAKELONG(lo, hi) ((LONG)(((WORD)((lo)&0xFFFF)) | ((DWORD)((WORD)((hi)&0xFFFF))) << 16))
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xFFFF))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xFF))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xFF))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

#define MAX_PATH 260

// Handle kinds. HANDLE is the kernel's generic handle; GDI objects are cases
// of HGDIOBJ; HINSTANCE and HMODULE are one kind.
KST_DECLARE_HANDLE(HANDLE, kst::NoParent);
KST_DECLARE_HANDLE(HGLOBAL, HANDLE_tag);
typedef HGLOBAL HLOCAL;
KST_DECLARE_HANDLE(HRSRC, HANDLE_tag);
KST_DECLARE_HANDLE(HMODULE, HANDLE_tag);
typedef HMODULE HINSTANCE;
KST_DECLARE_HANDLE(HKEY, kst::NoParent);
KST_DECLARE_HANDLE(HWND, kst::NoParent);
KST_DECLARE_HANDLE(HMENU, kst::NoParent);
KST_DECLARE_HANDLE(HACCEL, kst::NoParent);
KST_DECLARE_HANDLE(HICON, kst::NoParent);
typedef HICON HCURSOR;
KST_DECLARE_HANDLE(HDC, kst::NoParent);
KST_DECLARE_HANDLE(HGDIOBJ, kst::NoParent);
KST_DECLARE_HANDLE(HPEN, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HBRUSH, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HFONT, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HBITMAP, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HPALETTE, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HRGN, HGDIOBJ_tag);
KST_DECLARE_HANDLE(HMETAFILE, kst::NoParent);
KST_DECLARE_HANDLE(HENHMETAFILE, kst::NoParent);
KST_DECLARE_HANDLE(HHOOK, kst::NoParent);
KST_DECLARE_HANDLE(HDROP, HANDLE_tag);
KST_DECLARE_HANDLE(HCONV, kst::NoParent);
KST_DECLARE_HANDLE(HSZ, kst::NoParent);
KST_DECLARE_HANDLE(HDDEDATA, kst::NoParent);

// The invalid file handle: all bits set.
#define INVALID_HANDLE_VALUE (HANDLE::FromValue(0xFFFFFFFFu))

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT, *PPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE, *PSIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT, *PRECT;
typedef const RECT *LPCRECT;

typedef struct _FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
} FILETIME, *LPFILETIME;

typedef struct _SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
} SYSTEMTIME, *LPSYSTEMTIME;

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define MAKEINTATOM(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
