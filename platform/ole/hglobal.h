// Byte arrays and streams on global memory blocks.
//
// CreateILockBytesOnHGlobal makes an ILockBytes whose bytes are a global
// memory block: the whole block (GlobalSize) at first, grown and shrunk with
// GlobalReAlloc as the array is resized. With hGlobal null a new empty block
// is made. With fDeleteOnRelease the block is freed when the array is
// released; otherwise it stays with the caller, who gets it back with
// GetHGlobalFromILockBytes (for example after committing a storage on it).
#pragma once

#include "platform/ole/storage.h"

KST_API HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, ILockBytes **pplkbyt);
// The block under an array made by CreateILockBytesOnHGlobal; E_INVALIDARG
// for any other array.
KST_API HRESULT GetHGlobalFromILockBytes(ILockBytes *plkbyt, HGLOBAL *phglobal);

// A stream on a global memory block: the whole block (GlobalSize) at first,
// grown and shrunk with GlobalReAlloc as the stream is written or resized.
// With hGlobal null a new empty block is made. With fDeleteOnRelease the
// block is freed when the stream and all its clones are released.
KST_API HRESULT CreateStreamOnHGlobal(HGLOBAL hGlobal, BOOL fDeleteOnRelease, LPSTREAM *ppstm);
// The block under a stream made by CreateStreamOnHGlobal (or a clone of
// one); E_INVALIDARG for any other stream.
KST_API HRESULT GetHGlobalFromStream(IStream *pstm, HGLOBAL *phglobal);
