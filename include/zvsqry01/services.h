// Services of the data-access library that the host, the drivers and the
// extension modules use: numbered sub-heaps, temporary-file slots, byte-range
// locks with retry, file names and data-source paths.
#pragma once

#include <cstdint>

#include "platform/base/api.h"
#include "platform/base/types.h"

// ---------------------------------------------------------------------------
// Sub-heaps: private heaps created and destroyed as a whole, each known by a
// 16-bit number (1 or more; 0 = no heap).

// Flags of SubAlloc and SubReAlloc; other bits are dropped.
enum : uint32_t { kSubZeroFill = 0x40, kSubFlag10 = 0x10 };

KST_API uint16_t AllocSubSeg(uint16_t tag, uint16_t value); // 0 when no heap could be made
KST_API void *SubAlloc(uint32_t flags, uint32_t size, uint16_t heap);
KST_API void *SubReAlloc(void *block, uint32_t size, uint32_t flags); // may move; null on failure
KST_API uint16_t SubSeg(const void *block);                           // the heap holding the block, 0 when none
KST_API uint32_t SubCompact(uint32_t ignored, uint16_t heap);
KST_API int32_t DisposeSubSeg(uint16_t heap); // frees the heap with all its blocks

// ---------------------------------------------------------------------------
// Temporary-file slots: at most FMInit(n) temporary files open at once (30
// when made on first use). When every slot is taken, the least used slot
// whose file may be closed is closed through its owner's callback.

typedef int32_t (*FMCloseFn)(void *ownerData); // 0 or an error

KST_API int32_t FMInit(int32_t slots); // 0, -1000 or a close callback's error; FMInit(0) only releases
KST_API int32_t FMGetFree(FMCloseFn close, void *ownerData, int32_t keep); // slot or error (-5002: none free)
KST_API void FMSetValue(int32_t slot, FMCloseFn close, void *ownerData);
KST_API void FMInc(int32_t slot);    // the slot was used: close it later
KST_API void FMFree(int32_t slot);   // the slot is free again (no callback)
KST_API int32_t FMDeselectAll(void); // closes every taken slot's file
KST_API int32_t FMExit(void);

// ---------------------------------------------------------------------------
// Byte-range locks: flock retries a locked range every 300 ms within the
// library's lock-wait budget (500 ms: three attempts) and then answers 33
// (ERROR_LOCK_VIOLATION); other platform errors come back at once.

KST_API int32_t flock(HANDLE file, uint32_t offset, uint32_t length) KST_LINK_NAME("zvsqry01_flock");
KST_API int32_t fulock(HANDLE file, uint32_t offset, uint32_t length);
KST_API uint32_t waitmsec(uint32_t milliseconds); // sleeps; returns the last tick count read

// ---------------------------------------------------------------------------
// File names and data-source paths. Path buffers are MAX_PATH bytes unless
// stated; both "\" and "/" separate directories.

// Replaces path's file-name part by prefix + a 16-bit hexadecimal number +
// "." + extension, and creates that file empty (so the name is reserved).
// path is a buffer of pathSize bytes; a name that does not fit is -1010.
// 0, or -5015, -1000, -6, -33, -1010 (no free name after 500 tries).
KST_API int32_t dtempName(char *path, uint32_t pathSize, const char *prefix, const char *extension);
// The file-name part of path (a pointer into it).
KST_API char *dfind_fname(char *path);
// Copies name to out with its extension replaced by (or, without one,
// extended by) extension, which includes its dot. out holds MAX_PATH bytes;
// a longer result is cut.
KST_API void dname_full(char *out, const char *name, const char *extension);
// Splits a data source's path into location and table by the driver's kind.
// location holds a category name on entry (or is empty); spare, location and
// table are buffers of size bytes each. A part that does not fit is -2008
// with all three left empty (a cut name could name another table).
KST_API int32_t opsav_ParsePath(int32_t driver, const char *path, char *spare, char *location, char *table,
                                uint32_t size);
