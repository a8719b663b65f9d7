// The kernel handle table: files, find handles, threads, events, mutexes and
// every other object that CloseHandle closes share one table of 32-bit ids.
//
// A handle holds one reference to its object; CloseHandle drops that
// reference, and the object itself goes (its destructor runs) when the last
// reference does. A call that is using an object keeps its own reference from
// KernelHandleGet, so closing a handle on another thread never pulls the
// object from under a call in progress.
//
// Other platform libraries derive their objects from KernelObject and use the
// C++ helpers below; the system itself only sees HANDLE and CloseHandle.
#pragma once

#include <memory>

#include "platform/base/error.h"
#include "platform/base/types.h"

// Base of every object a kernel HANDLE can name.
class KST_EXPORT KernelObject {
  public:
    KernelObject() = default;
    KernelObject(const KernelObject &) = delete;
    KernelObject &operator=(const KernelObject &) = delete;
    virtual ~KernelObject();
};

// Stores obj in the table and returns its new handle; a null handle (with
// ERROR_NOT_ENOUGH_MEMORY) when the table is full or obj is null.
KST_EXPORT HANDLE KernelHandleAdd(std::shared_ptr<KernelObject> obj);

// The object of a live handle, or null with ERROR_INVALID_HANDLE.
KST_EXPORT std::shared_ptr<KernelObject> KernelHandleLookup(HANDLE h);

// The object of a live handle as T, or null with ERROR_INVALID_HANDLE when
// the handle is not live or names an object of another kind.
template <class T> std::shared_ptr<T> KernelHandleGet(HANDLE h) {
    std::shared_ptr<T> obj = std::dynamic_pointer_cast<T>(KernelHandleLookup(h));
    if (!obj)
        SetLastError(ERROR_INVALID_HANDLE);
    return obj;
}

// Removes the handle from the table and returns the reference it held (null
// with ERROR_INVALID_HANDLE when it was not live). CloseHandle is this plus
// dropping the reference.
KST_EXPORT std::shared_ptr<KernelObject> KernelHandleRemove(HANDLE h);

// Closes any kernel handle. FALSE with ERROR_INVALID_HANDLE for a handle
// that is not live (also null and INVALID_HANDLE_VALUE).
KST_API BOOL CloseHandle(HANDLE hObject);
