// ZGLO11 style-pool stream: a pool saved as a run of small little-endian
// records handed to a write callback, and loaded from a read callback.
// Every record: 16-bit type (27 a style record, 10998 the end record),
// 16-bit body length, body.
#pragma once

#include <cstdint>

#include "zglo11/zglo11_services.h"
#include "zglo11/zglo11_styles.h"

#define WSM_REC_STYLE 27
#define WSM_REC_END 10998
#define WSM_REVISION_DATE 19970110u   // written by the layouts with a header
#define WSM_REVISION_FONT21 19961210u // face names lose their prefix word from here
#define WSM_MAX_BODY 88
#define WSM_LAYOUT_NEWEST 4
#define WSM_LAYOUT_CHART 2      // the layout the chart engine writes
#define WSM_LAYOUT_UNREADABLE 3 // its font records would not read back: refused

// Writes the pool (null: the global pool) in layout `index` 0 to 4 (3 is
// refused). 0, or 1 when refused (nothing written).
ZGL_API int32_t WSMSWriteByRevision(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user,
                                    uint32_t index);
ZGL_API int32_t WSMSWrite(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user);
ZGL_API int32_t WSMSWriteIt(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user);
// Reads a pool (null: the global pool). 0, or 1 when the stream ends early,
// holds a record that is not a style record, a body that does not fit, a
// face name without its zero, or an ID its chunk cannot hold; the records
// read before stay.
ZGL_API int32_t WSMSRead(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user);
ZGL_API int32_t WSMSReadIt(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user);
