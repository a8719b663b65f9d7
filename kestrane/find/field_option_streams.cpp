// Default-value and validation options in the document stream.
#include "kestrane/find/field_option_streams.h"

#include <cstring>
#include <string>
#include <vector>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/docstream.h"
#include "kestrane/find/default_values.h"
#include "kestrane/find/field_validation.h"

namespace {

// The most bytes a value block's elements may take in memory.
constexpr uint64_t kMaxValueBlockBytes = 16u << 20;

bool IsFormulaKind(uint8_t kind) { return kind == kDefaultFormula || kind == kDefaultFormulaAlways; }

// The text of element n (bounded by its slot).
std::string ElementText(const uint8_t *block, int32_t n) {
    const char *text = reinterpret_cast<const char *>(GetArrayItem(block, n));
    const uint16_t size = static_cast<uint16_t>(block[2] | block[3] << 8);
    return text ? std::string(text, strnlen(text, size)) : std::string();
}

} // namespace

uint32_t DefaultOptionStoredSize(const DefaultValueOption *option) {
    if (!option)
        return 0;
    if (IsFormulaKind(option->kind))
        return 3 + CompiledExpressionStoredSize(option->formula);
    return 3u + option->dataLength;
}

int32_t WriteDefaultOption(DocStream *ds, const DefaultValueOption *option) {
    if (!option)
        return kDocOk;
    int32_t rc = StreamWriteByte(ds, option->kind);
    if (rc == kDocOk)
        rc = StreamWriteWord(ds, option->dataLength);
    if (rc != kDocOk)
        return rc;
    if (IsFormulaKind(option->kind))
        return StreamWriteCompiledExpression(ds, option->formula);
    if (option->kind == kDefaultSerial && option->dataLength == 12) {
        rc = StreamWriteDword(ds, option->sequenceId);
        if (rc == kDocOk)
            rc = StreamWriteLong(ds, option->nextValue);
        if (rc == kDocOk)
            rc = StreamWriteLong(ds, option->increment);
        return rc;
    }
    if (option->kind == kDefaultText && option->text && option->dataLength)
        return StreamWriteBytes(ds, option->text, option->dataLength);
    return kDocOk;
}

int32_t ReadDefaultOption(DocStream *ds, DefaultValueOption **out) {
    *out = nullptr;
    uint8_t kind = 0;
    uint16_t length = 0;
    int32_t rc = StreamReadByte(ds, &kind);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &length);
    if (rc != kDocOk)
        return rc;
    if (kind < kDefaultLastValue || kind > kDefaultFormulaAlways)
        return kDocFormatError;
    if (IsFormulaKind(kind)) {
        CompiledExpressionRecord *formula = nullptr;
        if ((rc = StreamReadCompiledExpression(ds, &formula)) != kDocOk)
            return rc;
        *out = CreateDefaultOption(kind, formula);
        FreeCompiledExpression(formula);
        return *out ? kDocOk : kDocNoMemory;
    }
    if (kind == kDefaultSerial) {
        if (length != 12)
            return kDocFormatError;
        uint32_t id = 0;
        int32_t pair[2] = {0, 0};
        rc = StreamReadDword(ds, &id);
        if (rc == kDocOk)
            rc = StreamReadLong(ds, &pair[0]);
        if (rc == kDocOk)
            rc = StreamReadLong(ds, &pair[1]);
        if (rc != kDocOk)
            return rc;
        if ((*out = CreateDefaultOption(kind, pair)))
            (*out)->sequenceId = id;
        return *out ? kDocOk : kDocNoMemory;
    }
    if (kind == kDefaultText) {
        if (length == 0)
            return kDocFormatError;
        if (length > StreamReadable(ds))
            return kDocShortRead;
        std::vector<char> text(length + 1u, 0);
        if ((rc = StreamReadBytes(ds, text.data(), length)) != kDocOk)
            return rc;
        // The text ends at its first NUL (one is always there).
        *out = CreateDefaultOption(kind, text.data());
        return *out ? kDocOk : kDocNoMemory;
    }
    if (length != 0)
        return kDocFormatError; // these kinds carry no data
    *out = CreateDefaultOption(kind, nullptr);
    return *out ? kDocOk : kDocNoMemory;
}

uint32_t ValueBlockStoredSize(const uint8_t *block) {
    const uint16_t count = ValueBlockCount(block);
    if (count == 0)
        return 2;
    uint32_t size = 5;
    for (int32_t n = 0; n < count; ++n)
        size += StringStoredSize(ElementText(block, n).c_str());
    return size;
}

int32_t WriteValueBlock(DocStream *ds, const uint8_t *block) {
    const uint16_t count = ValueBlockCount(block);
    int32_t rc = StreamWriteWord(ds, count);
    if (rc != kDocOk || count == 0)
        return rc;
    rc = StreamWriteWord(ds, static_cast<uint16_t>(block[2] | block[3] << 8));
    if (rc == kDocOk)
        rc = StreamWriteByte(ds, block[4]);
    for (int32_t n = 0; rc == kDocOk && n < count; ++n)
        rc = StreamWriteString(ds, ElementText(block, n).c_str());
    return rc;
}

int32_t ReadValueBlock(DocStream *ds, uint8_t **out) {
    *out = nullptr;
    uint16_t count = 0, size = 0;
    uint8_t isRange = 0;
    int32_t rc = StreamReadWord(ds, &count);
    if (rc != kDocOk || count == 0)
        return rc;
    rc = StreamReadWord(ds, &size);
    if (rc == kDocOk)
        rc = StreamReadByte(ds, &isRange);
    if (rc != kDocOk)
        return rc;
    // Every element takes at least its 2-byte length in the stream; the
    // slots must hold a NUL and stay within bounds in memory.
    if (size == 0 || isRange > 1 || static_cast<uint64_t>(count) * 2 > StreamReadable(ds) ||
        static_cast<uint64_t>(count) * size > kMaxValueBlockBytes)
        return kDocFormatError;
    uint8_t *block = NewValueBlock(isRange, count, size);
    if (!block)
        return kDocNoMemory;
    std::vector<char> text(static_cast<size_t>(size) + 1u, 0);
    for (int32_t n = 0; n < count; ++n) {
        if ((rc = StreamReadString(ds, text.data(), static_cast<uint32_t>(text.size()))) != kDocOk) {
            FreeValueBlock(block);
            return rc;
        }
        SetValueBlockText(block, n, text.data());
    }
    *out = block;
    return kDocOk;
}

uint32_t ValidationOptionStoredSize(const ValidationOption *option) {
    if (!option)
        return 0;
    return 6 + ValueBlockStoredSize(option->range) + ValueBlockStoredSize(option->list) +
           CompiledExpressionStoredSize(option->formula);
}

int32_t WriteValidationOption(DocStream *ds, const ValidationOption *option) {
    if (!option)
        return kDocOk;
    int32_t rc = StreamWriteByte(ds, option->required);
    if (rc == kDocOk)
        rc = StreamWriteByte(ds, option->unique);
    if (rc == kDocOk)
        rc = WriteValueBlock(ds, option->range);
    if (rc == kDocOk)
        rc = WriteValueBlock(ds, option->list);
    if (rc == kDocOk)
        rc = StreamWriteDword(ds, option->lookupField);
    if (rc == kDocOk)
        rc = StreamWriteCompiledExpression(ds, option->formula);
    return rc;
}

int32_t ReadValidationOption(DocStream *ds, ValidationOption **out) {
    *out = nullptr;
    ValidationOption *option = NewValidationOption();
    if (!option)
        return kDocNoMemory;
    uint8_t *range = nullptr, *list = nullptr;
    uint32_t lookup = 0;
    CompiledExpressionRecord *formula = nullptr;
    int32_t rc = StreamReadByte(ds, &option->required);
    if (rc == kDocOk)
        rc = StreamReadByte(ds, &option->unique);
    if (rc == kDocOk)
        rc = ReadValueBlock(ds, &range);
    SetOptionRangeValues(option, range);
    if (rc == kDocOk)
        rc = ReadValueBlock(ds, &list);
    SetOptionListValues(option, list);
    if (rc == kDocOk)
        rc = StreamReadDword(ds, &lookup);
    if (rc == kDocOk)
        rc = StreamReadCompiledExpression(ds, &formula);
    SetOptionExpression(option, formula);
    if (rc != kDocOk) {
        FreeValidationOption(option);
        return rc;
    }
    option->lookupField = lookup;
    *out = option;
    return kDocOk;
}
