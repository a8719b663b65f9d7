// Services the section libraries and add-ins call on the book: its sections,
// its file descriptor, a section's strings and what is selected.
#include <cstring>

#include "alm32b/general.h"
#include "alm32b/shell.h"
#include "book/shell/file_private.h"
#include "platform/kernel/memory.h"
#include "vyiso32/vyiso32.h"

namespace {

constexpr uint32_t kFirstStringSize = 50;

PBOOKINST BookOf(HWND window) { return BookGetInstance(BookGetBookWindow(window)); }

// A fixed block of the local heap: its address is its lock.
LPSTR NewLocalText(uint32_t size) {
    HLOCAL block = LocalAlloc(LMEM_FIXED | LMEM_ZEROINIT, size);
    return block ? static_cast<LPSTR>(LocalLock(block)) : nullptr;
}
void FreeLocalText(LPSTR text) { LocalFree(LocalHandle(text)); }

// One raise of 5446 with a buffer of the request's size: 1 answered, 0
// failed, -1 the handler asks for another size (request.needed).
int32_t AskSectionString(HWND window, SECTIONSTRINGREQUEST &request) {
    request.buffer = NewLocalText(request.size);
    if (!request.buffer)
        return PlReportError(PL_ERROR_NO_MEMORY, request.size);
    request.needed = 0;
    if (PumpRaiseObjectEvent(window, BE_GETSECTIONSTRING, 0, reinterpret_cast<LPARAM>(&request), nullptr, nullptr) !=
        PUMP_FAILED)
        return 1;
    FreeLocalText(request.buffer);
    request.buffer = nullptr;
    if (PlGetPendingError() != PL_ERROR_TOO_LONG)
        return 0;
    PlClearError();
    return -1;
}

} // namespace

PSECTIONINST Book_GetSectionFromID(HWND window, const uint8_t *uniqueId) {
    PBOOKINST inst = BookOf(window);
    if (!inst || !uniqueId)
        return nullptr;
    for (PSECTIONINST s = inst->pFirstSection; s; s = s->next)
        if (std::memcmp(s->uniqueId, uniqueId, sizeof s->uniqueId) == 0)
            return s;
    return nullptr;
}

PSECTIONINST Book_GetTopSectionInst(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst && (inst->pLeftSection || inst->pRightSection) ? inst->pFirstSection : nullptr;
}

PSECTIONINST Book_GetCurrentLeftSectionInst(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst ? inst->pLeftSection : nullptr;
}

PSECTIONINST Book_GetCurrentRightSectionInst(HWND window) {
    PBOOKINST inst = BookGetInstance(window);
    return inst ? inst->pRightSection : nullptr;
}

BOOL BookGetVirtualFile(HWND window, VIRTUALFILE *file) {
    PBOOKINST inst = BookOf(window);
    if (!file)
        return TRUE;
    RsReleaseFileName(file);
    *file = VIRTUALFILE{};
    // A failed copy leaves the descriptor without a block (its error pending).
    if (inst)
        ShellCopyFileName(file, ShellOpenFile(inst));
    return TRUE;
}

BOOL BookIsFileUntitled(HWND window) {
    PBOOKINST inst = BookOf(window);
    return inst && inst->fUntitled ? TRUE : FALSE;
}

LPSTR BookGetSectionString(HWND window, PSECTIONINST section, uint32_t kind) {
    if (!section)
        return nullptr;
    SECTIONSTRINGREQUEST request{section, kind, nullptr, 0, kFirstStringSize};
    for (;;) {
        int32_t r = AskSectionString(window, request);
        if (r == 1)
            break;
        // Another size, once per size asked for and never beyond the cap: a
        // handler that keeps asking is stopped.
        if (r == 0 || request.needed == request.size || request.needed == 0)
            return nullptr;
        if (request.needed > BOOK_SECTION_STRING_MAX) {
            PlReportError(PL_ERROR_TOO_LONG, request.needed);
            return nullptr;
        }
        request.size = request.needed;
    }
    // The handler's text ends within the buffer, whatever it wrote.
    request.buffer[request.size - 1] = '\0';
    if (request.buffer[0] == '\0') {
        FreeLocalText(request.buffer);
        return nullptr;
    }
    return request.buffer;
}

MEMREC *Book_GetNextRecordNotSelected(HWND window, MEMREC *record) {
    if (!record || !RsIsRecordStored(record))
        return RS_FAILED_RECORD;
    MEMTABLE *table = RsGetRecordTable(record);
    int32_t position = RsGetRecordPosition(record, 0); // from 1: the next one is at this index
    if (!table || position <= 0)
        return RS_FAILED_RECORD;
    for (int32_t k = position;; ++k) {
        MEMREC *next = RsFetchRecord(table, 0, k);
        if (!next || next == RS_FAILED_RECORD)
            return next;
        if (!PumpIsRecordSelected(window, next))
            return next;
        RsReleaseRecord(next, 0);
    }
}

int32_t Book_WhatIsSelected(HWND window, uint32_t *type) {
    if (!PumpGetInstance(window))
        return -1;
    int32_t what = 0;
    uint32_t first = 0;
    PSELECTENTRY cursor = nullptr;
    for (PSELECTDATA e = PumpQueryObjectSelectFirstEx(window, nullptr, &cursor); e;
         e = PumpQueryObjectSelectNextEx(window, nullptr, &cursor)) {
        MEMTABLE *table = e->record ? RsGetRecordTable(e->record) : nullptr;
        uint32_t t = table ? RsGetTableType(table) : 0;
        if (what == 0) {
            first = t;
            what = 1;
        } else if (t != first) {
            return 3;
        } else {
            what = 2;
        }
    }
    if (what != 0 && type)
        *type = first;
    return what;
}
