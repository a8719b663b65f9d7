// The record stream of a document ("DOCUMENT") from outside, read into a
// document of two tables set up without drivers and two views (the first a
// root container alone, the second a root with two children) with the
// summary placements of calculated fields and aliases read from their
// records, then resolved as after a load. Every placement left must be live
// (no reference pending, no alias waiting for its view) and every alias
// owner a view of the document, with its panel in a container the view
// has; nothing may read outside the bytes, leak or end the process.
#include <cstddef>
#include <cstdint>

#include "kestrane/dbcore/docfile/docfile.h"
#include "kestrane/dbcore/docfile/tests/fuzz/two_tables.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/join_views.h"
#include "kestrane/find/field_options.h"
#include "kestrane/find/owner_refs.h"
#include "kestrane/objects/containers.h"
#include "kestrane/shell/appstate.h"
#include "kestrane/viewsvc/docdata.h"
#include "kstrexpr/kstrexpr.h"
#include "platform/base/byteio.h"
#include "platform/kernel/memory.h"

namespace {

HGLOBAL g_views[2];

// The views every document read here holds (made once, kept).
void MakeViews() {
    constexpr RECT kBox{0, 0, 1000, 400};
    for (int v = 0; v < 2; ++v) {
        g_views[v] = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(ViewData));
        if (!g_views[v])
            __builtin_trap();
        auto *data = static_cast<ViewData *>(GlobalLock(g_views[v]));
        data->rootContainer = CreateContainerObject(1, 0, nullptr, &kBox);
        if (v == 1)
            for (int child = 0; child < 2; ++child)
                CreateContainerObject(2, 0, static_cast<PanelContainer *>(data->rootContainer), &kBox);
        GlobalUnlock(g_views[v]);
    }
}

// An alias's placement after resolution: no owner, or a view of the join
// whose container place exists for a panel code.
bool AliasPlacementLive(AJoin *join, const JoinAliasEntry &a) {
    if (a.owner == 0)
        return true;
    if (JoinGetViewIndex(join, a.owner) == 0)
        return false;
    if (kst::LoadLE16(a.context) == 0)
        return true;
    const uint32_t place = kst::LoadLE32(a.context + 2);
    HGLOBAL h = HGLOBAL::FromValue(a.owner);
    const auto *data = static_cast<const ViewData *>(GlobalLock(h));
    const bool live = place && place <= 0xFFFF && GetNthContainer(data, uint16_t(place));
    GlobalUnlock(h);
    return live;
}

bool Init() {
    ExprLocale *locale = nullptr;
    ExprHostHooks *hooks = nullptr;
    ExprInit(HMODULE{}, &locale, &hooks, 0, "EN");
    InstallFieldOptions(); // a join freed frees its chains
    InstallOwnerRefStreams();
    MakeViews();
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
    for (HGLOBAL view : g_views)
        JoinAddView(doc->join, view.Value());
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
        if (!JoinDocument(doc->join)->pendingAliasOwners.empty())
            __builtin_trap();
        for (uint16_t i = 0; i < doc->join->aliasCount; ++i)
            if (!AliasPlacementLive(doc->join, doc->join->aliases[i]))
                __builtin_trap();
    }
    AppState().currentJoin = nullptr;
    FreeDocumentFile(doc);
    return 0;
}
