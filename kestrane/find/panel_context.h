// The panel context of records: which sub-summary panel a record is drawn
// for, whether a record opens or closes a panel's group, and which plan
// entry serves a summary field drawn in a panel.
//
// A work record carrying a panel context is a copy of a composite record;
// the context (the panel's code, whether it trails its group, and the
// view's root container) is kept beside it here until FreeWorkRecord,
// never inside the record's bytes. Records without a context stand for the
// body: their summaries are those of the main table's own group.
#pragma once

#include <cstdint>

#include "zvsqry01/join.h"

struct AFoundSet;
struct AJoinRecord;
struct PanelContainer;
struct PanelEntry;

struct PanelContext {
    uint16_t panelCode;
    bool trailing;
    PanelContainer *root; // the container whose panel it is
};

// The container's panel with that code; null (also for no container).
PanelEntry *FindPanelEntry(PanelContainer *container, uint16_t code);
// A copy of record carrying panel (of container root: the view's root
// container or one nested in it) as its context; null without memory.
// Freed by FreeWorkRecord.
AJoinRecord *MakeWorkRecord(AJoinRecord *record, const PanelEntry *panel, PanelContainer *root);
void FreeWorkRecord(AJoinRecord *record);
// The record's context; null for a record without one.
const PanelContext *PanelContextOf(const AJoinRecord *record);

// The plan entry whose group the panel of container shows (same container,
// kind and key; a table panel: no container, the table before the
// container's table as key) over the container's table; 0 when the plan
// has none.
uint16_t NodeForPanel(AFoundSet *set, PanelContainer *container, const PanelEntry *panel);
// How two panels' groups nest, by the plan entries they lead to: 0 when
// both lead to the same entry (or both to none), 1 when only a leads to
// none, -1 when only b does; else 1 when a's group is the outer one and -1
// when b's is (CompareGroups; groups alike: the entry the plan made first
// is the outer one). The page layout orders the bands of a row with it.
int ComparePanelGroups(AFoundSet *set, PanelContainer *containerA, const PanelEntry *panelA, PanelContainer *containerB,
                       const PanelEntry *panelB);
// 1 when the record opens (leading panel) or closes (trailing panel) a
// group of the panel's entry; always 1 for a find request row, 0 for a
// panel without an entry.
int32_t RecordIsSummaryBreak(AJoinRecord *record, PanelContainer *container, const PanelEntry *panel);
// The entry serving summary fields drawn with the record: its panel's
// group in the panel's own container (the root or a nested one), else
// (without a context, or a panel the plan has no group for) the main
// table's own group; 0 when the plan has none.
uint16_t FindFieldNodeForRecord(AJoinRecord *record);
