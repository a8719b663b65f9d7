// The interfaces of embedded objects and their containers, with the
// published identifiers, method order and constants: persistence
// (IPersist, IPersistStorage, IPersistFile), data transfer (FORMATETC,
// STGMEDIUM, IDataObject), drawing (IViewObject, IViewObject2), the object
// itself (IOleObject, IRunnableObject, IOleLink, IOleCache), in-place
// activation (IOleWindow and the IOleInPlace* family), class objects
// (IClassFactory) and the allocator (IMalloc).
//
// Only what callers of this system use is declared; types passed through
// by pointer alone stay incomplete.
#pragma once

#include "platform/ole/client_site.h"
#include "platform/ole/storage.h"
#include "platform/gdi/metafile.h"
#include "platform/user/accel.h"
#include "platform/user/messages.h"

struct IEnumOLEVERB;
struct IEnumSTATDATA;
struct IEnumFORMATETC;
struct IMoniker;
struct IOleContainer;
struct tagLOGPALETTE;

#define KST_OLE_IID(name, d1) inline constexpr IID name = {d1, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}

KST_OLE_IID(IID_IMalloc, 0x00000002);
KST_OLE_IID(IID_IClassFactory, 0x00000001);
KST_OLE_IID(IID_IMoniker, 0x0000000F);
KST_OLE_IID(IID_IRunnableObject, 0x00000126);
KST_OLE_IID(IID_IDataObject, 0x0000010E);
KST_OLE_IID(IID_IViewObject, 0x0000010D);
KST_OLE_IID(IID_IViewObject2, 0x00000127);
KST_OLE_IID(IID_IPersist, 0x0000010C);
KST_OLE_IID(IID_IPersistStorage, 0x0000010A);
KST_OLE_IID(IID_IPersistFile, 0x0000010B);
KST_OLE_IID(IID_IOleObject, 0x00000112);
KST_OLE_IID(IID_IOleLink, 0x0000011D);
KST_OLE_IID(IID_IOleCache, 0x0000011E);
KST_OLE_IID(IID_IOleWindow, 0x00000114);
KST_OLE_IID(IID_IOleInPlaceObject, 0x00000113);
KST_OLE_IID(IID_IOleInPlaceActiveObject, 0x00000117);
KST_OLE_IID(IID_IOleInPlaceUIWindow, 0x00000115);
KST_OLE_IID(IID_IOleInPlaceFrame, 0x00000116);
KST_OLE_IID(IID_IOleInPlaceSite, 0x00000119);
#undef KST_OLE_IID

// ---------------------------------------------------------------- constants

// Aspects (DVASPECT).
#define DVASPECT_CONTENT 1
#define DVASPECT_THUMBNAIL 2
#define DVASPECT_ICON 4
#define DVASPECT_DOCPRINT 8

// Storage media (TYMED).
#define TYMED_NULL 0
#define TYMED_HGLOBAL 1
#define TYMED_FILE 2
#define TYMED_ISTREAM 4
#define TYMED_ISTORAGE 8
#define TYMED_GDI 16
#define TYMED_MFPICT 32
#define TYMED_ENHMF 64

// Render options of the creation calls.
#define OLERENDER_NONE 0
#define OLERENDER_DRAW 1
#define OLERENDER_FORMAT 2
#define OLERENDER_ASIS 3

// Advise flags.
#define ADVF_NODATA 1
#define ADVF_PRIMEFIRST 2
#define ADVF_ONLYONCE 4
#define ADVF_DATAONSTOP 64

// Verbs.
#define OLEIVERB_PRIMARY 0
#define OLEIVERB_SHOW (-1)
#define OLEIVERB_OPEN (-2)
#define OLEIVERB_HIDE (-3)
#define OLEIVERB_UIACTIVATE (-4)
#define OLEIVERB_INPLACEACTIVATE (-5)
#define OLEIVERB_DISCARDUNDOSTATE (-6)

// IOleObject::Close options.
#define OLECLOSE_SAVEIFDIRTY 0
#define OLECLOSE_NOSAVE 1
#define OLECLOSE_PROMPTSAVE 2

// Monikers a client site is asked for.
#define OLEGETMONIKER_ONLYIFTHERE 1
#define OLEGETMONIKER_FORCEASSIGN 2
#define OLEWHICHMK_CONTAINER 1
#define OLEWHICHMK_OBJREL 2
#define OLEWHICHMK_OBJFULL 3

// User type forms.
#define USERCLASSTYPE_FULL 1
#define USERCLASSTYPE_SHORT 2
#define USERCLASSTYPE_APPNAME 3

// Misc status bits.
#define OLEMISC_RECOMPOSEONRESIZE 0x1
#define OLEMISC_ONLYICONIC 0x2
#define OLEMISC_INSERTNOTREPLACE 0x4
#define OLEMISC_STATIC 0x8
#define OLEMISC_CANTLINKINSIDE 0x10
#define OLEMISC_CANLINKBYOLE1 0x20
#define OLEMISC_ISLINKOBJECT 0x40
#define OLEMISC_INSIDEOUT 0x80
#define OLEMISC_ACTIVATEWHENVISIBLE 0x100
#define OLEMISC_RENDERINGISDEVICEINDEPENDENT 0x200
#define OLEMISC_INVISIBLEATRUNTIME 0x400
#define OLEMISC_ALWAYSRUN 0x800

// Class contexts.
#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_SERVER (CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER)
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

// Registration of class objects.
#define REGCLS_SINGLEUSE 0
#define REGCLS_MULTIPLEUSE 1
#define REGCLS_MULTI_SEPARATE 2

// OLE results.
#define OLE_S_USEREG_VALUE ((HRESULT)0x00040000)
#define DATA_S_SAMEFORMATETC ((HRESULT)0x00040130)
#define OLE_E_OLEVERB ((HRESULT)0x80040000)
#define OLE_E_ADVISENOTSUPPORTED ((HRESULT)0x80040003)
#define OLE_E_NOCONNECTION ((HRESULT)0x80040004)
#define OLE_E_NOTRUNNING ((HRESULT)0x80040005)
#define OLE_E_NOCACHE ((HRESULT)0x80040006)
#define OLE_E_BLANK ((HRESULT)0x80040007)
#define OLE_E_CANT_BINDTOSOURCE ((HRESULT)0x8004000A)
#define OLE_E_STATIC ((HRESULT)0x8004000B)
#define OLE_S_STATIC ((HRESULT)0x00040001)
#define OLEOBJ_S_CANNOT_DOVERB_NOW ((HRESULT)0x00040181)

// Update options of a link (IOleLink).
#define OLEUPDATE_ALWAYS 1
#define OLEUPDATE_ONCALL 3

// The class of a static metafile picture.
inline constexpr CLSID CLSID_StaticMetafile = {0x00000315, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
#define DV_E_FORMATETC ((HRESULT)0x80040064)
#define DV_E_TYMED ((HRESULT)0x80040069)
#define DV_E_DVASPECT ((HRESULT)0x8004006B)
#define CLIPBRD_E_CANT_OPEN ((HRESULT)0x800401D0)
#define OLEOBJ_E_NOVERBS ((HRESULT)0x80040180)
#define OLEOBJ_E_INVALIDVERB ((HRESULT)0x80040181)
#define OLEOBJ_S_INVALIDVERB ((HRESULT)0x00040180)
#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154)
#define REGDB_E_KEYMISSING ((HRESULT)0x80040152)
#define CO_E_CLASSSTRING ((HRESULT)0x800401F3)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9)
#define MK_E_NOOBJECT ((HRESULT)0x800401E5)
#define MK_E_INVALIDEXTENSION ((HRESULT)0x800401E6)
#define INPLACE_E_NOTUNDOABLE ((HRESULT)0x800401A0)
#define INPLACE_E_NOTOOLSPACE ((HRESULT)0x800401A1)

// ---------------------------------------------------------------- records

typedef struct tagSIZEL {
    LONG cx;
    LONG cy;
} SIZEL, *LPSIZEL;

typedef struct _RECTL {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECTL, *LPRECTL;
typedef const RECTL *LPCRECTL;

typedef WORD CLIPFORMAT;

typedef struct tagDVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
} DVTARGETDEVICE;

struct tagFORMATETC {
    CLIPFORMAT cfFormat;
    DVTARGETDEVICE *ptd;
    DWORD dwAspect;
    LONG lindex;
    DWORD tymed;
};
typedef FORMATETC *LPFORMATETC;

// The data itself. The medium's owner releases it with ReleaseStgMedium:
// a null pUnkForRelease hands the medium over; otherwise that object is
// released instead.
struct tagSTGMEDIUM {
    DWORD tymed;
    union {
        HGLOBAL hGlobal;
        HMETAFILE hMetaFilePict_unused;
        LPOLESTR lpszFileName;
        IStream *pstm;
        IStorage *pstg;
    };
    IUnknown *pUnkForRelease;
};
typedef STGMEDIUM *LPSTGMEDIUM;

// One accelerator table entry set and the frame's description for an
// in-place object.
typedef struct tagOIFI {
    UINT cb;
    BOOL fMDIApp;
    HWND hwndFrame;
    HACCEL haccel;
    UINT cAccelEntries;
} OLEINPLACEFRAMEINFO, *LPOLEINPLACEFRAMEINFO;

// How many menu groups the container and the object contribute to a shared
// in-place menu: file, edit, container, object, window, help.
typedef struct tagOleMenuGroupWidths {
    LONG width[6];
} OLEMENUGROUPWIDTHS, *LPOLEMENUGROUPWIDTHS;
typedef HGLOBAL HOLEMENU;

typedef RECT BORDERWIDTHS;
typedef LPRECT LPBORDERWIDTHS;
typedef LPCRECT LPCBORDERWIDTHS;

// ---------------------------------------------------------------- interfaces

struct IMalloc : IUnknown {
    virtual void *Alloc(size_t cb) = 0;
    virtual void *Realloc(void *pv, size_t cb) = 0;
    virtual void Free(void *pv) = 0;
    virtual size_t GetSize(void *pv) = 0;
    virtual int DidAlloc(void *pv) = 0;
    virtual void HeapMinimize() = 0;

  protected:
    ~IMalloc() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown *pUnkOuter, REFIID riid, void **ppvObject) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;

  protected:
    ~IClassFactory() = default;
};

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID *pClassID) = 0;

  protected:
    ~IPersist() = default;
};

struct IPersistStorage : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage *pStg) = 0;
    virtual HRESULT Load(IStorage *pStg) = 0;
    virtual HRESULT Save(IStorage *pStgSave, BOOL fSameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage *pStgNew) = 0;
    virtual HRESULT HandsOffStorage() = 0;

  protected:
    ~IPersistStorage() = default;
};

struct IPersistFile : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(LPCOLESTR pszFileName, DWORD dwMode) = 0;
    virtual HRESULT Save(LPCOLESTR pszFileName, BOOL fRemember) = 0;
    virtual HRESULT SaveCompleted(LPCOLESTR pszFileName) = 0;
    virtual HRESULT GetCurFile(LPOLESTR *ppszFileName) = 0;

  protected:
    ~IPersistFile() = default;
};

struct IDataObject : IUnknown {
    virtual HRESULT GetData(FORMATETC *pformatetcIn, STGMEDIUM *pmedium) = 0;
    virtual HRESULT GetDataHere(FORMATETC *pformatetc, STGMEDIUM *pmedium) = 0;
    virtual HRESULT QueryGetData(FORMATETC *pformatetc) = 0;
    virtual HRESULT GetCanonicalFormatEtc(FORMATETC *pformatectIn, FORMATETC *pformatetcOut) = 0;
    virtual HRESULT SetData(FORMATETC *pformatetc, STGMEDIUM *pmedium, BOOL fRelease) = 0;
    virtual HRESULT EnumFormatEtc(DWORD dwDirection, IEnumFORMATETC **ppenumFormatEtc) = 0;
    virtual HRESULT DAdvise(FORMATETC *pformatetc, DWORD advf, IAdviseSink *pAdvSink, DWORD *pdwConnection) = 0;
    virtual HRESULT DUnadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumDAdvise(IEnumSTATDATA **ppenumAdvise) = 0;

  protected:
    ~IDataObject() = default;
};

typedef BOOL (*ViewObjectContinue)(ULONG_PTR dwContinue);

struct IViewObject : IUnknown {
    // Draws the aspect into hdcDraw within lprcBounds (logical units of
    // that DC).
    virtual HRESULT Draw(DWORD dwDrawAspect, LONG lindex, void *pvAspect, DVTARGETDEVICE *ptd, HDC hdcTargetDev,
                         HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL lprcWBounds, ViewObjectContinue pfnContinue,
                         ULONG_PTR dwContinue) = 0;
    virtual HRESULT GetColorSet(DWORD dwDrawAspect, LONG lindex, void *pvAspect, DVTARGETDEVICE *ptd, HDC hicTargetDev,
                                tagLOGPALETTE **ppColorSet) = 0;
    virtual HRESULT Freeze(DWORD dwDrawAspect, LONG lindex, void *pvAspect, DWORD *pdwFreeze) = 0;
    virtual HRESULT Unfreeze(DWORD dwFreeze) = 0;
    virtual HRESULT SetAdvise(DWORD aspects, DWORD advf, IAdviseSink *pAdvSink) = 0;
    virtual HRESULT GetAdvise(DWORD *pAspects, DWORD *pAdvf, IAdviseSink **ppAdvSink) = 0;

  protected:
    ~IViewObject() = default;
};

struct IViewObject2 : IViewObject {
    virtual HRESULT GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE *ptd, LPSIZEL lpsizel) = 0;

  protected:
    ~IViewObject2() = default;
};

struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite *pClientSite) = 0;
    virtual HRESULT GetClientSite(IOleClientSite **ppClientSite) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
    virtual HRESULT Close(DWORD dwSaveOption) = 0;
    virtual HRESULT SetMoniker(DWORD dwWhichMoniker, IMoniker *pmk) = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IMoniker **ppmk) = 0;
    virtual HRESULT InitFromData(IDataObject *pDataObject, BOOL fCreation, DWORD dwReserved) = 0;
    virtual HRESULT GetClipboardData(DWORD dwReserved, IDataObject **ppDataObject) = 0;
    virtual HRESULT DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite *pActiveSite, LONG lindex, HWND hwndParent,
                           LPCRECT lprcPosRect) = 0;
    virtual HRESULT EnumVerbs(IEnumOLEVERB **ppEnumOleVerb) = 0;
    virtual HRESULT Update() = 0;
    virtual HRESULT IsUpToDate() = 0;
    virtual HRESULT GetUserClassID(CLSID *pClsid) = 0;
    virtual HRESULT GetUserType(DWORD dwFormOfType, LPOLESTR *pszUserType) = 0;
    virtual HRESULT SetExtent(DWORD dwDrawAspect, SIZEL *psizel) = 0;
    virtual HRESULT GetExtent(DWORD dwDrawAspect, SIZEL *psizel) = 0;
    virtual HRESULT Advise(IAdviseSink *pAdvSink, DWORD *pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **ppenumAdvise) = 0;
    virtual HRESULT GetMiscStatus(DWORD dwAspect, DWORD *pdwStatus) = 0;
    virtual HRESULT SetColorScheme(tagLOGPALETTE *pLogpal) = 0;

  protected:
    ~IOleObject() = default;
};

// An object that starts and stops apart from its existence. Objects of
// this process without it are running as long as they exist.
struct IRunnableObject : IUnknown {
    virtual HRESULT GetRunningClass(LPCLSID lpClsid) = 0;
    virtual HRESULT Run(void *pbc) = 0;
    virtual BOOL IsRunning() = 0;
    virtual HRESULT LockRunning(BOOL fLock, BOOL fLastUnlockCloses) = 0;
    virtual HRESULT SetContainedObject(BOOL fContained) = 0;

  protected:
    ~IRunnableObject() = default;
};

// A linked object's link: its source (a moniker, or its display name),
// update option and binding (IBindCtx in moniker.h).
struct IBindCtx;
struct IOleLink : IUnknown {
    virtual HRESULT SetUpdateOptions(DWORD dwUpdateOpt) = 0;
    virtual HRESULT GetUpdateOptions(DWORD *pdwUpdateOpt) = 0;
    virtual HRESULT SetSourceMoniker(IMoniker *pmk, REFCLSID rclsid) = 0;
    virtual HRESULT GetSourceMoniker(IMoniker **ppmk) = 0;
    virtual HRESULT SetSourceDisplayName(LPCOLESTR pszStatusText) = 0;
    virtual HRESULT GetSourceDisplayName(LPOLESTR *ppszDisplayName) = 0;
    virtual HRESULT BindToSource(DWORD bindflags, IBindCtx *pbc) = 0;
    virtual HRESULT BindIfRunning() = 0;
    virtual HRESULT GetBoundSource(IUnknown **ppunk) = 0;
    virtual HRESULT UnbindSource() = 0;
    virtual HRESULT Update(IBindCtx *pbc) = 0;

  protected:
    ~IOleLink() = default;
};

struct IOleCache : IUnknown {
    virtual HRESULT Cache(FORMATETC *pformatetc, DWORD advf, DWORD *pdwConnection) = 0;
    virtual HRESULT Uncache(DWORD dwConnection) = 0;
    virtual HRESULT EnumCache(IEnumSTATDATA **ppenumSTATDATA) = 0;
    virtual HRESULT InitCache(IDataObject *pDataObject) = 0;
    virtual HRESULT SetData(FORMATETC *pformatetc, STGMEDIUM *pmedium, BOOL fRelease) = 0;

  protected:
    ~IOleCache() = default;
};

struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(HWND *phwnd) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL fEnterMode) = 0;

  protected:
    ~IOleWindow() = default;
};

struct IOleInPlaceObject : IOleWindow {
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;

  protected:
    ~IOleInPlaceObject() = default;
};

struct IOleInPlaceActiveObject : IOleWindow {
    virtual HRESULT TranslateAccelerator(LPMSG lpmsg) = 0;
    virtual HRESULT OnFrameWindowActivate(BOOL fActivate) = 0;
    virtual HRESULT OnDocWindowActivate(BOOL fActivate) = 0;
    virtual HRESULT ResizeBorder(LPCRECT prcBorder, IUnknown *pUIWindow, BOOL fFrameWindow) = 0;
    virtual HRESULT EnableModeless(BOOL fEnable) = 0;

  protected:
    ~IOleInPlaceActiveObject() = default;
};

struct IOleInPlaceUIWindow : IOleWindow {
    virtual HRESULT GetBorder(LPRECT lprectBorder) = 0;
    virtual HRESULT RequestBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
    virtual HRESULT SetBorderSpace(LPCBORDERWIDTHS pborderwidths) = 0;
    virtual HRESULT SetActiveObject(IOleInPlaceActiveObject *pActiveObject, LPCOLESTR pszObjName) = 0;

  protected:
    ~IOleInPlaceUIWindow() = default;
};

struct IOleInPlaceFrame : IOleInPlaceUIWindow {
    virtual HRESULT InsertMenus(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) = 0;
    virtual HRESULT SetMenu(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) = 0;
    virtual HRESULT RemoveMenus(HMENU hmenuShared) = 0;
    virtual HRESULT SetStatusText(LPCOLESTR pszStatusText) = 0;
    virtual HRESULT EnableModeless(BOOL fEnable) = 0;
    virtual HRESULT TranslateAccelerator(LPMSG lpmsg, WORD wID) = 0;

  protected:
    ~IOleInPlaceFrame() = default;
};

struct IOleInPlaceSite : IOleWindow {
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    virtual HRESULT GetWindowContext(IOleInPlaceFrame **ppFrame, IOleInPlaceUIWindow **ppDoc, LPRECT lprcPosRect,
                                     LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) = 0;
    virtual HRESULT Scroll(SIZE scrollExtant) = 0;
    virtual HRESULT OnUIDeactivate(BOOL fUndoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(LPCRECT lprcPosRect) = 0;

  protected:
    ~IOleInPlaceSite() = default;
};
