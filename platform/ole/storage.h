// Structured storage: compound files read and written in the published
// compound file binary format.
//
// A compound file is a tree of storages (directories) and streams (files)
// kept inside one file or one byte array (ILockBytes). Roots are opened or
// created by the Stg* calls below; everything under a root is reached through
// IStorage and IStream. Element names are up to 31 wide characters and
// compare without regard to case. An element another program gave the
// empty name is listed, opened, renamed and destroyed by that name, and
// kept when the file is written; new elements cannot take it.
//
// How this implementation behaves, beyond the published interface:
//   - Changes are kept in memory and written out as a whole new compound file
//     (version 3, 512-byte sectors) by Commit, and in direct mode also when the
//     root storage is released. A file is written to a new file beside it and
//     renamed over the old one only when complete, so a failed or interrupted
//     save leaves the old file as it was. A medium-full failure is reported as
//     STG_E_MEDIUMFULL and leaves the storage intact, so the caller can retry.
//   - Everything read is checked; a damaged file gives an STG_E_* result
//     (mostly STG_E_DOCFILECORRUPT or STG_E_INVALIDHEADER), never a crash.
//   - Sub-elements (streams and storages) are opened share-exclusive, as
//     published: an element that is already open cannot be opened again
//     (STG_E_ACCESSDENIED) until it is released.
//   - Share modes of a root on a file are enforced between openers, also
//     between processes, with open-file-description locks.
//   - Opening a version 4 file for writing is allowed; it is written back as
//     version 3.
//   - One compound file (a root and everything opened under it) is used by
//     one thread at a time; reference counts alone are thread-safe.
#pragma once

#include "platform/ole/com.h"

typedef OLECHAR **SNB;

// Access, sharing and creation modes (grfMode).
#define STGM_DIRECT 0x00000000L
#define STGM_TRANSACTED 0x00010000L
#define STGM_SIMPLE 0x08000000L
#define STGM_READ 0x00000000L
#define STGM_WRITE 0x00000001L
#define STGM_READWRITE 0x00000002L
#define STGM_SHARE_DENY_NONE 0x00000040L
#define STGM_SHARE_DENY_READ 0x00000030L
#define STGM_SHARE_DENY_WRITE 0x00000020L
#define STGM_SHARE_EXCLUSIVE 0x00000010L
#define STGM_PRIORITY 0x00040000L
#define STGM_DELETEONRELEASE 0x04000000L
#define STGM_NOSCRATCH 0x00100000L
#define STGM_CREATE 0x00001000L
#define STGM_CONVERT 0x00020000L
#define STGM_FAILIFTHERE 0x00000000L
#define STGM_NOSNAPSHOT 0x00200000L
#define STGM_DIRECT_SWMR 0x00400000L

// Commit flags.
#define STGC_DEFAULT 0
#define STGC_OVERWRITE 1
#define STGC_ONLYIFCURRENT 2
#define STGC_DANGEROUSLYCOMMITMERELYTODISK 4
#define STGC_CONSOLIDATE 8

// Element types in STATSTG.type.
#define STGTY_STORAGE 1
#define STGTY_STREAM 2
#define STGTY_LOCKBYTES 3
#define STGTY_PROPERTY 4

// Stat flags: STATFLAG_NONAME leaves pwcsName null.
#define STATFLAG_DEFAULT 0
#define STATFLAG_NONAME 1
#define STATFLAG_NOOPEN 2

// Seek origins.
#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2

// MoveElementTo flags.
#define STGMOVE_MOVE 0
#define STGMOVE_COPY 1

// Storage results.
#define STG_E_INVALIDFUNCTION ((HRESULT)0x80030001)
#define STG_E_FILENOTFOUND ((HRESULT)0x80030002)
#define STG_E_PATHNOTFOUND ((HRESULT)0x80030003)
#define STG_E_TOOMANYOPENFILES ((HRESULT)0x80030004)
#define STG_E_ACCESSDENIED ((HRESULT)0x80030005)
#define STG_E_INVALIDHANDLE ((HRESULT)0x80030006)
#define STG_E_INSUFFICIENTMEMORY ((HRESULT)0x80030008)
#define STG_E_INVALIDPOINTER ((HRESULT)0x80030009)
#define STG_E_NOMOREFILES ((HRESULT)0x80030012)
#define STG_E_DISKISWRITEPROTECTED ((HRESULT)0x80030013)
#define STG_E_SEEKERROR ((HRESULT)0x80030019)
#define STG_E_WRITEFAULT ((HRESULT)0x8003001D)
#define STG_E_READFAULT ((HRESULT)0x8003001E)
#define STG_E_SHAREVIOLATION ((HRESULT)0x80030020)
#define STG_E_LOCKVIOLATION ((HRESULT)0x80030021)
#define STG_E_FILEALREADYEXISTS ((HRESULT)0x80030050)
#define STG_E_INVALIDPARAMETER ((HRESULT)0x80030057)
#define STG_E_MEDIUMFULL ((HRESULT)0x80030070)
#define STG_E_ABNORMALAPIEXIT ((HRESULT)0x800300FA)
#define STG_E_INVALIDHEADER ((HRESULT)0x800300FB)
#define STG_E_INVALIDNAME ((HRESULT)0x800300FC)
#define STG_E_UNKNOWN ((HRESULT)0x800300FD)
#define STG_E_UNIMPLEMENTEDFUNCTION ((HRESULT)0x800300FE)
#define STG_E_INVALIDFLAG ((HRESULT)0x800300FF)
#define STG_E_INUSE ((HRESULT)0x80030100)
#define STG_E_NOTCURRENT ((HRESULT)0x80030101)
#define STG_E_REVERTED ((HRESULT)0x80030102)
#define STG_E_CANTSAVE ((HRESULT)0x80030103)
#define STG_E_OLDFORMAT ((HRESULT)0x80030104)
#define STG_E_OLDDLL ((HRESULT)0x80030105)
#define STG_E_SHAREREQUIRED ((HRESULT)0x80030106)
#define STG_E_NOTFILEBASEDSTORAGE ((HRESULT)0x80030107)
#define STG_E_EXTANTMARSHALLINGS ((HRESULT)0x80030108)
#define STG_E_DOCFILECORRUPT ((HRESULT)0x80030109)
#define STG_E_BADBASEADDRESS ((HRESULT)0x80030110)
#define STG_E_INCOMPLETE ((HRESULT)0x80030201)
#define STG_E_TERMINATED ((HRESULT)0x80030202)
#define STG_S_CONVERTED ((HRESULT)0x00030200)
#define STG_S_BLOCK ((HRESULT)0x00030201)
#define STG_S_RETRYNOW ((HRESULT)0x00030202)
#define STG_S_MONITORING ((HRESULT)0x00030203)

// {0000000A-0000-0000-C000-000000000046} and its neighbours.
inline constexpr IID IID_ILockBytes = {0x0000000A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStorage = {0x0000000B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IStream = {0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IEnumSTATSTG = {0x0000000D, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {0C733A30-2A1C-11CE-ADE5-00AA0044773D}
inline constexpr IID IID_ISequentialStream = {
    0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};

// What Stat answers about a storage, stream or byte array. pwcsName comes
// from the task allocator (CoTaskMemFree) unless STATFLAG_NONAME was given.
typedef struct tagSTATSTG {
    LPOLESTR pwcsName;
    DWORD type;
    ULARGE_INTEGER cbSize;
    FILETIME mtime;
    FILETIME ctime;
    FILETIME atime;
    DWORD grfMode;
    DWORD grfLocksSupported;
    CLSID clsid;
    DWORD grfStateBits;
    DWORD reserved;
} STATSTG;

struct ISequentialStream : IUnknown {
    virtual HRESULT Read(void *pv, ULONG cb, ULONG *pcbRead) = 0;
    virtual HRESULT Write(const void *pv, ULONG cb, ULONG *pcbWritten) = 0;
};

struct IStream : ISequentialStream {
    virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER *plibNewPosition) = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
    virtual HRESULT CopyTo(IStream *pstm, ULARGE_INTEGER cb, ULARGE_INTEGER *pcbRead, ULARGE_INTEGER *pcbWritten) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT Stat(STATSTG *pstatstg, DWORD grfStatFlag) = 0;
    virtual HRESULT Clone(IStream **ppstm) = 0;
};
typedef IStream *LPSTREAM;

struct IEnumSTATSTG : IUnknown {
    virtual HRESULT Next(ULONG celt, STATSTG *rgelt, ULONG *pceltFetched) = 0;
    virtual HRESULT Skip(ULONG celt) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumSTATSTG **ppenum) = 0;
};

struct IStorage : IUnknown {
    virtual HRESULT CreateStream(const OLECHAR *pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                 IStream **ppstm) = 0;
    virtual HRESULT OpenStream(const OLECHAR *pwcsName, void *reserved1, DWORD grfMode, DWORD reserved2,
                               IStream **ppstm) = 0;
    virtual HRESULT CreateStorage(const OLECHAR *pwcsName, DWORD grfMode, DWORD reserved1, DWORD reserved2,
                                  IStorage **ppstg) = 0;
    virtual HRESULT OpenStorage(const OLECHAR *pwcsName, IStorage *pstgPriority, DWORD grfMode, SNB snbExclude,
                                DWORD reserved, IStorage **ppstg) = 0;
    virtual HRESULT CopyTo(DWORD ciidExclude, const IID *rgiidExclude, SNB snbExclude, IStorage *pstgDest) = 0;
    virtual HRESULT MoveElementTo(const OLECHAR *pwcsName, IStorage *pstgDest, const OLECHAR *pwcsNewName,
                                  DWORD grfFlags) = 0;
    virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
    virtual HRESULT Revert() = 0;
    virtual HRESULT EnumElements(DWORD reserved1, void *reserved2, DWORD reserved3, IEnumSTATSTG **ppenum) = 0;
    virtual HRESULT DestroyElement(const OLECHAR *pwcsName) = 0;
    virtual HRESULT RenameElement(const OLECHAR *pwcsOldName, const OLECHAR *pwcsNewName) = 0;
    virtual HRESULT SetElementTimes(const OLECHAR *pwcsName, const FILETIME *pctime, const FILETIME *patime,
                                    const FILETIME *pmtime) = 0;
    virtual HRESULT SetClass(REFCLSID clsid) = 0;
    virtual HRESULT SetStateBits(DWORD grfStateBits, DWORD grfMask) = 0;
    virtual HRESULT Stat(STATSTG *pstatstg, DWORD grfStatFlag) = 0;
};
typedef IStorage *LPSTORAGE;

// A byte array that a compound file can live in.
struct ILockBytes : IUnknown {
    virtual HRESULT ReadAt(ULARGE_INTEGER ulOffset, void *pv, ULONG cb, ULONG *pcbRead) = 0;
    virtual HRESULT WriteAt(ULARGE_INTEGER ulOffset, const void *pv, ULONG cb, ULONG *pcbWritten) = 0;
    virtual HRESULT Flush() = 0;
    virtual HRESULT SetSize(ULARGE_INTEGER cb) = 0;
    virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
    virtual HRESULT Stat(STATSTG *pstatstg, DWORD grfStatFlag) = 0;
};

// Creates a compound file. pwcsName null makes a nameless temporary file in
// the temporary directory that is deleted when the root is released.
// Without STGM_CREATE an existing file gives STG_E_FILEALREADYEXISTS; with
// it, the existing file is replaced when the new one is first written out.
KST_API HRESULT StgCreateDocfile(const OLECHAR *pwcsName, DWORD grfMode, DWORD reserved, IStorage **ppstgOpen);
// Opens a compound file. A missing file gives STG_E_FILENOTFOUND, a file that
// is not a compound file STG_E_FILEALREADYEXISTS (as published), a damaged one
// STG_E_DOCFILECORRUPT or STG_E_INVALIDHEADER.
KST_API HRESULT StgOpenStorage(const OLECHAR *pwcsName, IStorage *pstgPriority, DWORD grfMode, SNB snbExclude,
                               DWORD reserved, IStorage **ppstgOpen);
// S_OK when the file starts like a compound file, S_FALSE when not,
// STG_E_FILENOTFOUND when it is missing.
KST_API HRESULT StgIsStorageFile(const OLECHAR *pwcsName);
KST_API HRESULT StgIsStorageILockBytes(ILockBytes *plkbyt);
// Creates a compound file in a byte array. STGM_CONVERT keeps the array's
// previous bytes in the stream "CONTENTS" and answers STG_S_CONVERTED.
KST_API HRESULT StgCreateDocfileOnILockBytes(ILockBytes *plkbyt, DWORD grfMode, DWORD reserved, IStorage **ppstgOpen);
KST_API HRESULT StgOpenStorageOnILockBytes(ILockBytes *plkbyt, IStorage *pstgPriority, DWORD grfMode, SNB snbExclude,
                                           DWORD reserved, IStorage **ppstgOpen);
