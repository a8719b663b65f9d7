// What a server of embedded objects needs from the OLE layer: format and
// advise enumerators, the advise holders that keep a server's sinks, the
// running-object table, strong external connections, the registry's format
// list of a class, and the OLE clipboard (putting a data object's formats
// on the platform clipboard).
//
// Everything stays in this process (README.md): the running-object table
// is a list of this process's registrations, and OleSetClipboard renders
// every format of the data object at once (no delayed rendering), a
// storage as the bytes of its compound file.
#pragma once

#include "platform/ole/automation.h"
#include "platform/ole/moniker.h"
#include "platform/ole/ole_interfaces.h"

inline constexpr IID IID_IEnumFORMATETC = {0x00000103, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumSTATDATA = {0x00000105, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IRunningObjectTable = {0x00000010, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IExternalConnection = {0x00000019, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleAdviseHolder = {0x00000111, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IDataAdviseHolder = {0x00000110, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Directions of a format enumeration.
#define DATADIR_GET 1
#define DATADIR_SET 2

// Kinds of external connection.
#define EXTCONN_STRONG 0x0001
#define EXTCONN_WEAK 0x0002
#define EXTCONN_CALLABLE 0x0004

#define OLE_S_USEREG ((HRESULT)0x00040000)
#define OLE_E_PROMPTSAVECANCELLED ((HRESULT)0x8004000C)
#define STG_S_CONVERTED_UNUSED 0
#define ROTFLAGS_REGISTRATIONKEEPSALIVE 0x1

struct tagSTATDATA {
    FORMATETC formatetc;
    DWORD advf;
    IAdviseSink *pAdvSink;
    DWORD dwConnection;
};
typedef tagSTATDATA STATDATA;

struct IEnumFORMATETC : IUnknown {
    virtual HRESULT Next(ULONG celt, FORMATETC *rgelt, ULONG *pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumFORMATETC **ppenum) = 0;

  protected:
    ~IEnumFORMATETC() = default;
};

struct IEnumSTATDATA : IUnknown {
    virtual HRESULT Next(ULONG celt, STATDATA *rgelt, ULONG *pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATDATA **ppenum) = 0;

  protected:
    ~IEnumSTATDATA() = default;
};

struct IOleAdviseHolder : IUnknown {
    virtual HRESULT Advise(IAdviseSink *pAdvise, DWORD *pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **ppenumAdvise) = 0;
    virtual HRESULT SendOnRename(IMoniker *pmk) = 0;
    virtual HRESULT SendOnSave() = 0;
    virtual HRESULT SendOnClose() = 0;

  protected:
    ~IOleAdviseHolder() = default;
};

struct IDataAdviseHolder : IUnknown {
    virtual HRESULT Advise(IDataObject *pDataObject, FORMATETC *pFetc, DWORD advf, IAdviseSink *pAdvise,
                           DWORD *pdwConnection) = 0;
    virtual HRESULT Unadvise(DWORD dwConnection) = 0;
    virtual HRESULT EnumAdvise(IEnumSTATDATA **ppenumAdvise) = 0;
    virtual HRESULT SendOnDataChange(IDataObject *pDataObject, DWORD dwReserved, DWORD advf) = 0;

  protected:
    ~IDataAdviseHolder() = default;
};

struct IExternalConnection : IUnknown {
    virtual DWORD AddConnection(DWORD extconn, DWORD reserved) = 0;
    virtual DWORD ReleaseConnection(DWORD extconn, DWORD reserved, BOOL fLastReleaseCloses) = 0;

  protected:
    ~IExternalConnection() = default;
};

// The process's running objects. Monikers are compared by identity: the
// table never calls them.
struct IRunningObjectTable : IUnknown {
    virtual HRESULT Register(DWORD grfFlags, IUnknown *punkObject, IMoniker *pmkObjectName, DWORD *pdwRegister) = 0;
    virtual HRESULT Revoke(DWORD dwRegister) = 0;
    virtual HRESULT IsRunning(IMoniker *pmkObjectName) = 0;
    virtual HRESULT GetObject(IMoniker *pmkObjectName, IUnknown **ppunkObject) = 0;
    virtual HRESULT NoteChangeTime(DWORD dwRegister, FILETIME *pfiletime) = 0;
    virtual HRESULT GetTimeOfLastChange(IMoniker *pmkObjectName, FILETIME *pfiletime) = 0;
    virtual HRESULT EnumRunning(void **ppenumMoniker) = 0;

  protected:
    ~IRunningObjectTable() = default;
};

// The holders keep their sinks with a reference each; connections count
// from 1.
KST_API HRESULT CreateOleAdviseHolder(IOleAdviseHolder **ppOAHolder);
KST_API HRESULT CreateDataAdviseHolder(IDataAdviseHolder **ppDAHolder);

// An enumerator over a copy of the records (target devices are not kept).
KST_API HRESULT CreateFormatEnumerator(UINT cfmtetc, const FORMATETC *rgfmtetc, IEnumFORMATETC **ppenumfmtetc);

KST_API HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable **pprot);
KST_API HRESULT CoFileTimeNow(FILETIME *lpFileTime);

// The class's formats for a direction, from "CLSID\{...}\DataFormats\GetSet\<n>"
// (each "format,aspect,media,direction"; the format a number or a
// registered name); REGDB_E_CLASSNOTREG for an unknown class,
// OLE_E_NOTRUNNING never.
KST_API HRESULT OleRegEnumFormatEtc(REFCLSID clsid, DWORD dwDirection, IEnumFORMATETC **ppenum);

// Puts every format the data object enumerates on the platform clipboard,
// rendered now: global memory as it is, a storage as its compound file's
// bytes, a stream as its bytes, a metafile picture as its block. A null
// object empties the clipboard. The clipboard keeps the object until the
// next call (OleFlushClipboard lets it go, leaving the data).
KST_API HRESULT OleSetClipboard(IDataObject *pDataObj);
KST_API HRESULT OleFlushClipboard();
// S_OK while pDataObj is the object of the last OleSetClipboard.
KST_API HRESULT OleIsCurrentClipboard(IDataObject *pDataObj);
