// Compiled expressions in the document stream: the flags, result type and
// size, and the code, which is checked before it is kept (it comes from
// outside and will be evaluated).
#include <cstring>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kstrexpr/kstrexpr.h"

uint32_t CompiledExpressionStoredSize(const CompiledExpressionRecord *record) {
    return 12 + (record && record->code ? record->codeLength : 0);
}

int32_t StreamWriteCompiledExpression(DocStream *ds, const CompiledExpressionRecord *record) {
    const uint32_t n = record && record->code ? record->codeLength : 0;
    if (StreamRecordRemaining(ds) < 12 + static_cast<uint64_t>(n) && StreamInRecord(ds))
        return kDocRecordExceeded;
    int32_t rc = StreamWriteWord(ds, record ? record->flags : 0);
    if (rc == kDocOk)
        rc = StreamWriteWord(ds, record ? static_cast<uint16_t>(record->resultType) : 0);
    if (rc == kDocOk)
        rc = StreamWriteDword(ds, record ? static_cast<uint32_t>(record->resultSize) : 0);
    if (rc == kDocOk)
        rc = StreamWriteDword(ds, n);
    if (rc == kDocOk)
        rc = StreamWriteBytes(ds, n ? record->code : nullptr, n);
    return rc;
}

int32_t StreamReadCompiledExpression(DocStream *ds, CompiledExpressionRecord **out) {
    *out = nullptr;
    uint16_t flags = 0, type = 0;
    uint32_t size = 0, n = 0;
    int32_t rc = StreamReadWord(ds, &flags);
    if (rc == kDocOk)
        rc = StreamReadWord(ds, &type);
    if (rc == kDocOk)
        rc = StreamReadDword(ds, &size);
    if (rc == kDocOk)
        rc = StreamReadDword(ds, &n);
    if (rc != kDocOk)
        return rc;
    // Bounded by the record before anything is allocated.
    if (n > StreamReadable(ds))
        return n > StreamRecordRemaining(ds) && StreamInRecord(ds) ? kDocRecordExceeded : kDocShortRead;
    if (n == 0)
        return kDocOk; // none was stored
    auto *code = static_cast<uint8_t *>(dallocGFixed(n));
    auto *rec = static_cast<CompiledExpressionRecord *>(dallocGFixed(sizeof(CompiledExpressionRecord)));
    if (!code || !rec) {
        dfreeGFixed(code);
        dfreeGFixed(rec);
        return kDocNoMemory;
    }
    StreamReadBytes(ds, code, n);
    uint32_t length = 0;
    int32_t checkedType = 0, checkedSize = 0;
    if (exprCheckCode(code, n, &length) != 0 || length != n || exprType(code, &checkedType, &checkedSize) != 0) {
        dfreeGFixed(code);
        dfreeGFixed(rec);
        return kDocFormatError;
    }
    std::memset(rec, 0, sizeof *rec);
    rec->flags = flags;
    rec->resultType = checkedType;
    rec->resultSize = checkedSize;
    rec->code = code;
    rec->codeLength = n;
    (void)type;
    (void)size;
    *out = rec;
    return kDocOk;
}
