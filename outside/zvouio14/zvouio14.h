// ZVOUIO14, the OLE user-interface library, as a stand-in: the Insert
// Object dialog and the verb menu of an object. The program loads it by
// name ("ZVOUIO14.DLL") and binds its entries by name.
//
// Everything runs in this process: the Insert Object dialog lists the
// insertable classes whose server is an in-process module
// ("CLSID\{...}\InprocServer32"), and the verb menu reads the verbs a
// class registers ("CLSID\{...}\Verb\<n>" = "name,flags,attributes").
#pragma once

#include <cstdint>

#include "platform/ole/ole_api.h"
#include "platform/user/menu.h"

// Answers of the dialogs.
#define OLEUI_FALSE 0
#define OLEUI_OK 1
#define OLEUI_CANCEL 2
#define OLEUI_ERR_STANDARDMIN 100
#define OLEUI_ERR_STRUCTURESIZE 101
#define OLEUI_ERR_LPFNHOOKINVALID 104
#define OLEUI_IOERR_SCODEHASERROR 116

// Insert Object flags.
#define IOF_SHOWHELP 0x00000001L
#define IOF_SELECTCREATENEW 0x00000002L
#define IOF_SELECTCREATEFROMFILE 0x00000004L
#define IOF_CHECKLINK 0x00000008L
#define IOF_CHECKDISPLAYASICON 0x00000010L
#define IOF_CREATENEWOBJECT 0x00000020L
#define IOF_CREATEFILEOBJECT 0x00000040L
#define IOF_CREATELINKOBJECT 0x00000080L
#define IOF_DISABLELINK 0x00000100L

// The structure's size field: the value the published 32-bit layout
// gives, which the library takes as its version mark.
inline constexpr DWORD kOleUIInsertObjectSize = 116;

// The fields callers of this program use; the hook, template and
// custom-data fields of the published structure are not offered.
struct OLEUIINSERTOBJECTA {
    DWORD cbStruct;     // kOleUIInsertObjectSize
    DWORD dwFlags;      // IOF_*; on return the choices made
    HWND hWndOwner;     // the dialog's owner
    LPCSTR lpszCaption; // null: "Insert Object"
    CLSID clsid;        // out: the class chosen (create new)
    LPSTR lpszFile;     // in/out: the file name (create from file)
    UINT cchFile;       // its buffer's size
    UINT cClsidExclude; // classes never listed
    const CLSID *lpClsidExclude;
    IID iid;                // the interface asked for the new object
    DWORD oleRender;        // OLERENDER_*
    FORMATETC *lpFormatEtc; // with OLERENDER_FORMAT
    IOleClientSite *lpIOleClientSite;
    IStorage *lpIStorage; // where the new object lives
    void **ppvObj;        // out: the new object (create new)
    HRESULT sc;           // out: the creation's answer
    HGLOBAL hMetaPict;    // out: the icon picture (display as icon)
};

// Paste Special flags and entry flags.
#define PSF_SHOWHELP 0x00000001L
#define PSF_SELECTPASTE 0x00000002L
#define PSF_SELECTPASTELINK 0x00000004L
#define PSF_CHECKDISPLAYASICON 0x00000008L
#define OLEUIPASTE_ENABLEICON 0x2000
#define OLEUIPASTE_PASTEONLY 0x0000
#define OLEUIPASTE_PASTE 0x0200
inline constexpr DWORD kOleUIPasteSpecialSize = 84;

// One choice of the Paste Special dialog: a format the source may offer.
struct OLEUIPASTEENTRYA {
    FORMATETC fmtetc;
    LPCSTR lpstrFormatName; // the list's text
    LPCSTR lpstrResultText; // what pasting it does
    DWORD dwFlags;          // OLEUIPASTE_*
    DWORD dwScratchSpace;
};

struct OLEUIPASTESPECIALA {
    DWORD cbStruct; // kOleUIPasteSpecialSize
    DWORD dwFlags;  // PSF_*; on return the choices made
    HWND hWndOwner;
    LPCSTR lpszCaption;        // null: "Paste Special"
    IDataObject *lpSrcDataObj; // the data to paste (the clipboard's)
    OLEUIPASTEENTRYA *arrPasteEntries;
    int cPasteEntries;
    UINT *arrLinkTypes;
    int cLinkTypes;
    UINT cClsidExclude;
    const CLSID *lpClsidExclude;
    int nSelectedIndex; // out: the chosen entry's index in arrPasteEntries
    BOOL fLink;         // out: Paste Link chosen (never here)
    HGLOBAL hMetaPict;  // out: the icon picture (none here)
};

// The links of a document as the Edit Links dialog sees them. A link is
// the container's own key (never 0); GetNextLink(0) gives the first.
struct IOleUILinkContainerA : IUnknown {
    virtual DWORD GetNextLink(DWORD dwLink) = 0;
    virtual HRESULT SetLinkUpdateOptions(DWORD dwLink, DWORD dwUpdateOpt) = 0;
    virtual HRESULT GetLinkUpdateOptions(DWORD dwLink, DWORD *lpdwUpdateOpt) = 0;
    virtual HRESULT SetLinkSource(DWORD dwLink, LPSTR lpszDisplayName, ULONG lenFileName, ULONG *pchEaten,
                                  BOOL fValidateSource) = 0;
    virtual HRESULT GetLinkSource(DWORD dwLink, LPSTR *lplpszDisplayName, ULONG *lplenFileName,
                                  LPSTR *lplpszFullLinkType, LPSTR *lplpszShortLinkType, BOOL *lpfSourceAvailable,
                                  BOOL *lpfIsSelected) = 0;
    virtual HRESULT OpenLinkSource(DWORD dwLink) = 0;
    virtual HRESULT UpdateLink(DWORD dwLink, BOOL fErrorMessage, BOOL fReserved) = 0;
    virtual HRESULT CancelLink(DWORD dwLink) = 0;

  protected:
    ~IOleUILinkContainerA() = default;
};

#define ELF_SHOWHELP 0x00000001L
inline constexpr DWORD kOleUIEditLinksSize = 56;

struct OLEUIEDITLINKSA {
    DWORD cbStruct; // kOleUIEditLinksSize
    DWORD dwFlags;  // ELF_*
    HWND hWndOwner;
    LPCSTR lpszCaption; // null: "Links"
    IOleUILinkContainerA *lpOleUILinkContainer;
};

// The dialog's control ids, for tests that drive it.
enum : int {
    kInsertIdCreateNew = 2100,
    kInsertIdCreateFromFile = 2101,
    kInsertIdClassList = 2102,
    kInsertIdFile = 2103,
    kInsertIdLink = 2104,
    kInsertIdAsIcon = 2105,
    kInsertIdHelp = 2106,
    kPasteIdPaste = 2200,
    kPasteIdPasteLink = 2201,
    kPasteIdList = 2202,
    kPasteIdResult = 2203,
    kLinksIdList = 2300,
    kLinksIdUpdateNow = 2301,
    kLinksIdOpenSource = 2302,
    kLinksIdBreakLink = 2303,
    kLinksIdAutomatic = 2304,
    kLinksIdManual = 2305,
};

extern "C" {
// Runs the Insert Object dialog. Create new: the chosen class is created
// (OleCreate into the given storage and site, *ppvObj the object) when
// IOF_CREATENEWOBJECT is set. Create from file: the file name is given
// back in lpszFile with IOF_SELECTCREATEFROMFILE (and IOF_CHECKLINK) set.
// OLEUI_OK, OLEUI_CANCEL, OLEUI_IOERR_SCODEHASERROR when the creation
// failed (sc holds why), OLEUI_ERR_STRUCTURESIZE for a wrong size field.
KST_API UINT OleUIInsertObject(OLEUIINSERTOBJECTA *lpio);

// Runs the Paste Special dialog: the entries whose format the source data
// object offers (in global memory) are listed in their order; OK gives the
// chosen one's index in nSelectedIndex. Paste Link is never offered: links
// need servers of other programs. OLEUI_OK, OLEUI_CANCEL, or
// OLEUI_ERR_STRUCTURESIZE / OLEUI_ERR_STANDARDMIN for a bad request.
KST_API UINT OleUIPasteSpecial(OLEUIPASTESPECIALA *lpps);

// Runs the Edit Links dialog over the container's links: each listed by
// its source and type; Update Now, Open Source and Break Link act on the
// selected link (a broken one leaves the list), Automatic and Manual set
// its update option. Change Source is not offered. OLEUI_OK when closed,
// OLEUI_ERR_STRUCTURESIZE / OLEUI_ERR_STANDARDMIN for a bad request.
KST_API UINT OleUIEditLinks(OLEUIEDITLINKSA *lpel);

// The object's verb entries at position uPos of hMenu (the item there is
// replaced; its old command is dropped): no verb gives "<type> &Object"
// with command uIDVerbMin, one verb "<verb> <type> &Object" with command
// uIDVerbMin + verb, several a popup titled "<type> &Object" with one
// entry per verb (uIDVerbMin + verb, up to uIDVerbMax), given back in
// *lphMenu (else null there). Only the verbs with a number of 0 or more
// that ask for the container's menu are listed. <type> is the short type
// (lpszShortType, else the object's). FALSE without an object or menu.
KST_API BOOL OleUIAddVerbMenu(IOleObject *lpOleObj, LPCSTR lpszShortType, HMENU hMenu, UINT uPos, UINT uIDVerbMin,
                              UINT uIDVerbMax, BOOL bAddConvert, UINT idConvert, HMENU *lphMenu);
}

// The entries' types, bound by name.
typedef UINT (*OleUIInsertObjectFn)(OLEUIINSERTOBJECTA *);
typedef UINT (*OleUIPasteSpecialFn)(OLEUIPASTESPECIALA *);
typedef BOOL (*OleUIAddVerbMenuFn)(IOleObject *, LPCSTR, HMENU, UINT, UINT, UINT, BOOL, UINT, HMENU *);
