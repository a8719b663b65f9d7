// Fuzz target: find requests from outside. Byte 0 picks the mode:
//   even: the rest is a stored FindBlock: it is checked and loaded, then
//         displayed, written as a driver condition, copied, evaluated and
//         turned into index key ranges;
//   odd:  the rest is criteria text, parsed for a field of byte 1's choice
//         into a new block, which then goes the same way.
// Nothing may read outside the bytes, assert or end the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dataobj/find/fnd_tokens.h"
#include "zvsqry01/find.h"
#include "zvsqry01/find_index.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

namespace {

FieldDescriptor Field(const char *name, uint32_t type, int32_t width) {
    FieldDescriptor d{};
    std::strncpy(d.name, name, 32);
    d.type = type;
    d.width = width;
    d.decimals = -1;
    return d;
}

AJoin *Context() {
    static AJoin *join = [] {
        ExprLocale *locale = nullptr;
        ExprHostHooks *hooks = nullptr;
        ExprInit(HMODULE{}, &locale, &hooks, 0, "EN"); // scratch areas; the built-in locale
        dataobj::UseDefaultTokens();
        AJoin *j = JoinCreate("fuzz", 0);
        if (!j)
            return j;
        const FieldDescriptor people[] = {Field("Id", kFieldNumber, 0),  Field("Name", kFieldText, 30),
                                          Field("Born", kFieldDate, 0),  Field("At", kFieldTime, 0),
                                          Field("Notes", kFieldMemo, 0), Field("Active", kFieldBool, 0)};
        std::strcpy(JoinGetTable(j, 1)->path, "People");
        JoinMakeTableName(j, 1);
        JoinSetTableFields(JoinGetTable(j, 1), people, 6);
        JoinAllocRecordBuffers(JoinGetTable(j, 1));
        const TableID t2 = GrowJoinTableArray(j);
        const FieldDescriptor visits[] = {Field("PersonId", kFieldNumber, 0), Field("Place", kFieldText, 20)};
        std::strcpy(JoinGetTable(j, t2)->path, "Visits");
        JoinMakeTableName(j, t2);
        JoinSetTableFields(JoinGetTable(j, t2), visits, 2);
        JoinAllocRecordBuffers(JoinGetTable(j, t2));
        JoinAddLink(j, MakeFieldID(1, 1), MakeFieldID(t2, 1), 0, 1);
        JoinBuildPathTable(j);
        CompiledExpressionRecord *rec = nullptr;
        if (JoinCompileExpression(j, "Id * 2", 1, 0, &rec) == 0 && !JoinAddCalculatedField(j, "Twice", rec, 0, 0))
            FreeCompiledExpression(rec);
        return j;
    }();
    return join;
}

int32_t Values(uint32_t fieldId, void **value, int32_t *blank, void *) {
    static double number = 3;
    static char text[] = "Oslo";
    const uint16_t field = static_cast<uint16_t>(fieldId & 0xFFFF);
    *blank = (fieldId & 3) == 3;
    *value = field == 2 ? static_cast<void *>(text) : static_cast<void *>(&number);
    return 0;
}

void Exercise(uint8_t *block, AJoin *join) {
    for (int32_t request = 0; request < 3; ++request)
        for (uint16_t table : {uint16_t(1), uint16_t(2), uint16_t(0x7FFF)})
            for (uint16_t field = 0; field < 6; ++field) {
                char *text = nullptr;
                if (FndDisplay(block, request, field, table, &text, join) == 0 && text) {
                    // The displayed text parses again.
                    uint8_t *again = FndAlloc(1, 1);
                    int32_t first = -1;
                    if (again)
                        FndParse(text, &again, table, field, &first, join);
                    FndFree(again);
                }
            }
    char *condition = FndCriteriaToText(block, nullptr, 1, 0, join);
    if (condition)
        dfreeGFixed(condition);
    uint32_t length = 0;
    uint8_t *code = FndCriteriaToExpr(block, nullptr, 1, 1, &length, join);
    if (code)
        dfreeGFixed(code);
    uint8_t *copy = FndCopyList(block);
    int32_t match = 0;
    if (copy) {
        FndEvalAll(copy, Values, nullptr, &match, 0xAAAA, join);
        FindResults *results = nullptr;
        if (FndCriteriaResults(copy, 1, &results, 1, join) == 0)
            FndResultsFree(results);
        // Key ranges of every table's chains (no driver behind the tables:
        // nothing is scanned, the ranges are still built and combined).
        for (uint16_t table : {uint16_t{1}, uint16_t{2}}) {
            const uint8_t *first = FndGetExpr(copy, 0, table);
            int32_t single = 0;
            if (first)
                FndIdxCountFields(copy, static_cast<int32_t>((first - copy - 276) / 32), 0, &single, table, join);
        }
        FndDelUndef(&copy);
        FndFree(copy);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    AJoin *join = Context();
    if (!join || size < 2 || size > (1u << 16))
        return 0;
    if ((data[0] & 1) == 0) {
        uint8_t *block = nullptr;
        if (FndLoadList(data + 1, static_cast<uint32_t>(size - 1), &block) == 0) {
            Exercise(block, join);
            FndFree(block);
        }
        return 0;
    }
    const uint16_t tables[] = {1, 2, 0x7FFF, 0x7FFE};
    const uint16_t table = tables[(data[1] >> 4) & 3];
    const uint16_t field = static_cast<uint16_t>(data[1] & 7);
    std::string text(reinterpret_cast<const char *>(data + 2), size - 2);
    text = text.c_str(); // up to the first NUL, as a C text
    uint8_t *block = FndAlloc(2, 3);
    if (!block)
        return 0;
    int32_t first = -1;
    if (FndParse(text.c_str(), &block, table, field, &first, join) == 0 && first >= 0 &&
        FndAddTblPtr(&block, 0, table, first) == 0) {
        if (FndCheckList(block, *reinterpret_cast<uint32_t *>(block)) != 0)
            __builtin_trap(); // the parser made a block its own check refuses
        Exercise(block, join);
    }
    FndFree(block);
    return 0;
}
