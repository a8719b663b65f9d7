// The kernel handle table.
#include "platform/kernel/kobject.h"

#include "platform/base/handle_table.h"

namespace {

kst::HandleTable<KernelObject> &Table() {
    // Never destroyed: objects still open at exit must not be torn down while
    // other static destructors may be using them.
    static auto *table = new kst::HandleTable<KernelObject>();
    return *table;
}

} // namespace

KernelObject::~KernelObject() = default;

HANDLE KernelHandleAdd(std::shared_ptr<KernelObject> obj) {
    uint32_t id = obj ? Table().Add(std::move(obj)) : 0;
    if (id == 0)
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HANDLE::FromValue(id);
}

std::shared_ptr<KernelObject> KernelHandleLookup(HANDLE h) {
    std::shared_ptr<KernelObject> obj = Table().Get(h.Value());
    if (!obj)
        SetLastError(ERROR_INVALID_HANDLE);
    return obj;
}

std::shared_ptr<KernelObject> KernelHandleRemove(HANDLE h) {
    std::shared_ptr<KernelObject> obj = Table().Remove(h.Value());
    if (!obj)
        SetLastError(ERROR_INVALID_HANDLE);
    return obj;
}

KST_API BOOL CloseHandle(HANDLE hObject) {
    std::shared_ptr<KernelObject> obj = KernelHandleRemove(hObject);
    if (!obj)
        return FALSE;
    obj.reset(); // the object closes here unless a call in progress still holds it
    return TRUE;
}
