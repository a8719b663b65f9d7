// Environments and their exceptions, the kernel's memory and tracing.
#include <cstdio>
#include <cstdlib>

#include "platform/som/som_private.h"

// ---- Memory -------------------------------------------------------------------------

KST_API void *SOMMalloc(size_t size) { return std::malloc(size ? size : 1); }

KST_API void *SOMCalloc(size_t count, size_t size) { return std::calloc(count ? count : 1, size ? size : 1); }

KST_API void *SOMRealloc(void *memory, size_t size) { return std::realloc(memory, size ? size : 1); }

KST_API void SOMFree(void *memory) { std::free(memory); }

// ---- Environments -------------------------------------------------------------------

namespace {

Environment *Register(Environment *ev) {
    ev->handle = SomNewHandle(ev);
    return ev;
}

} // namespace

KST_API Environment *somGetGlobalEnvironment(void) {
    static Environment *global = Register(new Environment);
    return global;
}

KST_API Environment *SOM_CreateLocalEnvironment(void) { return Register(new Environment); }

KST_API void SOM_DestroyLocalEnvironment(Environment *ev) {
    if (!ev || ev == somGetGlobalEnvironment())
        return;
    somExceptionFree(ev);
    Som().handles.erase(ev->handle);
    delete ev;
}

KST_API Environment *somEnvironmentFromHandle(uint32_t handle) {
    if (handle == 0)
        return nullptr;
    SomState &s = Som();
    auto it = s.handles.find(handle);
    if (it == s.handles.end())
        return nullptr;
    // Objects share the handle space: a handle of a live object is no
    // environment.
    if (s.live.count(static_cast<SOMObject *>(it->second)))
        return nullptr;
    return static_cast<Environment *>(it->second);
}

KST_API void somSetException(Environment *ev, exception_type major, const char *name, void *param) {
    if (!ev) {
        SOMFree(param);
        return;
    }
    somExceptionFree(ev);
    ev->major = major;
    ev->exception_name = name ? name : "";
    ev->param = param;
}

KST_API const char *somExceptionId(Environment *ev) {
    return ev && ev->major != NO_EXCEPTION ? ev->exception_name.c_str() : "";
}

KST_API void *somExceptionValue(Environment *ev) { return ev && ev->major != NO_EXCEPTION ? ev->param : nullptr; }

KST_API void somExceptionFree(Environment *ev) {
    if (!ev)
        return;
    SOMFree(ev->param);
    ev->param = nullptr;
    ev->exception_name.clear();
    ev->major = NO_EXCEPTION;
}

// ---- Tracing ------------------------------------------------------------------------

KST_API int32_t SOM_TraceLevel = 0;

KST_API void somSetTraceSink(void (*sink)(const char *line, void *context), void *context) {
    Som().trace_sink = sink;
    Som().trace_context = context;
}

KST_API int32_t somPrintf(const char *format, ...) {
    if (!format)
        return 0;
    char line[1024];
    va_list ap;
    va_start(ap, format);
    int n = std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    SomState &s = Som();
    if (s.trace_sink)
        s.trace_sink(line, s.trace_context);
    else
        std::fputs(line, stderr);
    return n;
}
