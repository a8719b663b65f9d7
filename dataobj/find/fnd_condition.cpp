// A scan's condition split at its top-level ANDs into operands of their
// own, so that the scan can stop at the first false one; operands that
// compare a number field with a constant marked for the direct test.

#include "dataobj/find/fnd_eval.h"
#include "dataobj/find/fnd_expr.h"
#include "kstrexpr/code.h"
#include "platform/base/byteio.h"

namespace dataobj {

namespace {

constexpr int32_t kMostParts = 16;

int32_t NoteField(uint8_t *operands, void *value) {
    static_cast<std::vector<uint32_t> *>(value)->push_back(kst::LoadLE32(operands + 1));
    return 0;
}

} // namespace

void SplitCondition(const uint8_t *code, ConditionParts *out) {
    out->parts.clear();
    out->evaluatorRan = false;
    out->prepared = false;
    ExprAndOperand operands[kMostParts];
    // The condition carries no size here: it was checked when it was stored.
    constexpr uint32_t kUnknownSize = 0x7FFFFFFF;
    const int32_t n = code ? exprAndOperands(code, kUnknownSize, operands, kMostParts) : 0;
    ExprNumberComparison whole{};
    uint32_t length = 0;
    if (n == 0 && code && exprNumberComparison(code, kUnknownSize, &whole) &&
        exprCheckCode(code, kUnknownSize, &length) == 0) {
        ConditionParts::Part &p = out->parts.emplace_back();
        p.code.assign(code, code + length);
        p.quiet = true;
        p.fields.push_back(whole.field);
        p.numberTest = true;
        p.number = whole;
        return;
    }
    out->parts.resize(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        ConditionParts::Part &p = out->parts[static_cast<size_t>(i)];
        const ExprAndOperand &o = operands[i];
        // The code's case marker, the operand, an end.
        p.code.reserve(o.end - o.start + 2);
        p.code.push_back(code[0]);
        p.code.insert(p.code.end(), code + o.start, code + o.end);
        p.code.push_back(0);
        p.quiet = o.quiet != 0;
        if (p.quiet)
            WalkFields(p.code.data(), NoteField, &p.fields);
        p.numberTest = exprNumberComparison(p.code.data(), static_cast<uint32_t>(p.code.size()), &p.number) != 0;
    }
}

} // namespace dataobj
