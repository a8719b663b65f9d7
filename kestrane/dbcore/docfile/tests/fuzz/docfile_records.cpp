// Fuzz target: the record stream of a document ("DOCUMENT") from outside,
// read into a document whose two tables are set up without drivers: the
// join's own records (header, variable and calculated fields, aliases,
// links), shared objects (tags 8 and 13, kept as they are) and, for tag 20,
// typed-archive values and objects, compiled expressions and field-box and
// check-box parts. Nothing may read outside the bytes, leak, assert or end
// the process.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/tests/fuzz/two_tables.h"
#include "kestrane/dbcore/docfile/typed_archive.h"
#include "kstrexpr/kstrexpr.h"

namespace {

// Tag 20: archive values until the record ends.
int32_t ReadArchiveRecord(DocLoadContext *ctx, uint16_t, uint32_t, void *) {
    ATypedArchive ar(ctx->main);
    while (StreamRecordRemaining(ctx->main) > 0) {
        uint16_t kind = 0;
        if (ar.ReadWord(&kind))
            return 0;
        std::string s;
        DrawStyle style{};
        ATypedObject *obj = nullptr;
        int32_t rc = 0;
        CompiledExpressionRecord *expr = nullptr;
        void *block = nullptr;
        uint32_t length = 0;
        switch (kind % 6) {
        case 4:
            rc = ReadFieldBoxSubBlock(ctx->main, ctx->doc->join->subHeap, 0, &block, &length, 16);
            break;
        case 5:
            rc = ReadCheckBoxSubBlock(ctx->main, ctx->doc->join->subHeap, 0, &block, &length, 16);
            break;
        case 0:
            rc = ar.ReadString(&s);
            break;
        case 1:
            rc = ar.ReadDrawStyle(&style);
            break;
        case 3:
            // A compiled expression, which is then typed and displayed.
            rc = StreamReadCompiledExpression(ctx->main, &expr);
            if (expr) {
                char text[512];
                int32_t size = sizeof text;
                JoinExpressionToText(expr->code, ctx->doc->join, 0, 0, &size, text);
                FreeCompiledExpression(expr);
            }
            break;
        default:
            rc = ar.ReadValue(&obj);
            delete obj;
        }
        if (rc)
            return 0;
    }
    return 0;
}

bool Init() {
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;
    ExprInit(HMODULE{}, &locale, &hooks, 0, "EN");
    RegisterDocumentReader(kTagStyles, ReadArchiveRecord, nullptr);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = Init();
    (void)ready;
    ADocumentFile *doc = fuzzdoc::NewTwoTableDocument();
    if (!doc)
        return 0;
    doc->main = DocStreamOpenMemory(data, size);
    if (doc->main) {
        DocLoadContext ctx{doc, doc->main, nullptr, kDocFormatCurrent, false};
        ReadDocumentRecords(&ctx);
    }
    FreeDocumentFile(doc);
    return 0;
}
