// Per-record OLE storage: a compound file kept as a blob beside the record,
// opened on a global memory block while in use.
#include <cstring>

#include "outside/vyback32/store.h"
#include "platform/kernel/memory.h"
#include "platform/ole/hglobal.h"
#include "platform/ole/storage.h"
#include "vyiso32/vyiso32.h"
#include "zvtsyo14/tessaly.h"

namespace {

constexpr DWORD kOpenMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DIRECT;

void Drop(MEMREC *r) {
    if (r->storage)
        r->storage->Release();
    if (r->lockBytes)
        r->lockBytes->Release();
    r->storage = nullptr;
    r->lockBytes = nullptr;
}

// The stored blob of a record into a new movable block; a null block when
// the record has none.
bool LoadBlob(MEMREC *r, HGLOBAL *block) {
    sqlite3 *db = r->table->file->db;
    sqlite3_stmt *st = nullptr;
    *block = HGLOBAL{};
    if (sqlite3_prepare_v2(db, "SELECT bytes FROM rs_storage WHERE record_id = ?", -1, &st, nullptr) != SQLITE_OK)
        return vyback::Fail(db, sqlite3_errcode(db));
    sqlite3_bind_int64(st, 1, r->id);
    int rc = sqlite3_step(st);
    bool ok = rc == SQLITE_DONE;
    if (rc == SQLITE_ROW) {
        int n = sqlite3_column_bytes(st, 0);
        const void *bytes = sqlite3_column_blob(st, 0);
        *block = n > 0 && bytes ? GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(n)) : HGLOBAL{};
        void *at = *block ? GlobalLock(*block) : nullptr;
        ok = at != nullptr;
        if (ok) {
            memcpy(at, bytes, static_cast<size_t>(n));
            GlobalUnlock(*block);
        } else
            PlReportError(n > 0 ? PL_ERROR_NO_GLOBAL : RS_ERROR_DAMAGED, static_cast<uint32_t>(n));
    } else if (!ok)
        vyback::Fail(db, rc);
    sqlite3_finalize(st);
    return ok;
}

} // namespace

using namespace vyback;

IStorage *RsGetRecordStorage(MEMREC *record, BOOL create) {
    if (!record || record == RS_FAILED_RECORD || !record->id)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "record"), nullptr;
    if (record->storage)
        return record->storage;
    HGLOBAL block;
    if (!LoadBlob(record, &block))
        return nullptr;
    if (!block && !create)
        return nullptr;
    if (!block && !CanChange(record->table->file, kLevelAddEntries))
        return nullptr;
    HRESULT hr = CreateILockBytesOnHGlobal(block, TRUE, &record->lockBytes);
    if (FAILED(hr)) {
        if (block)
            GlobalFree(block);
        return PlReportError(PL_ERROR_NO_GLOBAL, 0u), nullptr;
    }
    hr = block ? StgOpenStorageOnILockBytes(record->lockBytes, nullptr, kOpenMode, nullptr, 0, &record->storage)
               : StgCreateDocfileOnILockBytes(record->lockBytes, kOpenMode | STGM_CREATE, 0, &record->storage);
    if (FAILED(hr)) {
        Drop(record);
        return PlReportError(RS_ERROR_DAMAGED), nullptr;
    }
    return record->storage;
}

BOOL RsCloseRecordStorage(MEMREC *record, BOOL keep) {
    if (!record || record == RS_FAILED_RECORD || !record->storage)
        return PlReportError(RS_ERROR_BAD_ARGUMENT, "storage");
    if (!keep) {
        Drop(record);
        return TRUE;
    }
    if (!CanChange(record->table->file, kLevelAddEntries)) {
        Drop(record);
        return FALSE;
    }
    STATSTG stat{};
    HGLOBAL block{};
    bool ok = SUCCEEDED(record->storage->Commit(STGC_DEFAULT)) &&
              SUCCEEDED(record->lockBytes->Stat(&stat, STATFLAG_NONAME)) &&
              SUCCEEDED(GetHGlobalFromILockBytes(record->lockBytes, &block)) && stat.cbSize.QuadPart <= INT32_MAX &&
              GlobalSize(block) >= stat.cbSize.QuadPart;
    if (!ok) {
        Drop(record);
        return PlReportError(RS_ERROR_FAILED);
    }
    sqlite3 *db = record->table->file->db;
    sqlite3_stmt *st = nullptr;
    ok = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO rs_storage VALUES(?, ?)", -1, &st, nullptr) == SQLITE_OK;
    if (ok) {
        const void *bytes = GlobalLock(block);
        sqlite3_bind_int64(st, 1, record->id);
        sqlite3_bind_blob(st, 2, bytes, static_cast<int>(stat.cbSize.QuadPart), SQLITE_TRANSIENT);
        int rc = sqlite3_step(st);
        GlobalUnlock(block);
        ok = rc == SQLITE_DONE || Fail(db, rc);
    } else
        Fail(db, sqlite3_errcode(db));
    sqlite3_finalize(st);
    Drop(record);
    if (ok)
        record->table->file->changed = true;
    return ok;
}

namespace {

// The process's control object (the first caller's module): it lives with
// the process, as objects made on it may outlive the support.
CTsyControl *Control(HINSTANCE module) {
    static CTsyControl *control = new CTsyControl(module);
    return control;
}

} // namespace

CTsyControl *RsGetTsyControl(HINSTANCE module) {
    CTsyControl *control = Control(module);
    control->Start();
    return control;
}

BOOL RsEndTsyControl(uint32_t) {
    Control(HINSTANCE())->End();
    return TRUE;
}
