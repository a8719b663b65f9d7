// The interactive import and export (see exchange_hooks.h).
#include "kestrane/datadlg/exchange_hooks.h"

#include <cstring>
#include <vector>

#include "kestrane/datadlg/exportdlg.h"
#include "kestrane/datadlg/fieldmapdlg.h"
#include "kestrane/datadlg/openfile.h"
#include "kestrane/datadlg/savefile.h"
#include "kestrane/dbcore/join_document.h"
#include "kestrane/dbcore/join_host.h"
#include "kestrane/dbcore/structure/field_map.h"
#include "kestrane/dbcore/structure/structure.h"
#include "kestrane/formview/record_view_hooks.h"
#include "kestrane/shell/messages.h"
#include "zvsqry01/xapi.h"

namespace {

constexpr int32_t kTitleImport = 191;
constexpr Templates kImportTemplates{32473, 32738};
// The import dialog offers the file drivers (their tables are read).
constexpr uint32_t kImportTypeFlags = kOpenFileClass | kOpenImport;
// The question at an import's first value its field cannot take, and the
// count told when the import went on.
constexpr int32_t kMsgUnconvertedGoOn = 33381;
constexpr int32_t kMsgUnconvertedCount = 33382;
constexpr int32_t kMsgTableNotAltered = 33387, kMsgSomeTableNotAltered = 33388;

// The import's source join: one table over the chosen source's open table
// (the join then owns it). Null when it cannot be made.
AJoin *SourceJoin(ATableSource *source) {
    AJoin *join = CreateDocumentJoin(source->fullName, 0);
    if (!join)
        return nullptr;
    if (JoinSetupTable(join, 1, source->fullName, source->table, source->driverIndex, source->connection, 0, 0,
                       source->openInfo.word, 0) != 1) {
        JoinFree(join, 1);
        return nullptr;
    }
    source->table = nullptr;
    return join;
}

int32_t ExportHook(AJoin *join, AExportSpec *spec) {
    // The found set is offered whenever the document has one.
    return ExportWithDialogs(join, spec, kExportFoundSetThere | kExportChooseFoundSet);
}

int32_t ImportHook(AJoin *join, AImportSpec *spec, int32_t) {
    return ImportWithDialogs(join, spec ? spec->targetTable : 0);
}

void ReportFailureHook(AJoin *join, int32_t status, const char *name) {
    // The document core's own status for a stored table it could not alter
    // has no text of the data-access library's.
    if (status == kAlterFailed) {
        if (name && *name)
            ShowMessageById(kMsgTableNotAltered, MB_ICONEXCLAMATION, name);
        else
            ShowMessageById(kMsgSomeTableNotAltered, MB_ICONEXCLAMATION);
        return;
    }
    DbErrorRecord record;
    record.code = status;
    record.join = join;
    record.tableName = name;
    ReportDbError(&record);
}

bool StopAtUnconvertedHook(AJoin *, const UnconvertedValues &first) {
    return ShowMessageById(kMsgUnconvertedGoOn, MB_YESNO | MB_ICONQUESTION, first.firstRecord, first.file, first.text,
                           first.field) != IDYES;
}

void UnconvertedLeftBlankHook(AJoin *, const UnconvertedValues &all) {
    ShowMessageById(kMsgUnconvertedCount, MB_OK | MB_ICONEXCLAMATION, all.count, all.file, all.firstRecord, all.field);
}

} // namespace

int32_t ImportWithDialogs(AJoin *join, TableID table) {
    if (!join)
        return 0;
    if (!table || !JoinGetTable(join, table))
        table = 1;
    OpenFileDialogState state;
    ATableSource chosen{};
    chosen.driverIndex = -1;
    state.result = &chosen;
    DialogRequest request;
    request.save = false;
    request.typeFlags = kImportTypeFlags;
    request.title = kTitleImport;
    request.templates = kImportTemplates;
    char name[kSourceNameLength + 1] = {};
    if (!RunFileDialogOf(request, name, &state))
        return 0;
    AJoin *source = chosen.driverIndex >= 0 && chosen.table ? SourceJoin(&chosen) : nullptr;
    CloseTableSource(&chosen);
    if (!source)
        return 0;
    AFieldMap map;
    int32_t rc = BuildFieldMapping(join, table, source, 1, &map.entries, &map.entryCount, kMapImportTable);
    if (rc == 0 || rc == kMapUnmatched) {
        // Sources without names of their own are paired by position.
        if (!FieldMapHasTransfers(map.entryCount, map.entries)) {
            FreeBlock(map.entries);
            map = AFieldMap{};
            rc = BuildFieldMappingByPosition(join, table, source, 1, &map.entries, &map.entryCount, kMapImportTable);
        }
    }
    const bool confirmed =
        rc != kMapNoMemory && RunImportSetupDialog(source, join, uint32_t(kMapImportTable) | kMapPictureRules, &map);
    AImportSpec spec;
    if (confirmed) {
        spec.sourceDriver = chosen.driverIndex;
        spec.sourceName = chosen.fullName;
        spec.targetTable = table;
        spec.mode = map.mode == kImportModeUpdate      ? kImportUpdate
                    : map.mode == kImportModeUpdateAdd ? kImportUpdateAdd
                                                       : kImportAddRecords;
        for (uint16_t r = 0; r < map.entryCount; ++r) {
            const AFieldMapEntry &e = map.entries[r];
            if (!(e.flags & kFieldMapTransfer) || e.source == kFieldNone || e.target == kFieldNone)
                continue;
            spec.targetTable = FieldTable(e.target);
            spec.rows.push_back(FieldMapRow{e.source, e.target, e.flags & kFieldMapKey});
        }
        spec.delimited.separator = uint8_t(state.delimitedOptions.separator);
        spec.delimited.firstChoice = state.delimitedOptions.firstChoice;
        spec.delimited.option = state.delimitedOptions.option;
        FixedLayoutFromEntries(state.fixedOptions.layout, state.fixedOptions.entries, &spec.fixed);
        spec.fixed.firstChoice = state.fixedOptions.firstChoice;
        spec.fixed.option = state.fixedOptions.option;
    }
    FreeBlock(map.entries);
    // The file is read again by the import itself.
    JoinFree(source, 1);
    const int32_t done = confirmed && !spec.rows.empty() ? ImportRecords(join, &spec, 0) : 0;
    if (done)
        ReportMacroData(kMacroEventImport, reinterpret_cast<uintptr_t>(&spec));
    return done;
}

int32_t ExportWithDialogs(AJoin *join, AExportSpec *spec, uint32_t recordChoice) {
    AExportSpec local;
    AExportSpec *s = spec ? spec : &local;
    if (!RunExportFileDialog(join, s, recordChoice))
        return 0;
    const int32_t done = ExportFoundSet(join, s, 1);
    if (done)
        ReportMacroData(kMacroEventExport, reinterpret_cast<uintptr_t>(s));
    return done;
}

void InstallExchangeHooks() {
    StructureHooks &h = StructureHooksTable();
    h.exportDialog = ExportHook;
    h.importDialog = ImportHook;
    h.reportDbError = ReportFailureHook;
    h.stopAtUnconverted = StopAtUnconvertedHook;
    h.unconvertedLeftBlank = UnconvertedLeftBlankHook;
}
