// Import and export specifications (see import_export.h).
#include "kestrane/dbcore/import_export.h"

#include <cstring>
#include <new>

#include "zvsqry01/text.h"

AExportSpec *NewExportSpec() { return new (std::nothrow) AExportSpec; }
void CopyExportSpec(AExportSpec *dst, const AExportSpec &src) {
    if (dst && dst != &src)
        *dst = src;
}
void FreeExportSpec(AExportSpec *spec) { delete spec; }

AImportSpec *NewImportSpec() { return new (std::nothrow) AImportSpec; }
void CopyImportSpec(AImportSpec *dst, const AImportSpec &src) {
    if (dst && dst != &src)
        *dst = src;
}
void FreeImportSpec(AImportSpec *spec) { delete spec; }

void FreeFixedLayout(FixedTextLayout *layout) {
    if (layout)
        std::vector<FixedFieldLayout>().swap(layout->fields);
}

namespace {

// Maps one side of every row; all or nothing.
int32_t RemapRows(std::vector<FieldMapRow> &rows, bool sourceSide, AJoin *join, SpecFieldMapper map, void *context) {
    std::vector<FieldMapRow> mapped = rows;
    for (FieldMapRow &r : mapped) {
        FieldID &f = sourceSide ? r.source : r.target;
        if (f == kFieldNone || f == 0)
            continue;
        const FieldID to = map ? map(f, context) : f;
        if (to == kFieldNone || to == 0 || !JoinGetField(join, to))
            return 0;
        f = to;
    }
    rows.swap(mapped);
    return 1;
}

ImportExportWalker &Walker() {
    static ImportExportWalker walker = nullptr;
    return walker;
}

} // namespace

int32_t RemapExportSpec(AExportSpec *spec, AJoin *join, SpecFieldMapper map, void *context) {
    return spec ? RemapRows(spec->rows, true, join, map, context) : 0;
}

int32_t RemapImportSpec(AImportSpec *spec, AJoin *join, SpecFieldMapper map, void *context) {
    if (!spec)
        return 0;
    if (spec->targetTable && !JoinGetTable(join, spec->targetTable))
        return 0;
    return RemapRows(spec->rows, false, join, map, context);
}

void SetImportExportWalker(ImportExportWalker walker) { Walker() = walker; }

void VisitImportExportSteps(AJoin *join, const ImportExportVisitor &visitor) {
    if (Walker() && join)
        Walker()(join, visitor);
}

uint8_t *FixedLayoutEntries(const FixedTextLayout &layout) {
    if (layout.fields.empty() || layout.fields.size() > 0xFFFF)
        return nullptr;
    uint8_t *entries = AllocFixedLengthFieldInfo(static_cast<int32_t>(layout.fields.size()));
    for (size_t i = 0; entries && i < layout.fields.size(); ++i) {
        const FixedFieldLayout &f = layout.fields[i];
        FixedFieldInfo e{};
        std::memcpy(e.name, f.name, sizeof e.name - 1);
        e.type = f.type;
        e.start = static_cast<int32_t>(f.start);
        e.width = static_cast<int32_t>(f.width);
        EncodeFixedFieldInfo(e, entries + i * kFixedFieldInfoSize);
    }
    return entries;
}

void FixedLayoutFromEntries(const uint8_t *entries, uint32_t count, FixedTextLayout *layout) {
    layout->fields.clear();
    for (uint32_t i = 0; entries && i < count; ++i) {
        FixedFieldInfo e{};
        DecodeFixedFieldInfo(entries + size_t(i) * kFixedFieldInfoSize, &e);
        FixedFieldLayout f{};
        std::memcpy(f.name, e.name, sizeof f.name);
        f.type = e.type;
        f.start = static_cast<uint32_t>(e.start);
        f.width = static_cast<uint32_t>(e.width);
        layout->fields.push_back(f);
    }
}
