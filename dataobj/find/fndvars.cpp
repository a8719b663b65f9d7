// Variable fields in criteria: an expression operand that reads a variable
// is replaced by the variable's value before a find runs.
#include <cstring>

#include "dataobj/find/fnd_block.h"
#include "dataobj/find/fnd_expr.h"
#include "kstrexpr/kstrexpr.h"
#include "zvsqry01/join.h"
#include "zvsqry01/xapi.h"

using namespace dataobj;

namespace {
int32_t FirstField(uint8_t *operands, void *value) {
    *static_cast<uint32_t *>(value) = kst::LoadLE32(operands + 1);
    return 1; // the first reference is enough
}
} // namespace

KST_API int32_t FndResolveVariables(uint8_t **find, int32_t partNumber, int32_t which, AJoin *context) {
    if (!find || !IsCriteriaFind(*find) || partNumber < 0 || partNumber >= Rd16(*find, kFbParts))
        return kDbSyntax;
    const uint32_t opAt =
        kFndHeaderSize + kFndPartSize * static_cast<uint32_t>(partNumber) + (which == 1 ? kFpOperand1 : kFpOperand2);
    uint8_t *op = *find + opAt;
    if (Rd16(op, kFoType) != kFndOperandExpr || (op[kFoBlank] & kFndBlank))
        return 0;
    ExprOperand e;
    if (!OperandExpr(*find, op, &e))
        return kDbSyntax;
    uint32_t id = 0;
    WalkFields(const_cast<uint8_t *>(e.code), FirstField, &id);
    if ((id >> 16) != kTableVars)
        return 0;
    ATableDescriptor *vars = JoinGetTable(context, kTableVars);
    AFieldEntry *f = JoinGetField(context, id);
    if (!vars || !f)
        return 0;
    const void *value = vars->buffer ? DataBuffGetValuePtr(&f->desc, vars->buffer) : nullptr;
    const uint16_t type = static_cast<uint16_t>(f->desc.type & 0xFFFF);
    uint8_t operand[kFndOperandSize] = {};
    kst::StoreLE16(operand + kFoType, type);
    if (!value) {
        operand[kFoBlank] = kFndBlank;
        uint8_t *part = *find + opAt - (which == 1 ? kFpOperand1 : kFpOperand2);
        if (part[kFpOp] == kFndBegins)
            part[kFpOp] = kFndEqual;
    } else if (type == kFieldText) {
        const char *s = static_cast<const char *>(value);
        const uint32_t n = static_cast<uint32_t>(strnlen(s, f->valueSize)) + 2;
        const uint32_t at = FndAllocVal(find, n);
        if (!at)
            return kDbNoMemory;
        uint8_t *b = *find;
        b[at] = n == 2 ? kFndBlank : 0;
        std::memcpy(b + at + 1, s, n - 2);
        b[at + n - 1] = 0;
        Wr32(b, kFbValueTop, at);
        Wr32(operand, kFoValue, at);
    } else {
        const uint32_t width = exprFixedSize(static_cast<int32_t>(type));
        std::memcpy(operand + kFoValue, value, width);
    }
    std::memcpy(*find + opAt, operand, kFndOperandSize);
    return 0;
}
