// The heap library: pools of memory blocks.
//
// A pool is known by a 32-bit reference (never a pointer, so that records
// can keep it in a 32-bit word); 0 is no pool. Blocks come from a pool, are
// resized and freed one by one, and every block still in a pool is freed
// when the pool is destroyed, so a caller can drop a whole set of records at
// once. Any pointer may be asked about: a block that is not one of ours is
// simply "no pool", never a crash.
//
// All calls may be made from any thread; the library serialises them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/api.h"

typedef uint32_t SHPOOL;

// Pool creation flags. 0x8000 asks for a pool that several threads may
// share; every pool here is, so it is accepted and kept.
#define SH_POOL_SHARED 0x8000u

// Allocation flags: SH_ZEROINIT zero-fills a new block (and, on resizing,
// the bytes added); SH_RESIZEABLE is accepted for callers that pass it and
// changes nothing (every block here can be resized). Other bits are ignored.
#define SH_ZEROINIT 0x0001u
#define SH_RESIZEABLE 0x0010u

// A library that uses the heap registers once at start and unregisters at
// its end; the calls only count users (the pools work either way).
// ShRegister returns the number of registered users after the call;
// ShUnregister returns 0, or -1 when nobody was registered.
KST_API int32_t ShRegister(void);
KST_API int32_t ShUnregister(void);

// A new, empty pool, or 0 when no more can be made.
KST_API SHPOOL ShPoolCreate(uint32_t flags);

// Frees the pool and every block in it. 1 on success, 0 for an unknown pool.
KST_API int32_t ShPoolDestroy(SHPOOL pool);

// Compacts the pool (returns unused memory to the system) and reports the
// bytes its live blocks hold now; 0 for an unknown pool.
KST_API size_t ShPoolCompact(SHPOOL pool);

// A block of size bytes (size 0 gives a distinct block of no bytes), or
// null for an unknown pool or when memory is short.
KST_API void *ShAlloc(SHPOOL pool, size_t size, uint32_t flags);

// Resizes a block, possibly moving it; it stays in its pool. Null (and the
// block unchanged) when the block is not one of ours or memory is short.
KST_API void *ShReAlloc(void *block, size_t size, uint32_t flags);

// Frees one block. 1 on success, 0 when the pointer is not a live block.
KST_API int32_t ShFree(void *block);

// The pool that holds a block; 0 when the pointer is not a live block.
KST_API SHPOOL ShPoolOf(const void *block);

// The size a block was allocated or resized to; SIZE_MAX when the pointer is
// not a live block.
KST_API size_t ShBlockSize(const void *block);
