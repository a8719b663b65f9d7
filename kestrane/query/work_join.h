// The query assistant's work join: a private join holding the tables the
// user picked (they belong to no document), one table entry per table with
// the entry's field entries; and the small list services the assistant
// pages share (filling lists and combos, finding entries by item data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "zvsqry01/join.h"

class AWorkJoin;
class AWorkTableEntry;

// Sort states of a field entry.
enum : uint8_t { kSortStateNone = 1, kSortStateAscending = 2, kSortStateDescending = 4 };
struct AFoundSet;
struct DocumentData;
struct PanelContainer;
struct ViewData;

// One field the user chose for the query, in its table's entry: both the
// field page and the sort page see it.
struct AWorkFieldEntry {
    AWorkTableEntry *owner = nullptr;
    std::string name;               // the field's display name
    uint8_t flags = kSortStateNone; // the sort state (kSortState*)
    // 0: chosen on the field page; 1: there only for the sort list.
    uint32_t sortOnly = 0;
    // Unique in the work join, never 0: the data word of the entry's item
    // in an icon list, whose data words are 32 bits.
    uint32_t id = 0;
};

class AWorkTableEntry {
  public:
    AWorkTableEntry(AWorkJoin *join, ATableDescriptor *table) : join(join), table(table) {}
    // Clears the join's field pairs that touch the table, closes the table
    // and frees the attached record.
    ~AWorkTableEntry();
    AWorkTableEntry(const AWorkTableEntry &) = delete;
    AWorkTableEntry &operator=(const AWorkTableEntry &) = delete;

    // A new field entry (sort state none) at the end of the list.
    AWorkFieldEntry *AddField(const std::string &name, uint32_t sortOnly);
    // Takes the entry out of the list and deletes it; false when it is not here.
    bool RemoveField(const AWorkFieldEntry *field);

    std::vector<std::unique_ptr<AWorkFieldEntry>> fields; // owned; their addresses are list items' data
    AWorkJoin *join;
    ATableDescriptor *table;
    void *attached = nullptr; // malloc'ed by the page that made the entry, or null
};

// The work join belongs to no document, yet the program's join services
// (the join dialog and page, the record layout after a change of tables,
// the found set's state) take a document and a view: the work join carries
// substitute records of its own for them.
class AWorkJoin {
  public:
    // Creates the join "SqlAssistant" with no tables, lays its composite
    // record out (the join current for that moment only) and makes the
    // substitute document and view records.
    AWorkJoin();
    // Deletes the table entries and frees the substitute records; the join
    // itself is left to the caller (JoinFree), which may still need it.
    ~AWorkJoin();
    AWorkJoin(const AWorkJoin &) = delete;
    AWorkJoin &operator=(const AWorkJoin &) = delete;

    // A new entry for a table of the join; the table list's generation
    // moves on.
    AWorkTableEntry *AddTableEntry(ATableDescriptor *table);
    // Deletes the entry (and closes its table); false when it is not here.
    bool RemoveTableEntry(AWorkTableEntry *entry);
    // The field entry with that id in any table entry; null when none.
    AWorkFieldEntry *FindFieldEntry(uint32_t id) const;

    void *owner = nullptr;
    std::vector<std::unique_ptr<AWorkTableEntry>> tables;
    int32_t state = 1;
    AJoin *join = nullptr;
    // Moves on whenever the table list changes (pages refill their table
    // combos when it differs from what they saw).
    uint32_t tableListGeneration = 0;
    uint32_t nextFieldId = 1;
    // The substitute view record: zero but for its root container, which
    // names table 1 as the main table.
    ViewData *view = nullptr;
    // The substitute document record: zero but for the composite record
    // (editState.record) and a found set whose find/sort state is empty.
    DocumentData *document = nullptr;

  private:
    PanelContainer *rootContainer_ = nullptr;
    AFoundSet *foundSet_ = nullptr;
};

// The field ID of the entry's name in its table; kFieldNone when none.
FieldID FindWorkField(const AWorkFieldEntry &entry);

// One entry per table entry: the table's name, item data the entry. The
// count added; -1 for a control that is no list or combo box.
int32_t FillTableEntries(const AWorkJoin &work, HWND control);
// One entry per table of the join: the table's name, item data the table
// number. The count added; -1 for a control of another class.
int32_t FillJoinTables(AJoin *join, HWND control);
// The join's field list of table for the control (flags as
// FillJoinFieldList's, with 0x300 added).
int32_t FillWorkFieldList(AJoin *join, TableID table, HWND control, uint32_t flags);
// The fields of the table selected in the dialog's combo box comboId (item
// data the table number) into its control listId, with FillJoinFieldList's
// filter; 0 when the combo has no selection.
int32_t FillFieldsOfComboTable(AJoin *join, HWND dialog, int comboId, int listId, uint32_t filter);
// The first entry whose item data is value; -1 when none.
int32_t FindItemByData(HWND control, LPARAM value);
// Delete / select that entry; false when there is none.
bool DeleteItemByData(HWND control, LPARAM value);
bool SelectItemByData(HWND control, LPARAM value);
// Selects the entry of the table; the pseudo-tables select entry 0.
bool SelectTableInCombo(HWND combo, TableID table);
// Entry i of a list or combo box ("" for other classes or a bad index).
std::string GetItemText(HWND control, int32_t i);
std::string GetWindowTextString(HWND window);
// Whether the control is a list box (also the tab box's and the
// program's list classes) or a combo box.
bool IsListControl(HWND control);
bool IsComboControl(HWND control);
