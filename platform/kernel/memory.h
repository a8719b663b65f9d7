// Global and local memory blocks, and the machine's memory status.
//
// A block is named by a 32-bit handle (HGLOBAL; HLOCAL is the same kind, and
// the Local* calls are the Global* calls under their other names). Unlike the
// original platform a fixed block's handle is not its address: every block,
// fixed or movable, is reached through GlobalLock. A fixed block keeps no lock
// count (GlobalLock gives its address, GlobalUnlock returns FALSE); a movable
// block counts its locks, and its address stays put while it is locked except
// where GlobalReAlloc is told it may move the block (GMEM_MOVEABLE).
//
// A movable block of size 0 is "discarded": it has a handle and no memory,
// and GlobalLock gives null. No single block may exceed kKstMaxBlockSize.
// All calls are thread-safe.
//
// GlobalMemoryStatus reads /proc/meminfo. The environment variable
// KESTRANE_MEMORY_CAP (bytes, or with a K, M or G suffix: "64M") caps both
// the total and the available physical memory it reports, so that tests and
// the sort engine's budget see a predictable figure; it is read at every
// call. Figures above 4 GB are reported as 0xFFFFFFFF.
#pragma once

#include "platform/base/error.h"
#include "platform/base/types.h"

typedef size_t SIZE_T;

// The largest block GlobalAlloc, LocalAlloc and their ReAllocs hand out.
constexpr SIZE_T kKstMaxBlockSize = 0x7FFFFFFF;

// GlobalAlloc / GlobalReAlloc flags.
#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_NOCOMPACT 0x0010
#define GMEM_NODISCARD 0x0020
#define GMEM_ZEROINIT 0x0040
#define GMEM_MODIFY 0x0080
#define GMEM_DISCARDABLE 0x0100
#define GMEM_NOT_BANKED 0x1000
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE 0x2000
#define GMEM_LOWER GMEM_NOT_BANKED
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
// GlobalFlags results.
#define GMEM_DISCARDED 0x4000
#define GMEM_LOCKCOUNT 0x00FF
#define GMEM_INVALID_HANDLE 0x8000

// LocalAlloc / LocalReAlloc flags and LocalFlags results.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_NOCOMPACT 0x0010
#define LMEM_NODISCARD 0x0020
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LMEM_DISCARDABLE 0x0F00
#define LMEM_DISCARDED 0x4000
#define LMEM_LOCKCOUNT 0x00FF
#define LMEM_INVALID_HANDLE 0x8000
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)

// A new block of dwBytes (GMEM_ZEROINIT: cleared). Null with
// ERROR_NOT_ENOUGH_MEMORY when there is no memory or the size is too large.
KST_API HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);

// Resizes a block and returns its handle (the same handle: handles never
// change). New bytes are cleared with GMEM_ZEROINIT. A locked block or a
// fixed block moves only when GMEM_MOVEABLE is given; otherwise growing it
// fails with ERROR_NOT_ENOUGH_MEMORY and the block stays as it was. With
// GMEM_MODIFY only the block's attributes change (GMEM_MOVEABLE,
// GMEM_DISCARDABLE). Size 0 on an unlocked movable block discards it.
KST_API HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);

// Frees a block, locked or not: null on success, the handle with
// ERROR_INVALID_HANDLE when it was not a block.
KST_API HGLOBAL GlobalFree(HGLOBAL hMem);

// The block's address (null for a discarded block); a movable block counts
// one more lock. Null with ERROR_INVALID_HANDLE for a bad handle.
KST_API LPVOID GlobalLock(HGLOBAL hMem);

// Counts one lock less: TRUE while the block stays locked; FALSE with
// NO_ERROR when this was the last lock, with ERROR_NOT_LOCKED when the block
// was not locked (and for a fixed block), with ERROR_INVALID_HANDLE for a bad
// handle.
KST_API BOOL GlobalUnlock(HGLOBAL hMem);

// The block's size in bytes; 0 (with ERROR_INVALID_HANDLE) for a bad handle.
KST_API SIZE_T GlobalSize(HGLOBAL hMem);

// The block whose memory starts at pMem (as GlobalLock gave it); null with
// ERROR_INVALID_HANDLE otherwise.
KST_API HGLOBAL GlobalHandle(LPCVOID pMem);

// The lock count (low byte, at most 255) and GMEM_DISCARDABLE /
// GMEM_DISCARDED; GMEM_INVALID_HANDLE for a bad handle.
KST_API UINT GlobalFlags(HGLOBAL hMem);

KST_API HLOCAL LocalAlloc(UINT uFlags, SIZE_T uBytes);
KST_API HLOCAL LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags);
KST_API HLOCAL LocalFree(HLOCAL hMem);
KST_API LPVOID LocalLock(HLOCAL hMem);
KST_API BOOL LocalUnlock(HLOCAL hMem);
KST_API SIZE_T LocalSize(HLOCAL hMem);
KST_API HLOCAL LocalHandle(LPCVOID pMem);
KST_API UINT LocalFlags(HLOCAL hMem);

typedef struct _MEMORYSTATUS {
    DWORD dwLength;        // sizeof(MEMORYSTATUS), set by the call
    DWORD dwMemoryLoad;    // percent of physical memory in use
    DWORD dwTotalPhys;     // bytes of physical memory
    DWORD dwAvailPhys;     // bytes of physical memory available
    DWORD dwTotalPageFile; // physical memory plus swap
    DWORD dwAvailPageFile;
    DWORD dwTotalVirtual; // the address space a 32-bit program had: 2 GB
    DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

KST_API void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);
