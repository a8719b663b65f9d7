// Filling a field across the found set.
#include "kestrane/formview/fillfield.h"

#include <cstring>
#include <string>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/records/join_record.h"
#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/dbcore/records/record_read.h"
#include "kestrane/formview/recordview.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/messages.h"
#include "kestrane/viewsvc/docdata.h"
#include "kestrane/viewsvc/waitcursor.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/kernel/memory.h"
#include "zvsqry01/join.h"

namespace {

// The text of a formula's result for record; false when it cannot be had.
bool FillFormulaText(const CompiledExpressionRecord *formula, AJoinRecord *record, std::string *out) {
    ExprResult r{};
    if (EvalRecordFormula(formula, record, &r) != 0)
        return false;
    return ExprResultText(r, out);
}

// Stores text into the field of record: a memo field in a block of its own.
int32_t FillStore(AJoinRecord *record, FieldID field, bool memo, const std::string &text) {
    if (!memo) {
        FieldConversion conversion{};
        return SetRecordFieldValue(record, field, text.c_str(), &conversion, 0);
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    void *p = block ? GlobalLock(block) : nullptr;
    if (!p) {
        if (block)
            GlobalFree(block);
        return kDbNoMemory;
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    if (!SetRecordFieldFromHandle(field, record, block, uint32_t(text.size() + 1), 0)) {
        GlobalFree(block);
        return kRecordNotChangeable;
    }
    return 0;
}

} // namespace

int32_t FillFoundSetField(AFoundSet *set, FieldID field, const char *text, const CompiledExpressionRecord *formula,
                          FillOutcome *outcome) {
    FillOutcome local;
    FillOutcome &out = outcome ? *outcome : local;
    out = FillOutcome{};
    AJoin *join = set ? set->join : nullptr;
    const AFieldEntry *entry = join ? JoinGetField(join, field) : nullptr;
    if (!entry || (!text && !formula))
        return 0;
    const bool memo = entry->desc.type == kFieldMemo;
    const TableID table = FieldTable(field);
    int32_t count = -1;
    GetFoundSetCount(set, &count, 0);
    if (count < 0)
        GetFoundSetCount(set, &count, 1); // counted when unknown
    AJoinRecord *work = AllocJoinRecord(join, kJoinRecordFull);
    if (!work)
        return 0;
    JoinRecordSetFoundSet(work, set);
    const HostServices &h = JoinHooks().services;
    if (h.progressBegin)
        h.progressBegin();
    if (h.progressRange)
        h.progressRange(count + 1);
    int32_t result = 1;
    std::string value = text ? text : "";
    int32_t n = 0;
    for (int32_t more = ReadFirstRecordForObject(work, set->mainTable); more && n < count;
         more = ReadNextRecordForObject(work, set->mainTable), ++n) {
        if (h.progressStep && h.progressStep(n)) {
            out.cancelled = true;
            result = 0;
            break;
        }
        // A row without a record of the field's table is left alone.
        FetchTablePart(work, table);
        const JoinRecordPartHead *part = JoinRecordPart(work, table);
        if (part && part->state == kPartNoRecord)
            continue;
        int32_t status = 0;
        if (!PrepareFieldChange(work, field, nullptr, nullptr, &status)) {
            out.status = status ? status : kRecordNotChangeable;
            result = 0;
            break;
        }
        if (formula && !FillFormulaText(formula, work, &value)) {
            out.status = kRecordValueNoConvert;
            result = 0;
            break;
        }
        status = FillStore(work, field, memo, value);
        int32_t wroteNew = 0;
        if (status == 0 && !CommitRecord(work, &wroteNew, &status) && status == 0)
            status = kRecordNotChangeable;
        if (status != 0) {
            int32_t reverted = 0;
            RevertRecord(work, &reverted);
            out.status = status;
            result = 0;
            break;
        }
        ++out.filled;
    }
    if (h.progressEnd)
        h.progressEnd();
    FreeIfSet(work);
    return result;
}

int32_t FillField(FieldID field, HGLOBAL value, int isExpression, FillOutcome *outcome) {
    FillOutcome local;
    FillOutcome &out = outcome ? *outcome : local;
    out = FillOutcome{};
    DocumentData *d = Doc();
    AJoin *join = static_cast<AJoin *>(AppState().currentJoin);
    auto *set = static_cast<AFoundSet *>(d ? d->foundSet : nullptr);
    if (!join || !set || !JoinGetField(join, field) || !value)
        return 0;
    if (!LeaveCurrentRecord())
        return 0;
    const char *text = static_cast<const char *>(GlobalLock(value));
    if (!text)
        return 0;
    const std::string typed(text, strnlen(text, GlobalSize(value)));
    GlobalUnlock(value);
    WaitCursorOn();
    int32_t result = 0;
    CompiledExpressionRecord *formula = nullptr;
    if (!isExpression || JoinCompileExpression(join, typed.c_str(), FieldTable(field), 0, &formula) == 0)
        result = FillFoundSetField(set, field, typed.c_str(), formula, &out);
    if (formula)
        FreeCompiledExpression(formula);
    if (out.status != 0) {
        DbErrorRecord error;
        error.code = out.status;
        error.join = join;
        error.fieldId = int32_t(field);
        error.tableId = FieldTable(field);
        ReportDbError(&error);
    } else if (out.cancelled) {
        // The records written before the stop stay changed: say how many.
        ShowMessageById(kMsgFillStopped, MB_OK | MB_ICONINFORMATION, out.filled);
    }
    RefreshViewDisplay();
    WaitCursorOff();
    return result;
}
