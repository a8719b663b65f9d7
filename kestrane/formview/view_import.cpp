// Renumbering the references of views copied from another document (see
// view_import.h).
#include "kestrane/formview/view_import.h"

#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/formview/fieldbox.h"
#include "kestrane/formview/objtable.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/objects/containers.h"
#include "kestrane/objects/object.h"
#include "kestrane/styles/style_services.h"
#include "kestrane/viewsvc/docdata.h"
#include "platform/kernel/locked_block.h"

namespace {

// The import under way: the object messages take plain functions.
struct ImportRun {
    const std::vector<HGLOBAL> *views = nullptr;
    const AFieldMapEntry *rows = nullptr;
    uint16_t count = 0;
};
ImportRun g_run;

FieldID MapImportedField(FieldID field) {
    if (field == kNoField || field == 0)
        return field;
    return MappedField(g_run.rows, g_run.count, field);
}

// A container's table: the paired table, else none (the main table).
uint16_t MapImportedTable(uint16_t table) {
    if (table == 0 || IsPseudoTable(table))
        return table;
    return MappedTable(g_run.rows, g_run.count, table);
}

// Without the document's format table: the kind bits stay, the number
// goes (the type's default format).
uint16_t DefaultImportedFormat(uint16_t number) { return uint16_t(number & 0x6000); }

// The own containers of the view's strips 1-4.
constexpr uint16_t kImportStripCount = 4;

// Every design object of the view's pages, once each (a group's members
// hold slots of the page's table of their own).
template <class Visit> void ForEachViewObject(ViewData *v, Visit visit) {
    for (uint16_t p = 0; p < kViewPageMax; ++p) {
        ObjectTableDescriptor *t = v->pageTables[p];
        for (uint16_t i = 1; t && i <= t->highestIndex && i < t->records.size(); ++i)
            if (t->records[i].proc)
                visit(&t->records[i]);
    }
}

template <class Visit> void ForEachContainer(PanelContainer *c, Visit visit, int depth = 0) {
    if (!c || depth > 64)
        return;
    visit(c);
    for (uint16_t k = 0; k < c->childCount && k < kContainerChildMax; ++k)
        ForEachContainer(c->children[k], visit, depth + 1);
}

// The named style of a reference; the bit that takes the area's style
// stays as it was.
int32_t MapStyle(StyleImport &styles, int32_t ref) {
    if (ref == kNoStyleRef)
        return ref;
    const uint32_t fromArea = uint32_t(ref) & kStyleRefFromArea;
    const int32_t mapped = styles.Map(int32_t(uint32_t(ref) & ~kStyleRefFromArea));
    return mapped == kNoStyleRef ? kNoStyleRef : int32_t(uint32_t(mapped) | fromArea);
}

void WalkImportedFormats(uint16_t (*renumber)(uint16_t)) {
    for (HGLOBAL handle : *g_run.views) {
        kst::Locked<ViewData> v(handle);
        if (v)
            ForEachViewObject(v.get(), [renumber](DesignObject *o) {
                SendObjectMessage(o, ObjMsgRemapFormat, 0, reinterpret_cast<uintptr_t>(renumber));
            });
    }
}

} // namespace

void RenumberImportedViews(const std::vector<HGLOBAL> &views, AJoin *target, AJoin *source, const AFieldMapEntry *rows,
                           uint16_t count) {
    if (views.empty() || !target || !source)
        return;
    const ImportRun saved = g_run;
    g_run = ImportRun{&views, rows, count};
    StyleImport styles(target, source);
    for (HGLOBAL handle : views) {
        kst::Locked<ViewData> v(handle);
        if (!v)
            continue;
        ForEachViewObject(v.get(), [&styles](DesignObject *o) {
            SendObjectMessage(o, ObjMsgRemapField, 0, reinterpret_cast<uintptr_t>(&MapImportedField));
            o->styleRef = MapStyle(styles, o->styleRef);
        });
        auto restyle = [&styles](PanelContainer *c) {
            c->tableNumber = MapImportedTable(c->tableNumber);
            c->styleRef = MapStyle(styles, c->styleRef);
            for (uint16_t k = 0; k < c->panelCount && k < kContainerPanelMax; ++k)
                c->panels[k].styleRef = MapStyle(styles, c->panels[k].styleRef);
        };
        ForEachContainer(static_cast<PanelContainer *>(v->rootContainer), restyle);
        for (uint16_t k = 0; v->areaContainers && k < kImportStripCount; ++k)
            restyle(&v->areaContainers[k]);
    }
    if (const auto renumber = RecordViewServices().renumberImportedFormats)
        renumber(target, source, WalkImportedFormats);
    else
        WalkImportedFormats(DefaultImportedFormat);
    g_run = saved;
}
