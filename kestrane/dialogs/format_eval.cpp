// Display-format evaluation.
#include "kestrane/dialogs/format_eval.h"

#include <cstring>
#include <string>
#include <vector>

#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"

namespace {

// The display-format record: a header of 8 bytes, at most 1024 bytes of code.
constexpr uint16_t kFormatHeader = 8;
constexpr uint16_t kFormatMaxLength = 1032;
constexpr uint16_t kNoValueSlot = 0xFFFF;
constexpr uint8_t kEmptyValue = 0x80;
constexpr uint32_t kSlotSizeOffset = 5;

// The value of the running evaluation, for the field callback.
struct RunningValue {
    const uint8_t *record = nullptr;
    FormatValueType type;
    std::string text; // a text value, ended within its size
    bool running = false;
};
RunningValue &Running() {
    static RunningValue running;
    return running;
}

int32_t ValueOperand(uint32_t, void **value, int32_t *blank, void *) {
    RunningValue &r = Running();
    *blank = 0;
    if (r.record[0] & kEmptyValue) {
        *blank = 1;
        return 0;
    }
    const uint8_t *data = r.record + 1;
    switch (r.type.type) {
    case EXPR_TEXT:
        r.text.assign(reinterpret_cast<const char *>(data), strnlen(reinterpret_cast<const char *>(data), r.type.size));
        *value = r.text.data();
        return 0;
    case EXPR_NUMBER:
    case EXPR_DATE:
    case EXPR_TIME:
    case EXPR_BOOL:
        std::memcpy(*value, data, exprFixedSize(int32_t(r.type.type)));
        return 0;
    default:
        return -1; // memos and anything else cannot be formatted
    }
}

} // namespace

int32_t EvaluateExpressionToText(const FormatValueType &type, const uint8_t *format, const uint8_t *record,
                                 int32_t *length, char *text) {
    if (!format || !record || !length || !text || *length <= 0)
        return kFormatEvalBadFormat;
    RunningValue &r = Running();
    if (r.running)
        return kFormatEvalBusy;
    // A stored format is run only when its code checks whole; the value
    // operand is filled in a copy, so the stored format stays as it is.
    const uint16_t total = kst::LoadLE16(format);
    if (total <= kFormatHeader || total > kFormatMaxLength)
        return kFormatEvalBadFormat;
    std::vector<uint8_t> copy(format, format + total);
    uint8_t *code = copy.data() + kFormatHeader;
    const uint32_t codeSize = total - kFormatHeader;
    uint32_t used = 0;
    if (exprCheckCode(code, codeSize, &used) != 0 || used > codeSize)
        return kFormatEvalBadFormat;
    const uint16_t slot = kst::LoadLE16(format + 2);
    if (slot != kNoValueSlot) {
        if (uint32_t(slot) + kSlotSizeOffset + 2 > codeSize)
            return kFormatEvalBadFormat;
        code[slot] = uint8_t(type.type);
        kst::StoreLE16(code + slot + kSlotSizeOffset, uint16_t(type.size));
    }
    r.record = record;
    r.type = type;
    r.running = true;
    ExprResult result{};
    int32_t rc = exprEval(code, &result, ValueOperand, nullptr, nullptr);
    r.running = false;
    r.record = nullptr;
    if (rc != 0)
        return rc;
    if (result.blank || result.size <= 0) {
        text[0] = 0;
        *length = 0;
        return 0;
    }
    if (result.type != EXPR_TEXT || !result.value)
        return kFormatEvalNotText;
    const int32_t room = *length;
    if (result.size >= room) {
        std::memcpy(text, result.value, size_t(room - 1));
        text[room - 1] = 0;
        return 0;
    }
    std::memcpy(text, result.value, size_t(result.size));
    text[result.size] = 0;
    *length = result.size;
    return 0;
}
