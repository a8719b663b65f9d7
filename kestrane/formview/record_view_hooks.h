// What the record display of form views asks of other subsystems: the
// record caches and the summaries of the find subsystem, the focus field's
// edit, the status bar, OLE items, find mode, script records, the macro
// recorder and the number dialog. An empty slot does the least: no cache to
// keep, no summaries, the focus field's edit ends at once, no pane, no find
// to run, nothing recorded, no dialog (0).
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/types.h"

struct AJoin;
struct AJoinRecord;
struct AFieldMapEntry;
struct PanelContainer;
struct DocumentData;
struct KeyExpression;
typedef uint32_t FieldID;

// A view of another document and the copy an import made of it (view
// handles of the two joins).
struct ImportedViewPair {
    uintptr_t from, to;
};

// The pane number with which updateStatusPane refreshes every pane.
constexpr int kAllStatusPanes = 0;

struct RecordViewHooks {
    // Record caches: the record's place in the cache of the main chain (-1
    // not cached); reloading the caches around a record; releasing the pins
    // of the main chain before / after a record; discarding a document's
    // caches.
    int32_t (*cachePosition)(AJoinRecord *record);      // filled in find/found_set_services.cpp
    void (*cacheReload)(AJoinRecord *record);           // filled in find/found_set_services.cpp
    void (*releaseCachedBefore)(AJoinRecord *record);   // filled in find/found_set_services.cpp
    void (*releaseCachedAfter)(AJoinRecord *record);    // filled in find/found_set_services.cpp
    void (*discardRecordCache)(DocumentData *document); // filled in find/found_set_services.cpp
    // The found set of the current document changed (made, or all records
    // listed again): its derived data (caches, summary plan) is rebuilt.
    void (*rebuildFoundSet)(); // filled in find/found_set_services.cpp
    // The display is rebuilt: the found set is adapted to the current view
    // (the view's summary plan, its summaries computed in one pass when
    // they can be).
    void (*syncFoundSetToView)(); // filled in find/found_set_services.cpp
    // Summaries: computes them for the record; whether showing a record
    // with these DisplayRecord flags needs the walk from the first record.
    void (*computeSummaries)(AJoinRecord *record); // filled in find/found_set_services.cpp
    bool (*needsSummaryPass)(int32_t flags);       // filled in find/found_set_services.cpp
    // Field editing: ends the focus field's edit (drop: its changes thrown
    // away); 0 when it refuses.
    int (*endFocusFieldEdit)(int drop); // filled in formview/services.cpp
    // The status bar: refreshes a pane (kAllStatusPanes: all of them);
    // shows the current bar.
    void (*updateStatusPane)(int pane); // filled in program/program.cpp
    int (*showCurrentStatusBar)();      // filled in program/program.cpp
    // OLE items of the view are told of the current record.
    void (*notifyOleItems)(AJoinRecord *record); // filled by nobody yet
    // The macro recorder: whether it records, and an event.
    bool (*isMacroRecording)();                                                // filled in macro/editor/recorder.cpp
    void (*recordMacroEvent)(uint32_t kind, uint32_t command, int32_t number); // filled in macro/editor/recorder.cpp
    // An event whose data the recorder copies (8 an export specification,
    // 10 an import specification, 11 a document path, 18 a sort key, 25
    // mail, 26 a fill): recorded when the recorder records.
    void (*recordMacroData)(int32_t event, uintptr_t data, intptr_t extra); // filled in macro/editor/recorder.cpp
    // A key typed into a field's edit while the recorder records: a
    // character (count: its repeat count, -1 for a plain special character
    // such as the Shift prefix "+"), or with virtualKey a key code.
    void (*recordTypedKey)(uint32_t code, int32_t count, bool virtualKey); // filled in macro/editor/recorder.cpp
    // Find mode (the find subsystem): ends the request being edited and
    // runs the find (0 when refused; 1 found; 2 find mode left without a
    // new found set; empty: nothing to run, 1); the mode word saved when
    // find mode began (empty: 0); the view's mode changed.
    int32_t (*commitFindRequest)(AJoinRecord *request);           // filled in find/find_mode.cpp
    uint16_t (*savedModeWord)();                                  // filled by nobody yet
    void (*notifyViewModeChange)(uint16_t modeWord, HWND window); // filled by nobody yet
    // The request rows of the find being edited (empty: 1); adding a
    // request row (the find's number, 0 refused; empty: 0).
    int32_t (*findRequestCount)(); // filled in find/find_mode.cpp
    int32_t (*addFindRequest)();   // filled in find/find_mode.cpp
    // Changes the view's stored find: in the find assistant (2), or as
    // requests in find mode (1); 0 refused (empty: a request is added).
    int32_t (*editViewFind)(); // filled in query/find_assistant.cpp
    // Sorts the found set by one field (true when sorted; empty: nothing).
    bool (*sortByField)(uint32_t field, bool ascending); // filled in find/find_mode.cpp
    // Sorts it by several fields in one direction (flags 0x100: restricted
    // to the focus panel); true when sorted (empty: nothing).
    bool (*sortByFields)(const uint32_t *fields, int32_t count, bool ascending,
                         uint32_t flags); // filled in find/find_mode.cpp
    // The sort dialog (true when the found set was sorted; empty: nothing).
    bool (*runSortDialog)(); // filled in find/find_mode.cpp
    // The current find run again in an order the sort dialog chooses (mode
    // bits of the find as flags): 0, or the find's status (-999 cancelled;
    // empty: nothing runs, 0).
    int32_t (*rerunFindWithSort)(uint16_t flags); // filled in find/find_mode.cpp
    // Sorts the found set again by the groups of the view's field panels
    // (1 when it groups by some field; empty: nothing, 0).
    int (*sortForViewSummaries)(); // filled in find/perform_find.cpp
    // Every record of the main table becomes the found set, no find or
    // sort in force: 0 or a status (empty: the records are listed again).
    int32_t (*findAllRecords)(); // filled in find/find_mode.cpp
    // Script records of the join that hold before now hold current.
    void (*replaceScriptRecord)(AJoinRecord *before, AJoinRecord *current); // filled by nobody yet
    // The number dialog (template 32700 with maximum, 32699 with -1): the
    // chosen number, 0 when cancelled.
    uint32_t (*runNumberDialog)(uint32_t maximum, uint16_t templateId); // filled in program/program.cpp
    // A grid-shown view commits its own rows: its current record is left
    // (a new record written); 0 when refused (empty: 1).
    int32_t (*leaveGridRecord)(); // filled in grid/data/table_object.cpp
    // The calculated field of the join that shows summary command
    // 4425-4432 over field (an equal one reused); 0 when it cannot be
    // made (empty: 0).
    uint32_t (*makeSummaryField)(uint32_t command, uint32_t field); // filled in find/found_set_services.cpp
    // Report pages: makes the current document's page cache over its found
    // set (false when none can be made; empty: false). The record a panel's
    // objects show for a row's record (its group's summaries), freed with
    // freePanelRecord; null: the row's record itself.
    bool (*openReportPages)(); // filled in find/found_set_services.cpp
    AJoinRecord *(*panelRecord)(AJoinRecord *record, PanelContainer *container,
                                uint16_t panel);  // filled in find/found_set_services.cpp
    void (*freePanelRecord)(AJoinRecord *record); // filled in find/found_set_services.cpp
    // The panel grouping dialog over a new panel's flags and break value,
    // starting on table (true when confirmed; empty: false).
    bool (*runPanelGroupingDialog)(uint16_t *flags, uint32_t *value, uint16_t table); // filled in program/program.cpp
    // The repeating panel dialog for a view of kindBits (flags & 0x30) with
    // mainTable (0 none), starting on table: 1 with *block the definition
    // (the caller's to free), 0 cancelled, -3 the view takes none (empty: 0).
    // The block: a 146-byte record (kind word at 6, table at 10, lines at
    // 14, field count at 56, little-endian), then the field ids, 4 bytes
    // each. *sortKey: the rows' sort key chosen (null when unsorted), the
    // caller's to free with the block.
    int (*runRepeatingPanelDialog)(uint16_t kindBits, uint16_t mainTable, uint16_t table, HGLOBAL *block,
                                   KeyExpression **sortKey); // filled in program/program.cpp
    // The open dialog over the picture types: true with the chosen file's
    // path in path (room characters with its NUL); empty: false.
    bool (*choosePictureFile)(char *path, uint32_t room); // filled in program/program.cpp
    // A picture file imported into the focus picture field (a file dropped
    // on it): 1 when the field took the picture. Empty: nothing imported.
    int (*importPictureFile)(const char *path); // filled in program/program.cpp
    // Import Views: the open dialog over the program's documents (true with
    // the chosen path, room characters with its NUL); the import mapping
    // dialog confirming how the other document's fields pair with the
    // current join's (rows, count as the field map builder made them; true
    // when confirmed); the join-level definitions (named finds and the
    // like) copied from the other join. Empty: no file chosen, no mapping
    // confirmed, nothing copied.
    bool (*chooseViewsDocument)(char *path, uint32_t room); // filled in program/program.cpp
    bool (*confirmImportMapping)(AJoin *source, AJoin *target, AFieldMapEntry **rows,
                                 uint16_t *count);             // filled in program/program.cpp
    void (*copyJoinDefinitions)(AJoin *target, AJoin *source); // filled in program/program.cpp
    // The display formats of the imported views: walk hands renumber every
    // format number they hold (numbers of source's table) and stores the
    // answers, which must be numbers of target's table. Empty: the views'
    // formats become the types' defaults.
    void (*renumberImportedFormats)(AJoin *target, AJoin *source,
                                    void (*walk)(uint16_t (*renumber)(uint16_t))); // filled in program/program.cpp
    // The summary placements of a calculated field the import copied:
    // sourceField's chain of source given to targetField of target, its
    // views named through the pairs (each view of source and its copy),
    // its tables through the rows. Empty: the copy has no placements.
    void (*copyImportedSummaryPlaces)(AJoin *target, FieldID targetField, AJoin *source, FieldID sourceField,
                                      const ImportedViewPair *views, size_t viewCount, const AFieldMapEntry *rows,
                                      uint16_t count); // filled in program/program.cpp
    // Record caches of a worksheet's record window: the records of the
    // table from record to last (one record when they are the same) are kept
    // in the caches; with release the found set's other records are let go.
    // Empty: nothing is kept.
    void (*cacheKeepRecords)(AJoinRecord *record, AJoinRecord *last, uint16_t table,
                             bool release); // filled in find/found_set_services.cpp
};
RecordViewHooks &RecordViewServices();
// Hands an event with data to the macro recorder (nothing when no recorder
// is there; the recorder records only while it records).
inline void ReportMacroData(int32_t event, uintptr_t data, intptr_t extra = 0) {
    if (RecordViewServices().recordMacroData)
        RecordViewServices().recordMacroData(event, data, extra);
}
// What a fill reports (kMacroEventFill): the field filled and whether its
// value is a formula.
struct RecordedFillEvent {
    uint32_t field;
    int32_t formula;
};
// The recorder events with data.
enum : int32_t {
    kMacroEventExport = 8,
    kMacroEventImport = 10,
    kMacroEventOpen = 11,
    kMacroEventSort = 18,
    kMacroEventMail = 25,
    kMacroEventFill = 26,
};
