// "__COSTCODE" and "__COSTCOST": the cost codes and the customers a book
// knows, each a list of names ordered by the name.
#include "book/tables/tables_private.h"

namespace {

constexpr char kCostCodeTable[] = "__COSTCODE", kCustomerTable[] = "__COSTCOST";
const FIELDDEF kCostCodeField = {2, "CostCode", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60};
const FIELDDEF kCustomerField = {2, "CostCost", RS_FIELD_TEXT | RS_FIELD_ORDERED_KEY, 60};

} // namespace

int32_t CostCode_CreateTables(MEMFILE *file) {
    return TablesCreateClosed(file, kCostCodeTable, BOOK_TABLE_COSTCODE, &kCostCodeField, 1, kTablesErrFailed) &&
                   TablesCreateClosed(file, kCustomerTable, BOOK_TABLE_CUSTOMER, &kCustomerField, 1, kTablesErrFailed)
               ? 1
               : 0;
}

int32_t CALLBACK CostCode_CostCodeStart(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    return TablesDefaultNew(block, CostCode_CreateTables);
}

int32_t CALLBACK CostCode_OnFileOpen(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    PBOOKINST inst = TablesInstance(block->hwnd);
    return inst && TablesOpen(inst->hFile, kCostCodeTable, kTablesErrFailed, &inst->tables.costCodes) &&
                   TablesOpen(inst->hFile, kCustomerTable, kTablesErrFailed, &inst->tables.customers)
               ? 1
               : 0;
}

int32_t CostCode_OnFileClose(PEVENTPARMBLOCK block, PSTATICEVENTDATA) {
    if (PBOOKINST inst = TablesInstance(block->hwnd)) {
        TablesClose(&inst->tables.costCodes);
        TablesClose(&inst->tables.customers);
    }
    return 1;
}
