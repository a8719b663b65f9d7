// Monikers and bind contexts: file monikers, item monikers and generic
// composites, display names parsed into them, and their binding.
//
// What this implementation does:
// - A file moniker names a path; its display name is the path. It binds by
//   the file's class (GetClassFile): an object of that class is made
//   in-process, loaded from the file through its IPersistFile and asked for
//   the interface. A path whose class is unknown gives MK_E_INVALIDEXTENSION.
// - An item moniker names an item with its delimiter; its display name is
//   the delimiter followed by the item. It binds through the object its
//   left part bound to, asked for IOleItemContainer; without one it gives
//   MK_E_NOOBJECT.
// - A generic composite holds a left and a right part (each itself a
//   moniker); its display name is the two display names one after the
//   other. It binds its right part with its left part as the left.
// - MkParseDisplayName reads "path" or "path!item!item...": the file part
//   up to the first "!", each "!" starting an item; it never reads past the
//   name's terminating zero.
// - A bind context keeps the objects registered with it (released by
//   ReleaseBoundObjects or its own release) and its bind options; it has
//   no running object table and no object parameters (E_NOTIMPL).
// Streams of monikers are not written or read (E_NOTIMPL): they live only
// while a link is being changed.
#pragma once

#include "platform/ole/ole_interfaces.h"

struct IBindCtx;
struct IEnumMoniker;
struct IRunningObjectTable;
struct IEnumString;

inline constexpr IID IID_IBindCtx = {0x0000000E, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IPersistStream = {0x00000109, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IParseDisplayName = {0x0000011A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleContainer = {0x0000011B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleItemContainer = {0x0000011C, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Kinds of the system's monikers (IMoniker::IsSystemMoniker).
#define MKSYS_NONE 0
#define MKSYS_GENERICCOMPOSITE 1
#define MKSYS_FILEMONIKER 2
#define MKSYS_ITEMMONIKER 4

#define MK_E_UNAVAILABLE ((HRESULT)0x800401E3)
#define MK_E_SYNTAX ((HRESULT)0x800401E4)
#define MK_E_NOTBINDABLE ((HRESULT)0x800401E8)

typedef struct tagBIND_OPTS {
    DWORD cbStruct;
    DWORD grfFlags;
    DWORD grfMode;
    DWORD dwTickCountDeadline;
} BIND_OPTS;

struct IBindCtx : IUnknown {
    virtual HRESULT RegisterObjectBound(IUnknown *punk) = 0;
    virtual HRESULT RevokeObjectBound(IUnknown *punk) = 0;
    virtual HRESULT ReleaseBoundObjects() = 0;
    virtual HRESULT SetBindOptions(BIND_OPTS *pbindopts) = 0;
    virtual HRESULT GetBindOptions(BIND_OPTS *pbindopts) = 0;
    virtual HRESULT GetRunningObjectTable(IRunningObjectTable **pprot) = 0;
    virtual HRESULT RegisterObjectParam(LPOLESTR pszKey, IUnknown *punk) = 0;
    virtual HRESULT GetObjectParam(LPOLESTR pszKey, IUnknown **ppunk) = 0;
    virtual HRESULT EnumObjectParam(IEnumString **ppenum) = 0;
    virtual HRESULT RevokeObjectParam(LPOLESTR pszKey) = 0;

  protected:
    ~IBindCtx() = default;
};

struct IPersistStream : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream *pStm) = 0;
    virtual HRESULT Save(IStream *pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER *pcbSize) = 0;

  protected:
    ~IPersistStream() = default;
};

struct IMoniker : IPersistStream {
    virtual HRESULT BindToObject(IBindCtx *pbc, IMoniker *pmkToLeft, REFIID riidResult, void **ppvResult) = 0;
    virtual HRESULT BindToStorage(IBindCtx *pbc, IMoniker *pmkToLeft, REFIID riid, void **ppvObj) = 0;
    virtual HRESULT Reduce(IBindCtx *pbc, DWORD dwReduceHowFar, IMoniker **ppmkToLeft, IMoniker **ppmkReduced) = 0;
    virtual HRESULT ComposeWith(IMoniker *pmkRight, BOOL fOnlyIfNotGeneric, IMoniker **ppmkComposite) = 0;
    virtual HRESULT Enum(BOOL fForward, IEnumMoniker **ppenumMoniker) = 0;
    virtual HRESULT IsEqual(IMoniker *pmkOtherMoniker) = 0;
    virtual HRESULT Hash(DWORD *pdwHash) = 0;
    virtual HRESULT IsRunning(IBindCtx *pbc, IMoniker *pmkToLeft, IMoniker *pmkNewlyRunning) = 0;
    virtual HRESULT GetTimeOfLastChange(IBindCtx *pbc, IMoniker *pmkToLeft, FILETIME *pFileTime) = 0;
    virtual HRESULT Inverse(IMoniker **ppmk) = 0;
    virtual HRESULT CommonPrefixWith(IMoniker *pmkOther, IMoniker **ppmkPrefix) = 0;
    virtual HRESULT RelativePathTo(IMoniker *pmkOther, IMoniker **ppmkRelPath) = 0;
    virtual HRESULT GetDisplayName(IBindCtx *pbc, IMoniker *pmkToLeft, LPOLESTR *ppszDisplayName) = 0;
    virtual HRESULT ParseDisplayName(IBindCtx *pbc, IMoniker *pmkToLeft, LPOLESTR pszDisplayName, ULONG *pchEaten,
                                     IMoniker **ppmkOut) = 0;
    virtual HRESULT IsSystemMoniker(DWORD *pdwMksys) = 0;

  protected:
    ~IMoniker() = default;
};

// The container side of item monikers: an object that parses its items'
// names and hands the items out.
struct IEnumUnknown;

struct IParseDisplayName : IUnknown {
    virtual HRESULT ParseDisplayName(IBindCtx *pbc, LPOLESTR pszDisplayName, ULONG *pchEaten, IMoniker **ppmkOut) = 0;

  protected:
    ~IParseDisplayName() = default;
};

struct IOleContainer : IParseDisplayName {
    virtual HRESULT EnumObjects(DWORD grfFlags, IEnumUnknown **ppenum) = 0;
    virtual HRESULT LockContainer(BOOL fLock) = 0;

  protected:
    ~IOleContainer() = default;
};

struct IOleItemContainer : IOleContainer {
    virtual HRESULT GetObject(LPOLESTR pszItem, DWORD dwSpeedNeeded, IBindCtx *pbc, REFIID riid, void **ppvObject) = 0;
    virtual HRESULT GetObjectStorage(LPOLESTR pszItem, IBindCtx *pbc, REFIID riid, void **ppvStorage) = 0;
    virtual HRESULT IsRunning(LPOLESTR pszItem) = 0;

  protected:
    ~IOleItemContainer() = default;
};

KST_API HRESULT CreateBindCtx(DWORD reserved, IBindCtx **ppbc);
KST_API HRESULT CreateFileMoniker(LPCOLESTR lpszPathName, IMoniker **ppmk);
KST_API HRESULT CreateItemMoniker(LPCOLESTR lpszDelim, LPCOLESTR lpszItem, IMoniker **ppmk);
// The composite of two monikers; either may be null (the other is then the
// answer, AddRef'd).
KST_API HRESULT CreateGenericComposite(IMoniker *pmkFirst, IMoniker *pmkRest, IMoniker **ppmkComposite);
KST_API HRESULT MkParseDisplayName(IBindCtx *pbc, LPCOLESTR szUserName, ULONG *pchEaten, IMoniker **ppmk);
// Our own, for callers that look at a composite: its left and right parts
// (AddRef'd); E_INVALIDARG for another kind of moniker.
KST_API HRESULT KstMonikerParts(IMoniker *pmk, IMoniker **ppmkLeft, IMoniker **ppmkRight);
