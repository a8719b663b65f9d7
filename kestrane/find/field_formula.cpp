// Formulas of field options and the built-in current-date and current-time
// formulas.
#include "kestrane/find/field_formula.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/records/record_edit.h"
#include "kestrane/shell/resources.h"
#include "kstrexpr/kstrexpr.h"

namespace {

struct BuiltIns {
    CompiledExpressionRecord *date = nullptr;
    CompiledExpressionRecord *time = nullptr;
    bool loaded = false;
};
BuiltIns &Held() {
    static BuiltIns b;
    return b;
}

// A formula of no fields compiled from text, or null.
CompiledExpressionRecord *CompileConstantFormula(const std::string &text) {
    if (text.empty())
        return nullptr;
    std::vector<uint8_t> code(256);
    int32_t length = static_cast<int32_t>(code.size()), parsed = 0;
    if (exprParse(text.c_str(), &length, code.data(), nullptr, nullptr, &parsed, nullptr) != 0 || length <= 0 ||
        static_cast<size_t>(length) > code.size())
        return nullptr;
    int32_t type = 0, size = 0;
    if (exprType(code.data(), &type, &size) != 0)
        return nullptr;
    CompiledExpressionRecord shape{0, type, size, code.data(), static_cast<uint32_t>(length)};
    return CopyCompiledExpression(&shape);
}

} // namespace

CompiledExpressionRecord *CopyCompiledExpression(const CompiledExpressionRecord *source) {
    if (!source)
        return nullptr;
    auto *copy = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
    if (!copy)
        return nullptr;
    *copy = *source;
    copy->code = nullptr;
    if (source->code && source->codeLength) {
        copy->code = static_cast<uint8_t *>(dallocGFixed(source->codeLength));
        if (!copy->code) {
            dfreeGFixed(copy);
            return nullptr;
        }
        std::memcpy(copy->code, source->code, source->codeLength);
    }
    return copy;
}

int32_t CompiledExpressionsEqual(const CompiledExpressionRecord *a, const CompiledExpressionRecord *b) {
    if (a == b)
        return 1;
    if (!a || !b || a->resultType != b->resultType || a->resultSize != b->resultSize || a->codeLength != b->codeLength)
        return 0;
    if (a->codeLength == 0)
        return 1;
    return a->code && b->code && std::memcmp(a->code, b->code, a->codeLength) == 0 ? 1 : 0;
}

int32_t FormulaResultType(const CompiledExpressionRecord *formula) {
    if (!formula || !formula->code)
        return -1;
    int32_t type = 0, size = 0;
    return exprType(formula->code, &type, &size) == 0 ? type : -1;
}

int32_t EvalFieldFormula(const CompiledExpressionRecord *formula, AJoinRecord *record, ExprResult *result) {
    return EvalRecordFormula(formula, record, result);
}

int32_t SetBuiltInFormulas(const char *dateText, const char *timeText) {
    FreeBuiltinFormulas();
    BuiltIns &b = Held();
    b.date = CompileConstantFormula(dateText ? dateText : LoadTextString(kTextCurrentDateFormula));
    b.time = CompileConstantFormula(timeText ? timeText : LoadTextString(kTextCurrentTimeFormula));
    // A text that yields no date (or no time) is no built-in formula.
    if (b.date && b.date->resultType != EXPR_DATE) {
        FreeCompiledExpression(b.date);
        b.date = nullptr;
    }
    if (b.time && b.time->resultType != EXPR_TIME) {
        FreeCompiledExpression(b.time);
        b.time = nullptr;
    }
    b.loaded = true;
    return b.date && b.time ? 1 : 0;
}

int32_t LoadBuiltinFormulas() { return SetBuiltInFormulas(nullptr, nullptr); }

void FreeBuiltinFormulas() {
    BuiltIns &b = Held();
    FreeCompiledExpression(b.date);
    FreeCompiledExpression(b.time);
    b = BuiltIns{};
}

const CompiledExpressionRecord *CurrentDateFormula() {
    if (!Held().loaded)
        SetBuiltInFormulas(nullptr, nullptr);
    return Held().date;
}

const CompiledExpressionRecord *CurrentTimeFormula() {
    if (!Held().loaded)
        SetBuiltInFormulas(nullptr, nullptr);
    return Held().time;
}
