// Exports of the found set into a new table and imports of records into a
// table of the join, as a stored specification describes them; their
// interactive forms are the data-source dialogs' (hooks).
#include <cstring>
#include <vector>

#include "kestrane/dbcore/found_set.h"
#include "kestrane/dbcore/join_host.h"
#include "zvsqry01/join_support.h"
#include "kestrane/dbcore/join_open.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/dbcore/structure/structure_internal.h"
#include "zvsqry01/text.h"
#include "zvsqry01/xapi.h"

using namespace joincore;
using namespace structure;

namespace {

constexpr uint32_t kTextFixed = 1; // DriverInfo::textOptionsKind
constexpr uint32_t kTextDelimited = 2;

// The open options of a text driver's table (0: not a text driver): the
// delimited settings, or the fixed-length layout (*entries, the caller's
// to free after the open); false when a fixed-length layout is missing.
bool TextOptions(int32_t driver, const DelimitedTextSettings &text, const FixedTextLayout &fixed, OpenOptions *o,
                 uint8_t **entries) {
    *entries = nullptr;
    const JoinHostHooks &h = JoinHooks();
    if (!h.drivers || driver < 0 || driver >= h.driverCount)
        return true;
    const uint32_t kind = h.drivers[driver].textOptionsKind;
    if (kind == kTextFixed) {
        *entries = FixedLayoutEntries(fixed);
        if (!*entries)
            return false;
        SetFixedEntries(o, *entries, static_cast<uint32_t>(fixed.fields.size()));
        o->word[2] = fixed.firstChoice;
        o->word[4] = fixed.option;
    } else if (kind == kTextDelimited) {
        SetDelimitedOptions(o, char(text.separator ? text.separator : ','), int32_t(text.firstChoice),
                            int32_t(text.option));
    }
    return true;
}

// The record IDs of the document's found set over main, one after
// another; false without a found set or a listed one.
bool ListFoundSet(AJoin *join, TableID main, std::vector<uint8_t> *ids) {
    AFoundSet *set = DocumentFoundSet(join, main);
    const int32_t n = set ? FoundSetRecordCount(set) : 0;
    const ATableDescriptor *t = JoinGetTable(join, main);
    uint32_t idSize = 0;
    if (n <= 0 || !t || !t->handle || XRecIdSize(t->handle, &idSize) != 0 || idSize == 0)
        return false;
    for (int32_t i = 0; i < n; ++i)
        if (const uint8_t *id = FoundSetRecordId(set, i))
            ids->insert(ids->end(), id, id + idSize);
    return true;
}

} // namespace

int32_t ExportFoundSet(AJoin *join, AExportSpec *spec, int32_t stored) {
    if (!join)
        return 0;
    if (!spec || !stored)
        return StructureHooksTable().exportDialog ? StructureHooksTable().exportDialog(join, spec) : 0;
    const TableID main = spec->currentTable ? spec->currentTable : 1;
    ATableDescriptor *t = JoinGetTable(join, main);
    if (!t || IsPseudoTable(main) || spec->targetName.empty() || spec->targetName.size() > MAX_PATH) {
        ReportFailure(join, kDbNotAvailable, spec->targetName.c_str());
        return 0;
    }
    if (!t->handle && JoinOpenTable(join, main, 0, nullptr) != 0) {
        ReportFailure(join, kDbNotAvailable, t->name);
        return 0;
    }
    // The fields written: the rows' sources, or every field of the table.
    // Only stored fields of the main table can be copied as they are; an
    // export naming others is refused as a whole rather than cut short.
    std::vector<const AFieldEntry *> fields;
    if (spec->rows.empty()) {
        for (uint16_t i = 0; i < t->fieldCount; ++i)
            if (t->fields[i].desc.name[0] && t->fields[i].driverFieldNumber >= 0)
                fields.push_back(&t->fields[i]);
    }
    for (const FieldMapRow &row : spec->rows) {
        if (row.source == kFieldNone || row.source == 0)
            continue;
        const AFieldEntry *e = FieldTable(row.source) == main ? JoinGetField(join, row.source) : nullptr;
        if (!e || !e->desc.name[0] || e->driverFieldNumber < 0) {
            ReportFailure(join, kDbNotAvailable, spec->targetName.c_str());
            return 0;
        }
        fields.push_back(e);
    }
    if (fields.empty())
        return 0;
    std::vector<FieldDescriptor> make;
    std::vector<int32_t> map;
    for (const AFieldEntry *e : fields) {
        FieldDescriptor d = e->desc;
        d.fieldIndex = d.column = static_cast<int32_t>(make.size());
        make.push_back(d);
        map.push_back(e->driverFieldNumber);
    }
    OpenOptions o{};
    uint8_t *layout = nullptr;
    if (!TextOptions(spec->targetDriver, spec->delimited, spec->fixed, &o, &layout) ||
        (layout && spec->fixed.fields.size() != make.size())) {
        FreeFixedLengthFieldInfo(layout);
        ReportFailure(join, kDbNotAvailable, spec->targetName.c_str());
        return 0;
    }
    // The fixed-length driver places each field by its descriptor: the
    // start column travels in the field index, the width as the width.
    for (size_t i = 0; layout && i < make.size(); ++i) {
        make[i].fieldIndex = static_cast<int32_t>(spec->fixed.fields[i].start);
        make[i].width = static_cast<int32_t>(spec->fixed.fields[i].width);
    }
    TableHandle *out = nullptr;
    int32_t rc = XCreateTable(spec->targetDriver, nullptr, spec->targetName.c_str(), static_cast<int32_t>(make.size()),
                              make.data(), &out, &o);
    FreeFixedLengthFieldInfo(layout);
    if ((rc != 0 && !(rc >= kDbCreatedRemarkFirst && rc <= kDbCreatedRemarkLast)) || !out) {
        ReportFailure(join, rc ? rc : kDbNotAvailable, spec->targetName.c_str());
        return 0;
    }
    {
        Gauge gauge(JoinHooks().services);
        gauge.Begin(t->recordCount > 0 ? t->recordCount : 0);
        // The target's own field list decides the value slots.
        int32_t n = 0;
        FieldDescriptor *list = nullptr;
        rc = XFieldList(out, &n, &list);
        if (rc == 0 && n != static_cast<int32_t>(map.size()))
            rc = kDbNotAvailable;
        // The found set's records when it was chosen and holds a find,
        // else every record.
        std::vector<uint8_t> listed;
        const bool found = spec->recordChoice == 1 && ListFoundSet(join, main, &listed);
        if (rc == 0)
            rc = TransferRecords(t->handle, out, map, gauge, found ? &listed : nullptr);
    }
    if (rc != 0) {
        XDeleteTable(out);
        if (rc != kDbDeclined)
            ReportFailure(join, rc, spec->targetName.c_str());
        return 0;
    }
    XCloseTable(out);
    return 1;
}

int32_t ImportRecords(AJoin *join, AImportSpec *spec, int32_t mode) {
    if (!join)
        return 0;
    if (!spec || mode != 0)
        return StructureHooksTable().importDialog ? StructureHooksTable().importDialog(join, spec, mode) : 0;
    ATableDescriptor *t = JoinGetTable(join, spec->targetTable);
    const uint32_t how = spec->mode;
    const bool update = how == kImportUpdate || how == kImportUpdateAdd;
    if (!t || IsPseudoTable(spec->targetTable) || (how != kImportAdd && how != kImportAddRecords && !update) ||
        spec->sourceName.empty()) {
        ReportFailure(join, kDbNotAvailable, spec->sourceName.c_str());
        return 0;
    }
    if ((!t->handle && JoinOpenTable(join, spec->targetTable, 0, nullptr) != 0) || t->readOnly) {
        ReportFailure(join, kDbNoAccess, t->name);
        return 0;
    }
    OpenOptions o{};
    TableHandle *src = nullptr;
    uint8_t *layout = nullptr;
    int32_t rc = TextOptions(spec->sourceDriver, spec->delimited, spec->fixed, &o, &layout)
                     ? XOpenTable(spec->sourceDriver, nullptr, spec->sourceName.c_str(), &src, &o)
                     : kDbNotAvailable;
    FreeFixedLengthFieldInfo(layout);
    if (rc != 0 || !src) {
        ReportFailure(join, rc ? rc : kDbNotAvailable, spec->sourceName.c_str());
        return 0;
    }
    int32_t srcCount = 0, dstCount = 0;
    FieldDescriptor *srcList = nullptr, *dstList = nullptr;
    rc = XFieldList(src, &srcCount, &srcList);
    if (rc == 0)
        rc = XFieldList(t->handle, &dstCount, &dstList);
    if (rc == 0 && (srcCount < 0 || dstCount <= 0 || (srcCount && !srcList) || !dstList))
        rc = kDbNotAvailable;
    std::vector<int32_t> map(rc == 0 ? static_cast<size_t>(dstCount) : 0, -1);
    std::vector<int32_t> keys;
    if (rc == 0 && spec->rows.empty()) {
        // Without rows, fields of the same name.
        for (int32_t d = 0; d < dstCount; ++d)
            for (int32_t s = 0; s < srcCount && map[d] < 0; ++s)
                if (XCmpFldNm(t->driverIndex, 0, dstList[d].name, srcList[s].name) > 0)
                    map[d] = s;
    }
    for (const FieldMapRow &row : spec->rows) {
        if (rc != 0)
            break;
        if (row.source == kFieldNone || row.source == 0 || row.target == kFieldNone || row.target == 0)
            continue;
        const AFieldEntry *e = FieldTable(row.target) == spec->targetTable ? JoinGetField(join, row.target) : nullptr;
        const int32_t source = FieldNumber(row.source) - 1;
        if (!e || e->driverFieldNumber < 0 || e->driverFieldNumber >= dstCount || source < 0 || source >= srcCount)
            rc = kDbNotAvailable;
        else
            map[e->driverFieldNumber] = source;
        if (rc == 0 && (row.flags & kFieldMapKey))
            keys.push_back(e->driverFieldNumber);
    }
    if (rc == 0 && update && keys.empty())
        rc = kDbNotAvailable;
    if (rc == 0) {
        // An import failing or cancelled part-way is taken back: the table
        // is left as it was rather than holding some of the records.
        TransferJournal journal;
        Gauge gauge(JoinHooks().services);
        gauge.Begin(0);
        // A value the table cannot take is never dropped unseen: the user
        // is asked at the first one and told the count at the end.
        ConversionReport report;
        auto told = [&](const ConversionReport &r) {
            UnconvertedValues what;
            what.count = r.count;
            what.firstRecord = r.firstRecord;
            what.field = r.firstField >= 0 && r.firstField < dstCount ? dstList[r.firstField].name : "";
            what.text = r.firstText.c_str();
            what.file = spec->sourceName.c_str();
            return what;
        };
        report.stopAtFirst = [&](const ConversionReport &r) {
            const auto ask = StructureHooksTable().stopAtUnconverted;
            return ask && ask(join, told(r));
        };
        rc = update
                 ? UpdateRecords(src, t->handle, map, keys, how == kImportUpdateAdd, gauge, nullptr, &journal, &report)
                 : TransferRecords(src, t->handle, map, gauge, nullptr, &journal, &report);
        if (rc != 0)
            UndoTransfer(t->handle, journal);
        else if (report.count > 0 && StructureHooksTable().unconvertedLeftBlank)
            StructureHooksTable().unconvertedLeftBlank(join, told(report));
    }
    XCloseTable(src);
    int32_t count = -1;
    if (XRecordCount(t->handle, &count, 1) == 0)
        t->recordCount = count;
    join->changed = 1;
    if (rc != 0) {
        if (rc != kDbDeclined)
            ReportFailure(join, rc, spec->sourceName.c_str());
        return 0;
    }
    return 1;
}
