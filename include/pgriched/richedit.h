// The rich-edit control library "PGRICHED.DLL" (pgriched.so): loading it
// registers the window class "RICHEDIT", a multi-line editor of text with
// character formats (face, size, colour, bold, italic, underline,
// strike-out) and paragraph formats (indents, alignment, tabs, bullets).
//
// The library numbers its own messages from 1025 upward in an order of its
// own; structures, flags and stream formats are those of the published
// rich-edit control interface. The edit-control messages it answers keep
// their usual numbers (EM_GETMODIFY, EM_SETMODIFY, EM_LINELENGTH,
// EM_SETRECT, EM_REPLACESEL, EM_CANUNDO, EM_UNDO, EM_SETSEL, EM_GETSEL).
//
// Creation parameter: a 32-bit word of the edit style bits the caller took
// out of the window style (ES_MULTILINE and the scroll and selection bits);
// a caller may let a rectangle follow it, which the control ignores. Without
// a parameter the window style's own bits count.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
// Before the interface below: its GetObject slot takes the same name as
// the GDI call's macro gives it in every file.
#include "platform/gdi/gdi.h"
#include "platform/ole/com.h"
#include "platform/ole/ole_interfaces.h"
#include "platform/user/controls/commctrl.h"
#include "platform/user/controls/controls.h"
#include "platform/user/messages.h"

#define PGRICHED_MODULE_NAME "PGRICHED.DLL"
#define RICHEDIT_CLASSA "RICHEDIT"

// ---------------------------------------------------------------- messages

#define EM_GETCHARFORMAT 1025    // wParam SCF_SELECTION or 0 (default), lParam CHARFORMATA*
#define EM_GETPARAFORMAT 1026    // lParam PARAFORMAT* (of the selection)
#define EM_SETBKGNDCOLOR 1027    // wParam 1: the system colour; lParam colour; the old colour
#define EM_SETCHARFORMAT 1028    // wParam SCF_SELECTION or 0 (default), lParam CHARFORMATA*
#define EM_SETPARAFORMAT 1029    // lParam PARAFORMAT* (the selection's paragraphs)
#define EM_STREAMIN 1030         // wParam SF_TEXT or SF_RTF (| SFF_SELECTION), lParam EDITSTREAM*
#define EM_STREAMOUT 1031        // wParam SF_TEXT, SF_RTF or SF_RTFNOOBJS (| SFF_SELECTION)
#define EM_EXLIMITTEXT 1032      // lParam the largest number of characters
#define EM_FORMATRANGE 1033      // wParam 1 render, 0 measure; lParam FORMATRANGE* (null frees)
#define EM_SETEVENTMASK 1034     // lParam ENM_* bits; the old mask
#define EM_SETTARGETDEVICE 1035  // lParam 0 wrap to the window, 1 no wrap
#define EM_GETEVENTMASK 1036     // the mask
#define EM_RICHPOSFROMCHAR 1037  // wParam POINT*, lParam character index
#define EM_EXGETSEL 0x411        // lParam CHARRANGE*
#define EM_EXSETSEL 0x413        // lParam CHARRANGE* (cpMax -1: to the end)
#define EM_PASTESPECIAL 0x42E    // wParam clipboard format (text or "Rich Text Format")
#define EM_GETOLEINTERFACE 0x43C // lParam IRichEditOle** (counted)
#define EM_SETOLECALLBACK 0x446  // lParam IRichEditOleCallback* (counted; null lets it go)

// ---------------------------------------------------------------- formats

#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001

#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_OFFSET 0x10000000
#define CFM_CHARSET 0x08000000
#define CFM_ALL 0xF800003F

#define CFE_BOLD 0x0001
#define CFE_ITALIC 0x0002
#define CFE_UNDERLINE 0x0004
#define CFE_STRIKEOUT 0x0008
#define CFE_PROTECTED 0x0010
#define CFE_AUTOCOLOR 0x40000000

#define LF_FACESIZE_RICH 32

// The character format: 60 bytes in the published 32-bit layout.
typedef struct _charformat {
    UINT cbSize;
    DWORD dwMask;
    DWORD dwEffects;
    LONG yHeight; // twips
    LONG yOffset; // twips, up positive
    COLORREF crTextColor;
    BYTE bCharSet;
    BYTE bPitchAndFamily;
    char szFaceName[LF_FACESIZE_RICH];
} CHARFORMATA;
static_assert(sizeof(CHARFORMATA) == 60, "the published character format");

#define PFM_STARTINDENT 0x00000001
#define PFM_RIGHTINDENT 0x00000002
#define PFM_OFFSET 0x00000004
#define PFM_ALIGNMENT 0x00000008
#define PFM_TABSTOPS 0x00000010
#define PFM_NUMBERING 0x00000020
#define PFM_ALL 0x0000003F

#define PFN_BULLET 1
#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3
#define MAX_TAB_STOPS 32

// The paragraph format: 156 bytes in the published layout.
typedef struct _paraformat {
    UINT cbSize;
    DWORD dwMask;
    WORD wNumbering;
    WORD wReserved;
    LONG dxStartIndent; // twips: the first line's indent
    LONG dxRightIndent;
    LONG dxOffset; // the other lines, from the first line's indent
    WORD wAlignment;
    SHORT cTabCount;
    LONG rgxTabs[MAX_TAB_STOPS];
} PARAFORMAT;
static_assert(sizeof(PARAFORMAT) == 156, "the published paragraph format");

typedef struct _charrange {
    LONG cpMin;
    LONG cpMax;
} CHARRANGE;

// ---------------------------------------------------------------- streams

#define SF_TEXT 0x0001
#define SF_RTF 0x0002
#define SF_RTFNOOBJS 0x0003
#define SFF_SELECTION 0x8000

// The callback answers 0 to go on; any other value ends the stream and is
// kept in dwError. A read that gives 0 bytes ends a stream-in.
typedef DWORD(CALLBACK *EDITSTREAMCALLBACK)(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG *pcb);
typedef struct _editstream {
    DWORD_PTR dwCookie;
    DWORD dwError;
    EDITSTREAMCALLBACK pfnCallback;
} EDITSTREAM;

// Formatting into a device context: rc and rcPage in twips of hdc; after
// the call rc.bottom is the bottom of what was formatted. The result is the
// first character that did not fit.
typedef struct _formatrange {
    HDC hdc;
    HDC hdcTarget;
    RECT rc;
    RECT rcPage;
    CHARRANGE chrg;
} FORMATRANGE;

// ---------------------------------------------------------------- notifications

#define ENM_CHANGE 0x00000001
#define ENM_SELCHANGE 0x00080000
#define EN_SELCHANGE 0x0702

#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001
#define SEL_OBJECT 0x0002
#define SEL_MULTICHAR 0x0004
#define SEL_MULTIOBJECT 0x0008

// WM_NOTIFY to the parent for EN_SELCHANGE, when the mask asks for it.
typedef struct _selchange {
    NMHDR nmhdr;
    CHARRANGE chrg;
    WORD seltyp;
} SELCHANGE;

#define CF_RTF "Rich Text Format"

// The limit a new control starts with, in characters.
#define RICHEDIT_DEFAULT_LIMIT 29999

// ---------------------------------------------------------------- OLE interface

// The object record (56 bytes in the published 32-bit layout; pointers are
// stored as 32-bit words there, so in memory this record keeps them native
// and a stored copy is written field by field).
#define REO_CP_SELECTION ((LONG)-1)
#define REO_IOB_SELECTION ((LONG)-1)
#define REO_RESIZABLE 0x00000001
#define REO_STATIC 0x40000000
#define REO_INPLACEACTIVE 0x02000000
#define REO_OPEN 0x04000000
#define REO_SELECTED 0x08000000
#define REO_LINK 0x80000000
#define REO_GETOBJ_POLEOBJ 0x00000001
#define REO_GETOBJ_PSTG 0x00000002
#define REO_GETOBJ_ALL_INTERFACES 0x00000007
#define REOBJECT_STORED_SIZE 56

struct IStorage;
struct IOleClientSite;
typedef struct _reobject {
    DWORD cbStruct; // REOBJECT_STORED_SIZE
    LONG cp;
    CLSID clsid;
    IUnknown *poleobj;
    IStorage *pstg;
    IOleClientSite *polesite;
    SIZE sizel;
    DWORD dvaspect;
    DWORD dwFlags;
    DWORD dwUser;
} REOBJECT;

// {00020D00-0000-0000-C000-000000000046}
inline constexpr IID IID_IRichEditOle = {0x00020D00, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The control's OLE interface in the library's slot order. This control
// holds no objects: it reports none and refuses to insert one.
struct IRichEditOle : public IUnknown {
    virtual HRESULT GetClientSite(IOleClientSite **site) = 0;
    virtual LONG GetObjectCount() = 0;
    virtual LONG GetLinkCount() = 0;
    virtual HRESULT GetObject(LONG index, REOBJECT *object, DWORD flags) = 0;
    virtual HRESULT InsertObject(REOBJECT *object) = 0;
    virtual HRESULT ConvertObject(LONG index, REFCLSID clsid, const char *userType) = 0;
    virtual HRESULT SetHostNames(const char *app, const char *doc) = 0;
    virtual HRESULT SetLinkAvailable(LONG index, BOOL available) = 0;
    virtual HRESULT HandsOffStorage(LONG index) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;

  protected:
    ~IRichEditOle() = default;
};

// ---------------------------------------------------------------- OLE callback

// What the control asks its container through the callback.
#define RECO_PASTE 0x00000000
#define RECO_DROP 0x00000001
#define RECO_COPY 0x00000002
#define RECO_CUT 0x00000003
#define RECO_DRAG 0x00000004

#define DROPEFFECT_NONE 0
#define DROPEFFECT_COPY 1
#define DROPEFFECT_MOVE 2
#define DROPEFFECT_LINK 4
#define MK_ALT 0x0020

// Passed through by pointer only.
struct IDataObject;
struct IOleObject;
struct IOleInPlaceFrame;
struct IOleInPlaceUIWindow;

// OLEINPLACEFRAMEINFO (20 bytes in the published layout) is the OLE
// library's (platform/ole/ole_interfaces.h).

// {00020D03-0000-0000-C000-000000000046}
inline constexpr IID IID_IRichEditOleCallback = {0x00020D03, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The container's callback, in the published slot order. The control asks
// QueryAcceptData before it pastes (S_OK: it inserts the data itself;
// S_FALSE: the container took it; a failure: nothing is inserted) and
// GetClipboardData before it copies or cuts (a failure: it builds its own).
struct IRichEditOleCallback : public IUnknown {
    virtual HRESULT GetNewStorage(IStorage **storage) = 0;
    virtual HRESULT GetInPlaceContext(IOleInPlaceFrame **frame, IOleInPlaceUIWindow **document,
                                      OLEINPLACEFRAMEINFO *info) = 0;
    virtual HRESULT ShowContainerUI(BOOL show) = 0;
    virtual HRESULT QueryInsertObject(CLSID *clsid, IStorage *storage, LONG cp) = 0;
    virtual HRESULT DeleteObject(IOleObject *object) = 0;
    virtual HRESULT QueryAcceptData(IDataObject *data, UINT *format, DWORD reco, BOOL really, HGLOBAL metafile) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL enter) = 0;
    virtual HRESULT GetClipboardData(CHARRANGE *range, DWORD reco, IDataObject **data) = 0;
    virtual HRESULT GetDragDropEffect(BOOL drag, DWORD keys, DWORD *effect) = 0;
    virtual HRESULT GetContextMenu(WORD seltype, IOleObject *object, CHARRANGE *range, HMENU *menu) = 0;

  protected:
    ~IRichEditOleCallback() = default;
};
