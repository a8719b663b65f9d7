// "__COSTCODE" and "__COSTCOST": the cost codes and the customers a book
// knows, each a list of names ordered by the name; names registered as they
// are typed or imported, known names (case ignored), and a renamed or
// deleted name carried into the entries of the dated sections.
#include <cstring>
#include <string>

#include "alm32b/commands.h"
#include "alm32b/events.h"
#include "alm32b/pump.h"
#include "alm32b/section.h"
#include "book/tables/tables_private.h"
#include "platform/base/lstr.h"
#include "vyiso32/vyiso32.h"

const char CostCodeTableName[] = "__COSTCODE";
const char CustTableName[] = "__COSTCOST";

namespace {

const FIELDDEF kCostCodeField = {2, "CostCode", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60};
const FIELDDEF kCustomerField = {2, "CostCost", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60};
constexpr uint32_t kFieldName = 2;
constexpr uint32_t kEntryCostCode = 11, kEntryCustomer = 12;
constexpr uint32_t kSectionDated = 0x2;
constexpr uint32_t kChangeLevel = 3; // the lowest level that may change the book

// Adds the text to the list unless it is there (found by the store's exact
// search); an empty or missing text adds nothing.
bool RegisterName(MEMTABLE *table, LPCSTR text) {
    if (!text || !*text)
        return true;
    if (!table || table == RS_FAILED_TABLE)
        return PlReportError(kTablesErrFailed) != 0 && false;
    MEMREC *r = RsFindRecord(table, kFieldName, text, static_cast<uint32_t>(std::strlen(text) + 1));
    if (r == RS_FAILED_RECORD)
        return false;
    bool ok = true;
    if (!r) {
        r = RsNewRecord(table);
        if (!r || r == RS_FAILED_RECORD)
            return false;
        ok = RsSetField(r, kFieldName, text, -1) && RsWriteRecord(r);
    }
    return RsReleaseRecord(r, 0) && ok;
}

// A name of the list equal to text, case ignored.
bool KnownName(MEMTABLE *table, LPCSTR text) {
    if (!table || table == RS_FAILED_TABLE || !text || !RsBeginTableRead(table))
        return false;
    bool known = false;
    for (MEMREC *r = RsFetchRecord(table, kFieldName, RS_FETCH_FIRST); r && r != RS_FAILED_RECORD;
         r = RsFetchRecord(table, kFieldName, RS_FETCH_NEXT)) {
        const auto *name = static_cast<const char *>(RsGetField(r, kFieldName));
        known = name && lstrcmpiA(name, text) == 0;
        RsReleaseRecord(r, 0);
        if (known)
            break;
    }
    RsEndTableRead(table);
    return known;
}

// Sets field to value in every entry of the section whose field holds old
// (case ignored), in one update of its table: a failure drops that
// section's changes.
bool CarryIntoSection(PSECTIONINST section, uint32_t field, LPCSTR old, LPCSTR value) {
    MEMTABLE *t = section->mainTable;
    if (!RsBeginTableUpdate(t, 0))
        return false;
    bool ok = true;
    MEMREC *r = RsFetchRecord(t, 0, RS_FETCH_FIRST);
    for (; r && r != RS_FAILED_RECORD; r = RsFetchRecord(t, 0, RS_FETCH_NEXT)) {
        const int32_t size = RsGetFieldSize(r, field);
        const auto *text = static_cast<const char *>(RsGetField(r, field));
        if (size > 0 && text && text[size - 1] == '\0' && lstrcmpiA(text, old) == 0)
            ok = RsLockRecord(r) == 1 && RsSetField(r, field, value, -1) && RsWriteRecord(r);
        if (!ok && RsIsRecordLocked(r))
            RsUnlockRecord(r);
        RsReleaseRecord(r, 0);
        PlStepWait(1);
        if (!ok)
            break;
    }
    if (r == RS_FAILED_RECORD)
        ok = false;
    RsEndTableUpdate(t, ok ? TRUE : FALSE);
    return ok;
}

// Carries a rename (or, value empty, a delete) into the entries of every
// dated section; sections done before a failure keep the change.
int32_t CarryIntoSections(HWND window, uint32_t field, LPCSTR old, LPCSTR value) {
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !old || !value)
        return PlReportError(kTablesErrMissing, "name"), 0;
    PlBeginWait();
    bool ok = true;
    for (PSECTIONINST tab = inst->pFirstSection; ok && tab; tab = tab->next) {
        // A tab's instance stands for the section it divides.
        auto *divider = tab->fDivider ? static_cast<PDIVIDERDATA>(tab->typeData) : nullptr;
        PSECTIONINST s = divider ? divider->divided : nullptr;
        uint32_t flags = 0;
        if (!s || !BookGetSectionFlags(s, &flags) || !(flags & kSectionDated) || !s->mainTable ||
            s->mainTable == RS_FAILED_TABLE)
            continue;
        ok = CarryIntoSection(s, field, old, value);
    }
    PlEndWait();
    return ok ? 1 : 0;
}

MEMTABLE *CostCodes(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.costCodes : nullptr;
}

MEMTABLE *Customers(HWND window) {
    PBOOKINST inst = TablesInstance(window);
    return inst ? inst->tables.customers : nullptr;
}

// Registers the record's field in the named list of its book, in one
// update of the book.
bool RegisterField(MEMREC *record, LPCSTR tableName, uint32_t field) {
    MEMFILE *file = RsGetTableFile(RsGetRecordTable(record));
    MEMTABLE *t = file ? RsOpenTable(file, tableName) : nullptr;
    if (t == RS_FAILED_TABLE)
        return false;
    if (!t)
        return PlReportError(kTablesErrFailed) != 0 && false;
    bool ok = RsBeginFileUpdate(file, 0) != FALSE;
    if (ok) {
        const auto *text = static_cast<const char *>(RsGetField(record, field));
        const int32_t size = RsGetFieldSize(record, field);
        ok = text && size > 0 && text[size - 1] == '\0' && RegisterName(t, text);
        RsEndFileUpdate(file, ok ? TRUE : FALSE);
    }
    RsCloseTable(t, 0);
    return ok;
}

} // namespace

int32_t CostCode_CreateTables(MEMFILE *file) {
    return TablesCreateClosed(file, CostCodeTableName, BOOK_TABLE_COSTCODE, &kCostCodeField, 1, kTablesErrFailed) &&
                   TablesCreateClosed(file, CustTableName, BOOK_TABLE_CUSTOMER, &kCustomerField, 1, kTablesErrFailed)
               ? 1
               : 0;
}

int32_t CALLBACK CostCode_CostCodeStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, CostCode_CreateTables);
}

int32_t CALLBACK CostCode_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    HWND window = block->hwnd;
    PBOOKINST inst = TablesInstance(window);
    if (!inst || !TablesOpen(inst->hFile, CostCodeTableName, kTablesErrFailed, &inst->tables.costCodes) ||
        !TablesOpen(inst->hFile, CustTableName, kTablesErrFailed, &inst->tables.customers))
        return 0;
    // The cost of the selected entries is offered until the book closes;
    // keeping the lists needs a book the user may change.
    bool ok = PumpAddEventTransientCommandEvent(window, BOOK_CMD_COST, PUMP_POS_END, nullptr, CostCode_OnCostCommand,
                                                nullptr, BE_FILECLOSED) != FALSE;
    if (ok && RsGetFileLevel(inst->hFile) >= kChangeLevel)
        ok = PumpAddEventTransientCommandEvent(window, BOOK_CMD_COSTCODES, PUMP_POS_END, nullptr, ShowCost1DialogBox,
                                               nullptr, BE_FILECLOSED) != FALSE;
    return ok ? 1 : 0;
}

int32_t CostCode_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = TablesInstance(block->hwnd)) {
        TablesClose(&inst->tables.costCodes);
        TablesClose(&inst->tables.customers);
    }
    return 1;
}

int32_t CostCode_Register(MEMREC *record, uint32_t codeField, uint32_t customerField) {
    if (!record)
        return PlReportError(kTablesErrMissing, "record"), 0;
    return RegisterField(record, CostCodeTableName, codeField) && RegisterField(record, CustTableName, customerField)
               ? 1
               : 0;
}

int32_t CostCode_ImportExportRegisterNewCodes(HWND window, LPCSTR code, LPCSTR customer) {
    return RegisterName(CostCodes(window), code) && RegisterName(Customers(window), customer) ? 1 : 0;
}

int32_t CostCode_OnPageRegisterNewCostCode(HWND window, MEMREC *, LPCSTR text) {
    return RegisterName(CostCodes(window), text) ? 1 : 0;
}

int32_t CostCode_OnPageRegisterNewCostRate(HWND window, MEMREC *, LPCSTR text) {
    return RegisterName(Customers(window), text) ? 1 : 0;
}

int32_t Cost1_CostCheckItOut(HWND window, LPCSTR text) { return KnownName(CostCodes(window), text) ? 1 : 0; }

int32_t Cost1_CustCheckItOut(HWND window, LPCSTR text) { return KnownName(Customers(window), text) ? 1 : 0; }

int32_t Cost1_CostUpdateSections(HWND window, LPCSTR old, LPCSTR name) {
    return CarryIntoSections(window, kEntryCostCode, old, name);
}

int32_t Cost1_CustUpdateSections(HWND window, LPCSTR old, LPCSTR name) {
    return CarryIntoSections(window, kEntryCustomer, old, name);
}

int32_t Cost1_CostDeleteSections(HWND window, LPCSTR old) { return CarryIntoSections(window, kEntryCostCode, old, ""); }

int32_t Cost1_CustDeleteSections(HWND window, LPCSTR old) { return CarryIntoSections(window, kEntryCustomer, old, ""); }
