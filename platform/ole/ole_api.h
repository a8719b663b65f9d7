// The OLE calls: class objects and the class registry, creating, loading
// and saving embedded objects, running them, and the helpers around them.
//
// Everything is in-process. A class object comes either from
// CoRegisterClassObject in this process or from the in-process module that
// HKEY_CLASSES_ROOT names under "CLSID\{...}\InprocServer32"; such a module
// is loaded by its file name from the program directory only (any
// directory given in the registry is ignored) and must export
// DllGetClassObject. Servers in other processes, and links to other
// programs' documents, do not exist: the calls that would need them answer
// REGDB_E_CLASSNOTREG or E_NOTIMPL.
//
// Objects of this process have no presentation cache of their own: a
// container draws an object through its IViewObject, and the render
// options of the creation calls are accepted and otherwise not used.
#pragma once

#include "platform/ole/ole_interfaces.h"

// ---- Class objects -----------------------------------------------------------

typedef HRESULT (*DllGetClassObjectProc)(REFCLSID rclsid, REFIID riid, void **ppv);

// Makes pUnk the class object of rclsid for this process (AddRef'd) and
// answers a cookie for CoRevokeClassObject. A class registered twice keeps
// its first registration until that is revoked.
KST_API HRESULT CoRegisterClassObject(REFCLSID rclsid, IUnknown *pUnk, DWORD dwClsContext, DWORD flags,
                                      LPDWORD lpdwRegister);
KST_API HRESULT CoRevokeClassObject(DWORD dwRegister);
// The class object of rclsid: a registered one first, then the in-process
// module of the registry. REGDB_E_CLASSNOTREG when there is none,
// CO_E_DLLNOTFOUND when the module is missing, CO_E_ERRORINDLL when it has
// no DllGetClassObject.
KST_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, void *pvReserved, REFIID riid, void **ppv);
KST_API HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown *pUnkOuter, DWORD dwClsContext, REFIID riid, void **ppv);

// The task allocator as an object (the same blocks as CoTaskMemAlloc).
KST_API HRESULT CoGetMalloc(DWORD dwMemContext, IMalloc **ppMalloc);

// Objects of this process have no outside connections: both answer S_OK.
KST_API HRESULT CoDisconnectObject(IUnknown *pUnk, DWORD dwReserved);
KST_API HRESULT CoLockObjectExternal(IUnknown *pUnk, BOOL fLock, BOOL fLastUnlockReleases);

// ---- Class identifiers and the registry ----------------------------------------

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case);
// CO_E_CLASSSTRING for anything else.
KST_API HRESULT CLSIDFromString(LPCOLESTR lpsz, LPCLSID pclsid);
// Writes the braced form (39 characters with the terminator); 0 when cchMax
// is too small, else the count written with the terminator.
KST_API int StringFromGUID2(REFGUID rguid, LPOLESTR lpsz, int cchMax);
// The class of a ProgID ("HKEY_CLASSES_ROOT\<progid>\CLSID");
// CO_E_CLASSSTRING when it has none.
KST_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid);
// The ProgID of a class ("CLSID\{...}\ProgID"), in a task-allocator block;
// REGDB_E_CLASSNOTREG when the class is not registered.
KST_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR *lplpszProgID);
// The class of a file: a compound file's root class; else the class of the
// ProgID that the file's extension names ("HKEY_CLASSES_ROOT\.ext").
// MK_E_INVALIDEXTENSION when neither gives one.
KST_API HRESULT GetClassFile(LPCOLESTR szFilename, CLSID *pclsid);

// The class and user type kept in a storage.
KST_API HRESULT WriteClassStg(IStorage *pStg, REFCLSID rclsid);
KST_API HRESULT ReadClassStg(IStorage *pStg, CLSID *pclsid);

// The registry's description of a class: its user type
// ("CLSID\{...}" default value, or "AuxUserType\<form>"), misc status
// ("MiscStatus", or "MiscStatus\<aspect>") and verbs are read by the
// OleReg* calls. The user type is a task-allocator block.
KST_API HRESULT OleRegGetUserType(REFCLSID clsid, DWORD dwFormOfType, LPOLESTR *pszUserType);
KST_API HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD dwAspect, DWORD *pdwStatus);

// ---- Creating, loading and saving objects ---------------------------------------

// A new object of rclsid: created, given the client site, initialised in
// pStg (IPersistStorage::InitNew) and its class written into pStg.
KST_API HRESULT OleCreate(REFCLSID rclsid, REFIID riid, DWORD renderopt, FORMATETC *pFormatEtc,
                          IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj);
// An object embedded from a file: the file's class (rclsid, or GetClassFile
// when it is CLSID_NULL) is created and initialised in pStg as by OleCreate,
// then reads the file through its IPersistFile.
KST_API HRESULT OleCreateFromFile(REFCLSID rclsid, LPCOLESTR lpszFileName, REFIID riid, DWORD renderopt,
                                  FORMATETC *lpFormatEtc, IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj);
// Objects from transfer data (ole_create_data.cpp). OleQueryCreateFromData:
// S_OK when the data object offers an embedded object ("Embed Source" or
// "Embedded Object", as a storage or the bytes of its compound file),
// OLE_S_STATIC when it offers only a picture (metafile or DIB), else
// S_FALSE. OleCreateFromData copies the embedded object into pStg and loads
// it as OleLoad does; OLE_E_STATIC for a picture alone, DV_E_FORMATETC for
// data without either.
KST_API HRESULT OleQueryCreateFromData(IDataObject *pSrcDataObject);
KST_API HRESULT OleCreateFromData(IDataObject *pSrcDataObj, REFIID riid, DWORD renderopt, FORMATETC *pFormatEtc,
                                  IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj);
// A link to a file of an in-process class (the file's class read by
// GetClassFile, opened through its IPersistFile): the link keeps the file's
// name and the picture its source gives as a metafile, taken again by
// IOleObject::Update or IOleLink::Update, and when an automatic link is
// loaded after its file changed. Its IOleLink gives the source as a file
// moniker; a null source moniker breaks the link and keeps the picture.
// The source opens in no program of its own (DoVerb answers
// OLE_E_CANT_BINDTOSOURCE). MK_E_INVALIDEXTENSION for a file of no class,
// OLE_E_CANT_BINDTOSOURCE when its class cannot read it.
KST_API HRESULT OleCreateLinkToFile(LPCOLESTR lpszFileName, REFIID riid, DWORD renderopt, FORMATETC *lpFormatEtc,
                                    IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj);
// A static picture (class CLSID_StaticMetafile) of the metafile picture
// the data object gives; DV_E_FORMATETC without one. It draws, gives its
// picture back as CF_METAFILEPICT and has no verbs.
KST_API HRESULT OleCreateStaticFromData(IDataObject *pSrcDataObj, REFIID riid, DWORD renderopt, FORMATETC *pFormatEtc,
                                        IOleClientSite *pClientSite, IStorage *pStg, void **ppvObj);
// The object kept in pStg, created by the class written there and loaded
// (IPersistStorage::Load) with the client site set first. Static pictures
// and links (picture_object.cpp) are recognised by their storage.
KST_API HRESULT OleLoad(IStorage *pStg, REFIID riid, IOleClientSite *pClientSite, void **ppvObj);
// The object's class written into pStg, then IPersistStorage::Save.
KST_API HRESULT OleSave(IPersistStorage *pPS, IStorage *pStg, BOOL fSameAsLoad);

// Running: through IRunnableObject when the object has it; otherwise an
// object of this process runs as long as it exists.
KST_API HRESULT OleRun(IUnknown *pUnknown);
KST_API BOOL OleIsRunning(IOleObject *pObject);
KST_API HRESULT OleSetContainedObject(IUnknown *pUnknown, BOOL fContained);

// Draws the aspect of an object through its IViewObject.
KST_API HRESULT OleDraw(IUnknown *pUnk, DWORD dwAspect, HDC hdcDraw, LPCRECT lprcBounds);

// The clipboard as a data object (ole_clipboard.cpp): each format the
// platform clipboard holds in global memory, as a copy of its block, while
// it holds it. No enumerator: callers ask for the formats they want.
KST_API HRESULT OleGetClipboard(IDataObject **ppDataObj);

// Releases what a medium holds (see STGMEDIUM).
KST_API void ReleaseStgMedium(STGMEDIUM *pmedium);
