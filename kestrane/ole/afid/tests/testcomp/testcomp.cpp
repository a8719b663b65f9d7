// The test component (AFIDTEST.DLL and its variants): the twelve required
// "Lib" entries, the optional ones with TESTCOMP_OPTIONAL_ENTRIES, LibClose
// left out with TESTCOMP_NO_CLOSE. Its data is a short text it reads and
// writes through the host's stream services; its instance block comes from
// the host's memory services.
#include "kestrane/ole/afid/tests/testcomp/testcomp.h"

#include <algorithm>
#include <cstring>

namespace {

TestCompShared g_shared;

typedef uintptr_t (*AllocFn)(uintptr_t, uint32_t);
typedef void *(*LockFn)(uintptr_t, uintptr_t);

bool Services(uintptr_t host, ChtHostCallback callback, const uint32_t *ids, ChtHostServiceFn *out) {
    return callback(host, CHT_HOST_SERVICES, reinterpret_cast<intptr_t>(ids), reinterpret_cast<intptr_t>(out)) != 0;
}

int32_t ReadStored(TestCompInstance *t) {
    const uint32_t ids[] = {CHT_SVC_OPEN_READ, CHT_SVC_READ, CHT_SVC_CLOSE, 0};
    ChtHostServiceFn fns[3] = {};
    if (!Services(t->host, t->callback, ids, fns) || !fns[0] || !fns[1] || !fns[2])
        return CHT_LIB_CANNOT_READ;
    const intptr_t token = reinterpret_cast<ChtSvcOpenFn>(fns[0])(t->host);
    if (token <= 0)
        return CHT_LIB_CANNOT_READ;
    const int32_t got = reinterpret_cast<ChtSvcReadFn>(fns[1])(t->host, token, t->data, TESTCOMP_DATA_BYTES - 1);
    reinterpret_cast<ChtSvcCloseFn>(fns[2])(t->host, token);
    if (got < 0)
        return CHT_LIB_CANNOT_READ;
    t->length = got;
    t->data[got] = 0;
    g_shared.read_bytes = got;
    return CHT_LIB_OK;
}

int32_t WriteData(TestCompInstance *t) {
    const uint32_t ids[] = {CHT_SVC_OPEN_WRITE, CHT_SVC_WRITE, CHT_SVC_CLOSE, 0};
    ChtHostServiceFn fns[3] = {};
    if (!Services(t->host, t->callback, ids, fns) || !fns[0] || !fns[1] || !fns[2])
        return CHT_LIB_CANNOT_WRITE;
    const intptr_t token = reinterpret_cast<ChtSvcOpenFn>(fns[0])(t->host);
    if (token <= 0)
        return CHT_LIB_CANNOT_WRITE;
    const int32_t put = reinterpret_cast<ChtSvcWriteFn>(fns[1])(t->host, token, t->data, t->length);
    reinterpret_cast<ChtSvcCloseFn>(fns[2])(t->host, token);
    return put == t->length ? CHT_LIB_OK : CHT_LIB_CANNOT_WRITE;
}

TestCompInstance *Of(ChtInstance *instance) { return reinterpret_cast<TestCompInstance *>(instance); }

} // namespace

KST_API TestCompShared *TestCompSharedState(void) { return &g_shared; }

KST_API uintptr_t LibCreate(uintptr_t, uintptr_t host, ChtHostCallback callback) {
    const uint32_t ids[] = {CHT_SVC_ALLOC, CHT_SVC_LOCK, 0};
    ChtHostServiceFn fns[2] = {};
    if (!callback || !Services(host, callback, ids, fns) || !fns[0] || !fns[1])
        return 0;
    const uintptr_t handle = reinterpret_cast<AllocFn>(fns[0])(host, sizeof(TestCompInstance));
    auto *t = handle ? static_cast<TestCompInstance *>(reinterpret_cast<LockFn>(fns[1])(host, handle)) : nullptr;
    if (!t)
        return 0;
    std::memset(t, 0, sizeof *t);
    t->host = host;
    t->callback = callback;
    t->version = 1;
    t->length = 3;
    std::memcpy(t->data, "new", 4);
    g_shared.creates += 1;
    return handle;
}

KST_API int32_t LibDestroy(ChtInstance *instance) {
    if (instance && g_shared.destroys < int(sizeof g_shared.destroyed) - 1)
        g_shared.destroyed[g_shared.destroys] = Of(instance)->data[0];
    g_shared.destroys += 1;
    return CHT_LIB_OK;
}

KST_API int32_t LibActivate(ChtInstance *instance, int32_t mode) {
    TestCompInstance *t = Of(instance);
    g_shared.activates += 1;
    g_shared.last_activate_kind = mode;
    if (g_shared.activate_request)
        t->callback(t->host, g_shared.activate_request, 0, 0);
    if (g_shared.activate_result)
        return g_shared.activate_result;
    return mode == CHT_ACTIVATE_STORED ? ReadStored(t) : CHT_LIB_OK;
}

KST_API int32_t LibSize(ChtInstance *, uint32_t, ChtRect32 *rect, int32_t extent[2]) {
    g_shared.sizes += 1;
    if (rect)
        *rect = g_shared.size_rect;
    if (extent)
        extent[0] = extent[1] = 0;
    return g_shared.size_result;
}

KST_API int32_t LibPaint(ChtInstance *instance, const ChtDeviceInfo *, const ChtGeometry *, int32_t kind) {
    TestCompInstance *t = Of(instance);
    g_shared.paints += 1;
    g_shared.last_paint_kind = kind;
    if (g_shared.paint_request)
        g_shared.paint_answer = t->callback(t->host, g_shared.paint_request, 0, 0);
    return CHT_LIB_OK;
}

KST_API int32_t LibDuplicate(ChtInstance *instance, intptr_t *out, int32_t mode) {
    g_shared.duplicates += 1;
    if (out)
        *out = 0;
    return mode == 1 ? WriteData(Of(instance)) : CHT_LIB_OK;
}

KST_API int32_t LibOpen(ChtInstance *, const uint32_t *, const ChtDeviceInfo *, const ChtGeometry *, int32_t) {
    g_shared.opens += 1;
    return g_shared.open_result;
}

KST_API int32_t LibTerminate(ChtInstance *) {
    g_shared.terminates += 1;
    return CHT_LIB_OK;
}

KST_API int32_t LibProperty(ChtInstance *instance, ChtPropertyRecord *list) {
    for (ChtPropertyRecord *r = list; r && r->id; ++r) {
        r->state = CHT_STATE_UNKNOWN;
        if (!instance) {
            for (int i = 0; i < g_shared.class_count; ++i)
                if (g_shared.class_ids[i] == r->id) {
                    r->state = CHT_STATE_DONE;
                    r->value = g_shared.class_values[i];
                }
            continue;
        }
        TestCompInstance *t = Of(instance);
        if (r->id == TESTCOMP_PROP_DATA_VERSION) {
            r->value = t->version;
            r->state = CHT_STATE_DONE;
        } else if (r->id == TESTCOMP_PROP_TEXT && r->value) {
            std::memcpy(reinterpret_cast<char *>(r->value), t->data, size_t(t->length) + 1);
            r->state = CHT_STATE_DONE;
        } else if (r->id == TESTCOMP_PROP_ANSWERS) {
            r->value = 4242;
            r->state = CHT_STATE_DONE;
        }
    }
    return CHT_LIB_OK;
}

KST_API int32_t LibPropertySet(ChtInstance *instance, ChtPropertyRecord *record) {
    TestCompInstance *t = Of(instance);
    for (ChtPropertyRecord *r = record; r && r->id; ++r) {
        r->state = CHT_STATE_UNKNOWN;
        if (r->id == TESTCOMP_PROP_TEXT && r->value) {
            const char *text = reinterpret_cast<const char *>(r->value);
            const size_t length = std::min(std::strlen(text), size_t(TESTCOMP_DATA_BYTES - 1));
            std::memcpy(t->data, text, length);
            t->data[length] = 0;
            t->length = int32_t(length);
            t->version += 1;
            r->state = CHT_STATE_DONE;
        }
    }
    return CHT_LIB_OK;
}

KST_API int32_t LibMessage(ChtInstance *, const ChtMessageRecord *, const ChtDeviceInfo *, const ChtGeometry *) {
    g_shared.messages += 1;
    return 77;
}

#ifndef TESTCOMP_NO_CLOSE
KST_API int32_t LibClose(ChtInstance *, const uint32_t *, const ChtDeviceInfo *, intptr_t) {
    g_shared.closes += 1;
    return CHT_LIB_OK;
}
#endif

#ifdef TESTCOMP_OPTIONAL_ENTRIES
KST_API int32_t LibFullSize(void) { return CHT_LIB_OK; }

KST_API int32_t LibGenPurpose(ChtInstance *, void *, void *, void *, int32_t code, intptr_t, intptr_t, intptr_t,
                              intptr_t, intptr_t, intptr_t *result) {
    g_shared.gen_purposes += 1;
    if (result)
        *result = code * 10;
    return CHT_LIB_OK;
}

KST_API int32_t LibClassGenPurpose(int32_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) { return CHT_LIB_OK; }

KST_API int32_t LibData(ChtInstance *, const void *, int32_t kind) {
    g_shared.data_calls += 1;
    g_shared.last_data_kind = kind;
    return CHT_LIB_OK;
}

KST_API int32_t LibUndo(ChtInstance *, void *) {
    g_shared.undos += 1;
    return CHT_LIB_OK;
}

KST_API int32_t LibFreeUndo(ChtInstance *, void *) {
    g_shared.undos += 1;
    return CHT_LIB_OK;
}

KST_API int32_t LibPropertyType(ChtInstance *, ChtPropertyRecord *) { return CHT_LIB_OK; }
KST_API int32_t LibPropertyOptions(ChtInstance *, void *) { return CHT_LIB_OK; }

KST_API int32_t LibParamProperty(ChtInstance *, ChtParamPropertyRecord *list) {
    for (ChtParamPropertyRecord *r = list; r && r->id; ++r)
        r->state = CHT_STATE_DONE;
    return CHT_LIB_OK;
}

KST_API int32_t LibParamPropertySet(ChtInstance *, ChtParamPropertyRecord *list) {
    for (ChtParamPropertyRecord *r = list; r && r->id; ++r)
        r->state = CHT_STATE_DONE;
    return CHT_LIB_OK;
}
#endif
