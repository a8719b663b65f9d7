// Calculated fields for summaries (see summary_fields.h).
#include "kestrane/find/summary_fields.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kestrane/find/field_formula.h"
#include "kestrane/find/find_document.h"
#include "kestrane/find/formula_analysis.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/lstr.h"

namespace {

constexpr int32_t kSummaryFunctionBase = 4364; // command - this: the function number

// The expression library's name of function fn ("" when unknown).
std::string SummaryFunctionName(int32_t fn) {
    const auto *locale = static_cast<const ExprLocale *>(AppState().exprLocale);
    if (!locale || fn < 0 || fn >= EXPR_FUNCTION_COUNT || !locale->functionNames[fn])
        return "";
    const char *name = locale->functionNames[fn];
    return name[0] == 1 ? name + 1 : name; // a hidden function's mark
}

bool CalcNameTaken(AJoin *join, const char *name) {
    const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i)
        if (lstrcmpiA(t->fields[i].desc.name, name) == 0)
            return true;
    return false;
}

// The formula applying function fn to field (named with the display-name
// option), compiled against the join (summary functions allowed); null when
// it does not compile.
CompiledExpressionRecord *CompileSummaryFormula(AJoin *join, int32_t fn, FieldID field, int32_t nameOption) {
    char fieldName[80] = "";
    if (JoinFieldDisplayName(join, field, fieldName, sizeof fieldName, nameOption) < 0)
        return nullptr;
    const std::string text = SummaryFunctionName(fn) + "(" + fieldName + ")";
    const TableID table = FieldTable(field) <= kJoinMaxTables ? FieldTable(field) : TableID(1);
    CompiledExpressionRecord *formula = nullptr;
    if (JoinCompileExpression(join, text.c_str(), table, kCompileSummaries, &formula) != 0)
        return nullptr;
    return formula;
}

} // namespace

void MakeCalcFieldName(AJoin *join, int32_t kind, FieldID field, char *out, size_t size) {
    if (!out || size == 0)
        return;
    char name[80] = "";
    if (kind < 0) {
        if (FindDocumentData *doc = FindDocumentOf(join, true))
            ++doc->unnamedCalcFields;
        LoadTextQuiet(kPlainCalcNameText, name, 65);
    } else {
        char pattern[40] = "";
        LoadTextQuiet(kSummaryNamePatternFirst + kind, pattern, 33);
        const AFieldEntry *entry = JoinGetField(join, field);
        // Not a field of the join: the pattern with an empty name.
        std::snprintf(name, kCalcNameMax + 2, pattern, entry ? entry->desc.name : "");
    }
    name[kCalcNameMax + 1] = 0; // at most 32 characters before numbering
    size_t at = std::strlen(name);
    if (at >= 30)
        at = 30;
    for (int n = 2; CalcNameTaken(join, name); ++n) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "_%d", n);
        // The suffix moves left until the whole name stays below 32.
        while (at > 0 && at + std::strlen(suffix) > kCalcNameMax)
            --at;
        std::memcpy(name + at, suffix, std::strlen(suffix) + 1);
    }
    std::snprintf(out, size, "%s", name);
}

uint16_t UnnamedCalcFieldCount(AJoin *join) {
    const FindDocumentData *doc = FindDocumentOf(join, false);
    return doc ? doc->unnamedCalcFields : 0;
}

FieldID FindOrMakeSummaryField(AJoin *join, uint32_t command, FieldID field, int32_t variant) {
    if (!join || command < kSummaryCommandFirst || command > kSummaryCommandLast)
        return 0;
    CompiledExpressionRecord *formula =
        CompileSummaryFormula(join, int32_t(command) - kSummaryFunctionBase, field, kDisplayNameQuoted);
    if (!formula)
        return 0;
    if (variant == 0) {
        const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
        for (uint16_t i = 0; t && i < t->fieldCount; ++i) {
            const AFieldEntry &e = t->fields[i];
            if (e.calc && IsSummaryFormula(e.calc) && !(e.flagWord & kCalcNotReused) &&
                CompiledExpressionsEqual(e.calc, formula)) {
                FreeCompiledExpression(formula);
                return MakeFieldID(kTableCalc, uint16_t(i + 1));
            }
        }
    }
    char name[kCalcNameMax + 2] = "";
    MakeCalcFieldName(join, variant ? -1 : int32_t(command - kSummaryCommandFirst), field, name, sizeof name);
    const FieldID made = name[0] ? JoinAddCalculatedField(join, name, formula, 0, variant ? 1 : 0) : 0;
    if (!made)
        FreeCompiledExpression(formula);
    return made;
}

FieldID AddSummaryCalcField(AJoin *join, int32_t kind, FieldID field) {
    if (!join || kind < 0 || kind >= kSummaryFunctionKinds)
        return 0;
    CompiledExpressionRecord *formula =
        CompileSummaryFormula(join, kSummaryFunctionFirst + kind, field, kDisplayNameFormula);
    if (!formula)
        return 0;
    // One made before with the same formula serves again: each crosstab of
    // a worksheet would otherwise add another field of the same count.
    const ATableDescriptor *t = JoinGetTable(join, kTableCalc);
    for (uint16_t i = 0; t && i < t->fieldCount; ++i) {
        const AFieldEntry &e = t->fields[i];
        if (e.calc && (e.flagWord & kCalcNotReused) && IsSummaryFormula(e.calc) &&
            CompiledExpressionsEqual(e.calc, formula)) {
            FreeCompiledExpression(formula);
            return MakeFieldID(kTableCalc, uint16_t(i + 1));
        }
    }
    char name[kCalcNameMax + 2] = "";
    MakeCalcFieldName(join, -1, 0, name, sizeof name);
    const FieldID made = name[0] ? JoinAddCalculatedField(join, name, formula, 1, 1) : 0;
    if (!made)
        FreeCompiledExpression(formula);
    return made;
}
