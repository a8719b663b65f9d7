// Fuzz target: a whole document file from outside (the bytes of a compound
// file), opened as a document: "VERSION", "SAVE", "CurrentView", the
// "TABLE_%d" streams (tables without a driver; a table that names a driver
// is missing here), "DOCUMENT" and "USERS"/"PRIVILEGES". Nothing may read
// outside the bytes, leak, assert or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = [] {
        ExprLocale *locale = nullptr;
        ExprHostHooks *hooks = nullptr;
        ExprInit(HMODULE{}, &locale, &hooks, 0, "EN");
        return true;
    }();
    (void)ready;
    if (size == 0 || size > (4u << 20))
        return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!h)
        return 0;
    std::memcpy(GlobalLock(h), data, size);
    GlobalUnlock(h);
    ILockBytes *bytes = nullptr;
    if (FAILED(CreateILockBytesOnHGlobal(h, TRUE, &bytes))) {
        GlobalFree(h);
        return 0;
    }
    IStorage *root = nullptr;
    if (SUCCEEDED(StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, &root))) {
        ADocumentFile *doc = nullptr;
        if (LoadFromStorage(root, "/fuzz/Document.ksr", &doc) == 0)
            FreeDocumentFile(doc);
        root->Release();
    }
    bytes->Release();
    return 0;
}
