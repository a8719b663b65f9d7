// The program's side of the join module: the hooks through which the join
// reaches the program's later subsystems (document information, macros,
// menus, script objects of tables and views) and the program's wait cursor
// and progress gauge. An empty hook does the least: nothing is made, nothing
// is shown.
#pragma once

#include <cstdint>

#include "zvsqry01/driverinfo.h"
#include "zvsqry01/host.h"
#include "zvsqry01/join.h"

struct DocStream;

struct JoinHostHooks {
    // The program's wait cursor and progress gauge (the same calls the
    // data-access library makes on the host).
    HostServices services;
    // The driver table XInit handed to the program: JoinSetupTable takes a
    // table's driver kind from it.
    const DriverInfo *drivers;
    int32_t driverCount;
    // Per-document objects of later subsystems, made with the join and freed
    // with it (document information, the macro array, the menu-list map).
    void *(*createDocumentInfo)(AJoin *join);          // filled in services/document_info.cpp
    void (*freeDocumentInfo)(AJoin *join, void *info); // filled in services/document_info.cpp
    void *(*createMacroArray)(AJoin *join);            // filled in macro/model/macro_records.cpp
    void (*freeMacroArray)(AJoin *join, void *macros); // filled in macro/model/macro_records.cpp
    void *(*createMenuListMap)(AJoin *join);           // filled in chrome/menu_list.cpp
    void (*freeMenuListMap)(AJoin *join, void *map);   // filled in chrome/menu_list.cpp
    // A new document's display options from the program's settings (a
    // stored document's own replace them when it is read).
    void (*documentDefaults)(AJoin *join); // filled in chrome/icon_bars.cpp
    // The script model: a table set up in the join gets its script object;
    // a view added to the join is attached, a removed one detached.
    void (*createTableScriptObject)(AJoin *join, TableID table); // filled in scriptobj/document_class.cpp
    void (*attachViewScriptObject)(AJoin *join, uintptr_t view); // filled in scriptobj/view_class.cpp
    void (*detachViewScriptObject)(AJoin *join, uintptr_t view); // filled in scriptobj/view_class.cpp
    // Releases of the document part's slots (JoinDocumentSlot), each filled
    // by the slot's owner.
    void (*freeSlot[11])(AJoin *join, void *table);
    // Posts a message to the active view window of the join's document
    // (nothing when it has none). ResetTableEditMarks posts
    // kMsgPostedChar with kEditMarksReset.
    void (*postToActiveView)(AJoin *join, uint32_t message, uintptr_t wParam); // filled by nobody yet
    // CheckCalcFieldReference: whether the document keeps calculated
    // values current, and whether an area of a view uses a field (both
    // unset: nothing is ever computed again).
    bool (*calcValuesKeptCurrent)(AJoin *join);                          // filled by nobody yet
    bool (*areaUsesField)(AJoin *join, const void *area, FieldID field); // filled by nobody yet
    // OpenConnection's connect dialog for driver, started from record (may
    // be null): runs until the user is connected (the connected record) or
    // cancels (null).
    ConnectionRecord *(*connectDialog)(ConnectionRecord *record, int32_t driver); // filled in program/program.cpp
    // The document's join is about to be freed: what still refers to it
    // (the records its windows show) lets go first.
    void (*documentFreeing)(AJoin *join); // filled in program/program.cpp
    // The summary placements of calculated fields (their owner-reference
    // chains): a field's chain written after the calculated-field records
    // and read back into its entry, pending until every view is read, then
    // made live, with the owners of the aliases read with a view number.
    // Unset: no chain is written and a stored one is not read.
    int32_t (*writeOwnerRefs)(DocStream *ds, AJoin *join, FieldID field); // filled in find/owner_refs.cpp
    int32_t (*readOwnerRefs)(DocStream *ds, AJoin *join, FieldID field);  // filled in find/owner_refs.cpp
    void (*ownerRefsLoaded)(AJoin *join);                                 // filled in find/owner_refs.cpp
};

// The character posted to reset a document's edit marks (Escape).
constexpr uintptr_t kEditMarksReset = 27;

// The hooks of the program's join module; fill them at start-up.
JoinHostHooks &JoinHooks();

// The document settings flag that turns the summary-aware finds and sorts
// on (bit 3 of the join's second flag word). A new document has it; a
// stored document keeps the word it was saved with.
constexpr uint16_t kJoinSummaryAwareFinds = 0x0008;

// A new document's join: the data-access library's JoinCreateDocument with
// the document's steps (join_hostops.cpp). JoinFree, JoinSetupTable,
// CloseTableDescriptor and the rest then take those steps for it.
AJoin *CreateDocumentJoin(const char *name, uint16_t subHeap);
