// An entry made into an entry of another section: the record store copies
// the values the target's table shares, then the target's type fills the
// rest from the source section's three descriptions of the entry (event
// 5453, kind 4) through events 5510 and 5511.
#include <cstring>

#include "alm32b/entries.h"
#include "alm32b/events.h"
#include "alm32b/turn.h"
#include "book/pageview/pageview_private.h"
#include "platform/kernel/memory.h"

using namespace pageview;

namespace {

constexpr int kParts = 3;

// The blocks the source section rendered, locked while the events run.
struct Parts {
    HGLOBAL blocks[kParts] = {};
    LPCSTR texts[kParts] = {};
    ~Parts() {
        for (int i = 0; i < kParts; ++i)
            if (blocks[i]) {
                if (texts[i])
                    GlobalUnlock(blocks[i]);
                GlobalFree(blocks[i]);
            }
    }
};

} // namespace

BOOL Book_ConvertRecordToTable(HWND window, PCONVERTREQUEST request) {
    if (!request || !request->target || !request->record)
        return PlReportError(kErrArgument, "Book_ConvertRecordToTable") != 0;
    CONVERTREQUEST kept{};
    kept.target = request->target;
    kept.record = request->record;
    kept.flags = request->flags;
    *request = kept;
    PSECTIONINST target = request->target;
    if (!target->mainTable || target->mainTable == RS_FAILED_TABLE)
        return PlReportError(kErrArgument, "target section") != 0;
    request->source = Book_GetSectionFromRecord(window, request->record);
    MEMREC *copy = RsDuplicateRecord(request->record, target->mainTable, request->flags);
    if (!copy || copy == RS_FAILED_RECORD)
        return PlIsErrorPending() ? FALSE : PlReportError(kErrArgument, "copy") != 0;
    request->converted = copy;
    Parts parts;
    bool ok = true;
    for (int i = 0; ok && i < kParts; ++i) {
        DESCRIBEREQUEST describe{};
        describe.section = request->source;
        describe.record = request->record;
        describe.kind = DESCRIBE_CONVERT;
        describe.renderParameter = static_cast<uintptr_t>(i);
        ok = Raise(window, BE_GETOBJECTDESCRIPTION, 0, reinterpret_cast<LPARAM>(&describe)) != PUMP_FAILED;
        if (ok && describe.data) {
            parts.blocks[i] = describe.data;
            parts.texts[i] = static_cast<LPCSTR>(GlobalLock(describe.data));
        }
    }
    request->text1 = parts.texts[0];
    request->text2 = parts.texts[1];
    request->text3 = parts.texts[2];
    ok = ok && Raise(window, BE_CONVERTRECORD1, 0, reinterpret_cast<LPARAM>(request)) != PUMP_FAILED &&
         Raise(window, BE_CONVERTRECORD2, 0, reinterpret_cast<LPARAM>(request)) != PUMP_FAILED;
    request->text1 = request->text2 = request->text3 = nullptr;
    if (!ok) {
        RsReleaseRecord(copy, 0);
        request->converted = nullptr;
        return FALSE;
    }
    return TRUE;
}
