// The record stream of a document ("DOCUMENT") from outside, read into a
// document of two tables set up without drivers with the summary
// placements of calculated fields read from their records, then resolved
// as after a load. Every placement left must be live (none pending);
// nothing may read outside the bytes, leak or end the process.
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/tests/fuzz/two_tables.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/find/field_options.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/shell/appstate.h"
#include "kstrexpr/kstrexpr.h"

namespace {

bool Init() {
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;
    ExprInit(HMODULE{}, &locale, &hooks, 0, "EN");
    InstallFieldOptions(); // a join freed frees its chains
    InstallOwnerRefStreams();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool ready = Init();
    (void)ready;
    ADocumentFile *doc = fuzzdoc::NewTwoTableDocument();
    if (!doc)
        return 0;
    AppState().currentJoin = doc->join;
    doc->main = DocStreamOpenMemory(data, size);
    if (doc->main) {
        DocLoadContext ctx{doc, doc->main, nullptr, kDocFormatCurrent, false};
        ReadDocumentRecords(&ctx);
        JoinHooks().ownerRefsLoaded(doc->join);
        ATableDescriptor *t = JoinGetTable(doc->join, kTableCalc);
        for (uint16_t i = 0; t && i < t->fieldCount; ++i)
            for (const OwnerRef *r = FieldOwnerRefs(doc->join, MakeFieldID(kTableCalc, uint16_t(i + 1))); r;
                 r = r->next)
                if (r->pending)
                    __builtin_trap();
    }
    AppState().currentJoin = nullptr;
    FreeDocumentFile(doc);
    return 0;
}
