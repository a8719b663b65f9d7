// The macro tables of older documents: documents before format 0x80000021
// keep their macros as fixed-size entries (records of tags 12, 14 and 15).
// They are read into the older table of the join's macro array while the
// document loads, their cross references made to fit the order they were
// read in, and turned into macros at the load's end; then the table goes.
//
// An entry is a native record (the stored 142-byte entry's fields, the
// handles of what it owns replaced by typed owners). An entry is free when
// its name is empty. Macro numbers of entries, views and objects are entry
// index + 1 (0 none). Record layouts in kestrane/dbcore/docfile/FORMAT.md.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kestrane/macro/model/macro_model.h"

struct DocStream;

// Formats of the older tables.
enum : uint32_t {
    kOlderFormatSecond = 0x80000004,          // from here: one entry per record
    kOlderFormatLast = 0x80000020,            // up to here: older entries
    kOlderFormatCommandsRenamed = 0x8000000C, // below: 3000-3999 are 4000-4999
    kOlderFormatUnreadable = 7,               // a table this program cannot read (32804)
};

// Entry flags (the action byte in the low byte, further actions above).
enum : uint16_t {
    kOlderConditional = 0x0001, // expression A (the condition) present
    kOlderElseMacro = 0x0002,
    kOlderSwitchView = 0x0004,
    kOlderFind = 0x0008,
    kOlderSort = 0x0010, // the key expression present
    kOlderRefresh = 0x0020,
    kOlderSetField = 0x0040, // expression B (the value) present
    kOlderRunMacro = 0x0080,
    kOlderCommands = 0x0100,     // the command list present
    kOlderKeyNotStored = 0x0200, // the key was not stored (none)
    kOlderFlagged = 0x0400,      // the macro's flag
};
constexpr uint32_t kOlderEntrySize = 142;      // an entry in memory
constexpr uint32_t kOlderFixedSize = 126;      // stored fixed part
constexpr uint32_t kOlderFixedSizeTag12 = 124; // tag 12: without the key
constexpr uint32_t kOldestEntrySize = 140;     // an entry of the oldest table
constexpr int32_t kOlderEntryLimit = 255;
constexpr int32_t kOlderTableFull = -9;
constexpr uint16_t kOlderNoFind = 0xFFFF; // with 0: no stored find (as a find word: refresh)

struct OlderMacroEntry {
    OlderMacroEntry() = default;
    OlderMacroEntry(const OlderMacroEntry &) = delete;
    OlderMacroEntry &operator=(const OlderMacroEntry &) = delete;
    ~OlderMacroEntry(); // frees what it owns (no stored-find use is dropped)

    uint32_t field = 0;      // the set-field action's field
    uint16_t flags = 0;      // kOlder...
    uint16_t find = 0;       // 0 find all, 0xFFFF refresh, else a stored find
    uint16_t savedIndex = 0; // the entry's index when saved
    uint16_t reference1 = 0; // the else-macro
    uint16_t reference2 = 0; // the macro to run
    char name[30] = {};
    char viewName[80] = {};
    uint16_t key = 0;                              // 0 none, 1-12 the function key
    std::vector<uint32_t> commands;                // command ids (the ending 0 not kept)
    KeyExpression *sortKey = nullptr;              // kOlderSort
    CompiledExpressionRecord *condition = nullptr; // kOlderConditional
    CompiledExpressionRecord *value = nullptr;     // kOlderSetField
};

struct OlderMacroTable {
    std::vector<std::unique_ptr<OlderMacroEntry>> entries;
    int32_t Count() const { return int32_t(entries.size()); }
};

// The join's older table (null when it has none).
OlderMacroTable *JoinOlderMacros(AJoin *join);
// Makes the table with one free entry: 0, or -1000 (emergency message).
int32_t InitMacroTable(AJoin *join);
// The first free entry (the table made when missing); a new last one while
// fewer than 255 are held; -9 with 255 held and none free; -1 (emergency
// message) when the table cannot grow.
int32_t AllocMacroEntry(AJoin *join);
int32_t CountUsedMacros(AJoin *join);
// Frees what entry owns and drops the use it holds on its stored find (of
// join, when given); the entry is zeroed (free).
void FreeMacroEntryData(AJoin *join, OlderMacroEntry *entry);
// Frees every named entry and the table.
void FreeOldMacroTable(AJoin *join);

// Reads one entry from the current record (tag 12: a 124-byte fixed part,
// otherwise 126) of a document of format version. 0, the stream's status,
// or 2 when the table is full.
int32_t ReadMacroEntry(DocStream *ds, AJoin *join, uint16_t tag, uint32_t version);
// Reads a table of count entries of the oldest layout from the current
// record: the block of 140-byte entries (32-bit length, then the bytes),
// then each entry's owned parts. Format 7: message 32804, the table reset
// to one free entry, nothing read.
int32_t ReadOldMacros(DocStream *ds, AJoin *join, uint16_t count, uint32_t version);
// The writers of both layouts (record bodies and whole records with their
// stored sizes), for fixtures and tests.
int32_t WriteMacroEntry(DocStream *ds, const OlderMacroEntry &entry, uint16_t tag);
uint32_t MacroEntryStoredSize(const OlderMacroEntry &entry, uint16_t tag);
int32_t WriteMacroEntryRecord(DocStream *ds, const OlderMacroEntry &entry, uint16_t tag);
int32_t WriteOldMacros(DocStream *ds, const OlderMacroTable &table); // with the count
uint32_t OldMacrosStoredSize(const OlderMacroTable &table);
int32_t WriteOldMacrosRecord(DocStream *ds, const OlderMacroTable &table, uint16_t tag);

// After loading: the references of entries saved under another index are
// made to name the entries as read (the views' objects follow).
void CompactMacroRefs(AJoin *join);
// Every object of every view of join (when it is the current document)
// whose macro reference 2 holds oldNumber gets newNumber.
void RenumberMacroInViews(AJoin *join, uint16_t oldNumber, uint16_t newNumber);

// Entry n of the older table as a new macro appended to the join's array:
// the new index; -1 for a free entry, -3 past the end; 0 when the older
// commands' map (RCDATA 26994) cannot be loaded (nothing added).
int32_t ConvertOldMacro(AJoin *join, int32_t n);
// The load's end step: compacts, converts every entry and frees the table.
// 0 (a missing map ends the conversion early).
int32_t ConvertOlderMacroTable(AJoin *join);

// A record of tag 12, 14 or 15 of a document before format 0x80000021: the
// oldest table (a 16-bit count, then ReadOldMacros) below 0x80000004, else
// one entry (ReadMacroEntry).
int32_t ReadOlderMacroRecord(DocStream *ds, AJoin *join, uint16_t tag, uint32_t version);
// The load's end step (ConvertOlderMacroTable after what the load ran
// before); registered with the macro records.
void RegisterOlderMacroRecords();
void UnregisterOlderMacroRecords();
