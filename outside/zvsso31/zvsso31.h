// ZVSSO31, the shared application services: service start and end by
// four-character code, named heaps of zero-filled blocks, save and handler
// frames with the assets registered in them, and registry strings.
//
// Callers bind these entries by name at run time (LoadLibraryA("ZVSSO31.DLL")
// and GetProcAddress); the typedefs below are the entries' types.
//
// Frames. A frame is a caller-owned record pushed on the services' frame
// stack by VKESAMSaveBegin or VKESAMHandlerBegin and popped by the matching
// end. Objects registered with VKESAMAssetSave belong to the innermost open
// frame. Frames do not jump: VKESAMException records a code in the innermost
// frame and returns it, and the caller unwinds by returning to the frame's
// owner, which ends it with VKESAMHandlerEnd. What an end releases:
//
//   end                      level 0 assets   level 1 assets
//   VKESAMSaveEnd (normal)   kept (forgotten) destroyed
//   VKESAMHandlerEnd         destroyed        destroyed
//
// Level 0 is the "caller's level" of an object the caller goes on to own: it
// is destroyed only when the frame fails. Level 1 marks a temporary object
// that never outlives its frame. Level 2 (and above) is an object that lives
// until its owner destroys it: no frame records it. Assets are destroyed
// newest first.
//
// Threads: the services keep one frame stack, for the user-interface thread
// that all callers run on; the block and heap tables are guarded.
#pragma once

#include <cstdint>
#include <cstddef>

#include "platform/base/api.h"

// Four-character service codes, each a 32-bit little-endian word.
constexpr uint32_t VkeServiceCode(const char (&c)[5]) {
    return uint32_t(uint8_t(c[0])) | uint32_t(uint8_t(c[1])) << 8 | uint32_t(uint8_t(c[2])) << 16 |
           uint32_t(uint8_t(c[3])) << 24;
}
constexpr uint32_t VKE_SERVICE_MEM = VkeServiceCode("MEM ");
constexpr uint32_t VKE_SERVICE_SAM = VkeServiceCode("SAM ");
constexpr uint32_t VKE_SERVICE_CLS = VkeServiceCode("CLS ");
constexpr uint32_t VKE_SERVICE_FILE = VkeServiceCode("FILE");
constexpr uint32_t VKE_SERVICE_DLIB = VkeServiceCode("DLIB");
constexpr uint32_t VKE_SERVICE_ESTR = VkeServiceCode("ESTR");
constexpr uint32_t VKE_SERVICE_IPC = VkeServiceCode("IPC ");
constexpr uint32_t VKE_SERVICE_PLAT = VkeServiceCode("PLAT");
constexpr uint32_t VKE_SERVICE_INFO = VkeServiceCode("INFO");

// Results.
constexpr int32_t VKE_OK = 0;
constexpr int32_t VKE_ERR_UNKNOWN_SERVICE = -1; // a code that is none of the above
constexpr int32_t VKE_ERR_NOT_STARTED = -2;     // a service ended more often than started
constexpr int32_t VKE_ERR_BAD_ARGUMENT = -3;    // a null or unknown block, heap or frame
constexpr int32_t VKE_ERR_NO_FRAME = -4;        // an end without an open frame, or not the innermost
constexpr int32_t VKE_ERR_NOT_FOUND = -5;       // no such registry value

// Block allocation flags. Every block is zero-filled whatever the flags; the
// bits are accepted for the callers' sake and change nothing else.
constexpr uint32_t VKE_BLK_ZERO = 0x400;
constexpr uint32_t VKE_BLK_SMALL = 0x002;
constexpr uint32_t VKE_BLK_KEEP = 0x001;

// The largest block the services hand out; a larger request gives null.
constexpr uint32_t VKE_BLK_MAX_SIZE = 0x10000000;

// Asset levels (see Frames above).
constexpr int32_t VKE_LEVEL_CALLER = 0;
constexpr int32_t VKE_LEVEL_TEMPORARY = 1;
constexpr int32_t VKE_LEVEL_OWNED = 2;

// A heap: a 32-bit id (0 is none and means the default heap to the block
// calls).
typedef uint32_t VKEHeap;

// A save or handler frame, owned by the caller and kept alive until it ends.
// code is 0 until VKESAMException records one.
struct VKEFrame {
    uint32_t id;   // the services' id of the open frame; 0 when not open
    int32_t code;  // the exception code recorded in the frame
    uint32_t kind; // 1 save frame, 2 handler frame
    uint32_t reserved[9];
};

// The destroy function of an asset.
typedef void (*VKEAssetDestroy)(void *object);

struct VKEInterface;
// Starts a service (nested: each start counts) and answers its object: the
// heap interface for "MEM ", the scripting services' objects for "SAM ",
// "DLIB", "CLS ", "ESTR", "IPC ", "PLAT" and "FILE" (zscript/services.h);
// null, starting nothing, for any other code ("INFO" among them).
KST_API VKEInterface *VKEServiceInit(uint32_t code);
// Ends one start. VKE_OK, VKE_ERR_UNKNOWN_SERVICE, or VKE_ERR_NOT_STARTED
// when the service has no start left.
KST_API int32_t VKEServiceTerm(uint32_t code);
// Reads the string value `name` of the registry key `location` (a path under
// HKEY_CURRENT_USER, else under HKEY_LOCAL_MACHINE) into buffer (size bytes,
// always zero-terminated, cut to fit). Returns the length copied, or
// VKE_ERR_NOT_FOUND / VKE_ERR_BAD_ARGUMENT.
KST_API int32_t VKEServiceGetRegistryString(const char *location, const char *name, char *buffer, uint32_t size);

// Creates a named heap; its id, or 0. flags and level are recorded only.
KST_API VKEHeap VKESAMHeapCreate(uint32_t flags, const char *name, uint32_t level);
// Destroys a heap and frees every block still in it.
KST_API int32_t VKESAMHeapDestroy(VKEHeap heap);
// A zero-filled block of size bytes from heap (0: the default heap); null on
// failure (no memory, size above VKE_BLK_MAX_SIZE, unknown heap).
KST_API void *VKESAMBlkAlloc(VKEHeap heap, uint32_t size, uint32_t flags);
// The size a block was allocated or resized to; 0 for an unknown block.
KST_API uint32_t VKESAMBlkSize(const void *block);
// Resizes a block, keeping its bytes and zero-filling any growth; the new
// block, or null (the old block then stays valid and unchanged).
KST_API void *VKESAMBlkResize(void *block, uint32_t size, uint32_t flags);
// Frees a block. VKE_OK, or VKE_ERR_BAD_ARGUMENT for an unknown block (which
// is left alone).
KST_API int32_t VKESAMBlkFree(void *block);

// Opens a save frame or a handler frame. VKE_OK or VKE_ERR_BAD_ARGUMENT.
KST_API int32_t VKESAMSaveBegin(uint32_t flags, VKEFrame *frame);
KST_API int32_t VKESAMHandlerBegin(uint32_t flags, VKEFrame *frame);
// The normal end of the innermost frame (save or handler): destroys its
// temporary assets, hands its caller-level assets to nothing, pops it.
// Returns the frame's code (0 unless an exception was recorded), or
// VKE_ERR_NO_FRAME when frame is not the innermost open frame.
KST_API int32_t VKESAMSaveEnd(uint32_t flags, VKEFrame *frame);
// Unwinds the innermost frame after an exception: destroys all its assets,
// pops it and returns its code (VKE_ERR_NO_FRAME when none is open).
KST_API int32_t VKESAMHandlerEnd(uint32_t flags);
// Registers object with its destroy function in the innermost frame at level
// (see Frames). VKE_OK; also VKE_OK with nothing recorded when no frame is
// open or level is VKE_LEVEL_OWNED or above.
KST_API int32_t VKESAMAssetSave(void *object, VKEAssetDestroy destroy, int32_t level);
// Records code in the innermost frame and returns it. The caller returns to
// the frame's owner, which ends the frame with VKESAMHandlerEnd.
KST_API int32_t VKESAMException(int32_t code);

// The entries' types, for binding by name.
typedef VKEInterface *(*VKEServiceInitFn)(uint32_t);
typedef int32_t (*VKEServiceTermFn)(uint32_t);
typedef int32_t (*VKEServiceGetRegistryStringFn)(const char *, const char *, char *, uint32_t);
typedef VKEHeap (*VKESAMHeapCreateFn)(uint32_t, const char *, uint32_t);
typedef int32_t (*VKESAMHeapDestroyFn)(VKEHeap);
typedef void *(*VKESAMBlkAllocFn)(VKEHeap, uint32_t, uint32_t);
typedef uint32_t (*VKESAMBlkSizeFn)(const void *);
typedef void *(*VKESAMBlkResizeFn)(void *, uint32_t, uint32_t);
typedef int32_t (*VKESAMBlkFreeFn)(void *);
typedef int32_t (*VKESAMFrameBeginFn)(uint32_t, VKEFrame *);
typedef int32_t (*VKESAMSaveEndFn)(uint32_t, VKEFrame *);
typedef int32_t (*VKESAMHandlerEndFn)(uint32_t);
typedef int32_t (*VKESAMAssetSaveFn)(void *, VKEAssetDestroy, int32_t);
typedef int32_t (*VKESAMExceptionFn)(int32_t);

// The memory manager that the shared-services manager hands to a service's
// message procedure when it asks for a service object: the object's storage
// comes from it and goes back to it.
struct ZSSMEMMGR {
    virtual void *Alloc(uint32_t size) = 0; // null when it has no storage
    virtual void Free(void *block) = 0;

  protected:
    ~ZSSMEMMGR() = default;
};

// A service's registration record, filled by the service's create-instance
// entry: the version (0x10000 is 1.0) and its message procedure.
typedef intptr_t (*VKEServiceMessageProc)(uint32_t message, intptr_t parameter);
struct ZSSServiceRecord {
    uint32_t id;
    uint32_t version;
    VKEServiceMessageProc proc;
};

// ---- The "MEM " interface -------------------------------------------------------
//
// The heap as an interface object, for callers that reach services by
// four-character tag: the object's first word points to a table of entries,
// each a function and an adjustment added to the object's address before the
// call (the function receives the adjusted address first). Slots that the
// interface answers (others are null):
//
//   7   allocate (heap, byte count, flags) -> zero-filled block or null
//   8   size (block) -> bytes, 0 for an unknown block
//   9   reallocate (block, byte count, flags) -> new block or null (old kept)
//   10  free (block)
//   18  debug set-up (0, level, and four values recorded only): a nonzero
//       level turns the checks on, 0 off
//   21  set error handler (handler, context)
//
// With the checks on, a block that the heap never handed out (or already
// took back) given to size, reallocate or free is a heap error: the error
// handler, when set, is called with (heap 0, the block, VKE_ERR_BAD_ARGUMENT),
// and the call then does nothing (size answers 0, reallocate null).
struct VKEInterfaceEntry {
    void (*proc)(void); // cast to the slot's type below
    intptr_t adjust;
};
struct VKEInterface {
    const VKEInterfaceEntry *table;
};

constexpr int VKE_MEM_SLOT_ALLOC = 7;
constexpr int VKE_MEM_SLOT_SIZE = 8;
constexpr int VKE_MEM_SLOT_REALLOC = 9;
constexpr int VKE_MEM_SLOT_FREE = 10;
constexpr int VKE_MEM_SLOT_DEBUG = 18;
constexpr int VKE_MEM_SLOT_ERROR_HANDLER = 21;
constexpr int VKE_MEM_SLOT_COUNT = 22;

typedef int32_t (*VKEHeapErrorHandler)(uint32_t heap, const void *block, int32_t error);
typedef void *(*VKEMemAllocFn)(VKEInterface *self, VKEHeap heap, uint32_t size, uint32_t flags);
typedef uint32_t (*VKEMemSizeFn)(VKEInterface *self, const void *block);
typedef void *(*VKEMemReallocFn)(VKEInterface *self, void *block, uint32_t size, uint32_t flags);
typedef void (*VKEMemFreeFn)(VKEInterface *self, void *block);
typedef void (*VKEMemDebugFn)(VKEInterface *self, uint32_t zero, uint32_t level, uint32_t a, uint32_t b, uint32_t c,
                              uint32_t d);
typedef void (*VKEMemErrorHandlerFn)(VKEInterface *self, VKEHeapErrorHandler handler, void *context);

// The interface object of a service by code: "MEM " gives the heap
// interface above; every other code null. The object lives as long as the
// module.
KST_API VKEInterface *VKEServiceInterface(uint32_t code);
typedef VKEInterface *(*VKEServiceInterfaceFn)(uint32_t);
