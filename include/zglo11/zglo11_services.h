// ZGLO11 rendering services: the start and end of the shared services the
// library allocates and frames with, the library loader, and the style
// manager's service object.
#pragma once

#include <cstdint>

#include "outside/zvsso31/zvsso31.h"
#include "platform/base/types.h"
#include "zglo11/zglo11_fixed.h"

// Results of RenderServiceInit.
#define WGL_SERVICES_OK 0
#define WGL_SERVICES_FAILED 1

// Starts the rendering services (nested by a use count): the first start
// loads "ZVSSO31.DLL" and "ZVBKGR.DLL", starts the "MEM ", "SAM " and "CLS "
// services and creates the "Style Heap". 0 on success; 1 when a library is
// missing or the heap cannot be made, after which nothing stays loaded and
// the next start tries again.
ZGL_API int32_t RenderServiceInit(void);
// Ends one start; the last ends the services and frees the libraries.
ZGL_API void RenderServiceTerm(void);
// Loads a library by name, else from the directory of `module`; on failure
// asks the user (abort, retry, ignore). The handle, or null.
ZGL_API HMODULE doLoadLibrary(HMODULE module, const char *name);

// The style manager as a service of the shared-services manager.
#define WSM_SERVICE_VERSION 0x10000u
#define WSM_MSG_QUERY_VERSION 0
#define WSM_MSG_FILL_RECORD 1
#define WSM_MSG_CREATE 2
ZGL_API ZSSServiceRecord *WSMCreateInstance(ZSSServiceRecord *record);
// 0: 1 when the parameter (a version) is above 2, else 0; 1: writes the
// version into the record the parameter points to, 0; 2: a new service
// object on the memory manager the parameter points to (null when it gives
// no storage); anything else: -1.
ZGL_API intptr_t WSM_MessageProc(uint32_t message, intptr_t parameter);

struct WSMStylePool;
struct WSMsStyleData;
struct WSMMultiAttr;
typedef int32_t (*WSMWriteCallback)(void *user, int32_t channel, const void *data, uint32_t size);
typedef int32_t (*WSMReadCallback)(void *user, int32_t channel, void *data, uint32_t size);

// The root of service objects: storage from the memory manager that created
// the object, whose pointer is kept in front of it.
class KST_EXPORT SRVroot {
  public:
    static void *operator new(size_t size, ZSSMEMMGR *manager) noexcept;
    static void operator delete(void *object) noexcept;
    static void operator delete(void *object, ZSSMEMMGR *manager) noexcept;
    virtual ~SRVroot() = default;
};

// The style manager's service object. The style operations act on the pool
// given (or the global pool) without an exception frame.
class KST_EXPORT ZSSiWSM : public SRVroot {
  public:
    explicit ZSSiWSM(ZSSMEMMGR *manager) : manager_(manager) {}
    virtual uint32_t AddRef();
    virtual uint32_t Release();
    virtual int32_t WSMSInit(WSMStylePool **pool);
    virtual int32_t WSMSTerm(WSMStylePool *pool);
    virtual int32_t WSMSApply(WSMStylePool *pool, uint16_t id, WSMsStyleData *data);
    virtual int32_t WSMSCopy(uint16_t id, WSMStylePool *src, WSMStylePool *dst, uint16_t *out, int16_t count,
                             int32_t mode);
    virtual int32_t WSMSElemQuery(WSMStylePool *pool, uint16_t id, int16_t element, uintptr_t *out);
    virtual int32_t WSMSElemSet(WSMStylePool *pool, uint16_t *id, int16_t element, uintptr_t value, uint32_t count);
    virtual int32_t WSMSSubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
    virtual int32_t WSMSUnsubscribe(WSMStylePool *pool, uint16_t id, int16_t count);
    virtual WSMStylePool *WSMSSGetGlobalPool();
    virtual int32_t WSMSWriteIt(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user);
    virtual int32_t WSMSWriteItByRevision(WSMStylePool *pool, int32_t channel, WSMWriteCallback write, void *user,
                                          uint32_t index);
    virtual int32_t WSMSReadIt(WSMStylePool *pool, int32_t channel, WSMReadCallback read, void *user);
    virtual int32_t WSMSUsing(uint16_t id);
    virtual int32_t WSMSClear(WSMStylePool *pool);
    virtual int32_t WSMSFinishResubscribe();
    virtual int32_t WSMSElemSetMulti(WSMStylePool *pool, uint16_t *id, WSMMultiAttr *attrs);
    // Not in the table: always E_NOINTERFACE.
    int32_t GetInterface(const void *service_id, void **out);
    uint16_t RefCount() const { return refs_; }

  private:
    uint16_t refs_ = 0;
    [[maybe_unused]] ZSSMEMMGR *manager_; // the pool it was made in
};
